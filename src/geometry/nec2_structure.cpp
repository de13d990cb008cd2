#include "geometry/nec2_structure.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace geometry {

namespace {

// Why a value cannot go into the wire table, or nothing when it can.
const char* unfit_value(double value) {
  if (!std::isfinite(value)) return "that is not a number or infinite";
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    return "beyond the 32-bit range of the wire table (3.4E38)";
  }
  return nullptr;
}

bool fits_tag(std::int32_t tag) {
  return tag >= std::numeric_limits<std::int16_t>::min() &&
         tag <= std::numeric_limits<std::int16_t>::max();
}

std::string value_reason(const char* what, std::size_t number, const char* why) {
  return std::string("the card gives ") + what + " " + std::to_string(number) + " a value " + why;
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWatchedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kWatchedHeap = true;
#else
constexpr bool kWatchedHeap = false;
#endif
#else
constexpr bool kWatchedHeap = false;
#endif

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeArray = std::size_t{4} << 20;

bool mapped(std::size_t bytes) { return !kWatchedHeap && bytes >= kLargeArray; }
std::size_t in_huge_pages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocate_large_array(std::size_t bytes) {
  if (!mapped(bytes)) return ::operator new(bytes);
  // Mapped a huge page longer than asked, then cut to the huge pages inside it.
  const std::size_t size = in_huge_pages(bytes);
  void* const whole =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (whole == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(whole);
  const std::size_t head =
      (kHugePage - reinterpret_cast<std::uintptr_t>(whole) % kHugePage) % kHugePage;
  char* const room = start + head;
  if (head > 0) ::munmap(start, head);
  if (const std::size_t tail = kHugePage - head; tail > 0) ::munmap(room + size, tail);
  ::madvise(room, size, MADV_HUGEPAGE);  // advice only: without huge pages the room is the same
  return room;
}

void free_large_array(void* room, std::size_t bytes) noexcept {
  if (!mapped(bytes)) {
    ::operator delete(room);
    return;
  }
  ::munmap(room, in_huge_pages(bytes));
}

void Nec2Structure::clear() {
  segments.clear();
  wires.clear();
  patches.clear();
  ground = 0;
  first_changed_segment = 0;
  first_changed_patch = 0;
  junctions_met = true;
  keep_runs = false;
  runs.clear();
  run_segments = 0;
}

void make_run_segments(Nec2Structure& structure) {
  structure.keep_runs = false;
  if (structure.runs.empty()) return;
  reserve_segments(structure, structure.run_segments);
  for (const GwRun& run : structure.runs) {
    for_each_segment(run, [&](const Nec2Segment& s) { structure.segments.push_back(s); });
  }
  structure.runs.clear();
  structure.run_segments = 0;
  // Their values were checked as GW made them.
  structure.first_changed_segment = structure.segments.size();
}

Refused check_segment_values(const Nec2Segment& s, std::size_t i) {
  for (const double value : {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.rad}) {
    if (const char* why = unfit_value(value)) return refusal(value_reason("segment", i + 1, why));
  }
  if (!fits_tag(s.tag)) {
    return refusal("the card gives segment " + std::to_string(i + 1) + " the tag " +
                   std::to_string(s.tag) +
                   ", beyond the range of the wire table's tags (-32768 to 32767)");
  }
  return std::nullopt;
}

Refused check_nec2_room(const Nec2Structure& structure, std::int64_t more_wires,
                        std::int64_t more_segments, std::int64_t more_patches) {
  if (auto refused =
          check_room_for(static_cast<std::int64_t>(structure.wires.size()), more_wires)) {
    return refused;
  }
  const auto over = [](std::size_t count, std::int64_t more, std::size_t most,
                       const char* what) -> Refused {
    const auto needed = static_cast<std::int64_t>(count) + more;
    if (needed <= static_cast<std::int64_t>(most)) return std::nullopt;
    return refusal("the card would make " + std::to_string(needed) + " " + what + ", more than " +
                   std::to_string(most) + " a structure may hold");
  };
  if (auto refused =
          over(structure.segment_count(), more_segments, kMostNec2Segments, "segments")) {
    return refused;
  }
  return over(structure.patches.size(), more_patches, kMostPatches, "patches");
}

void reserve_segments(Nec2Structure& structure, std::size_t more) {
  Nec2Segments& segments = structure.segments;
  const std::size_t needed = segments.size() + more;
  if (needed <= segments.capacity()) return;
  std::size_t room = std::max(needed, std::min(2 * segments.capacity(), kMostNec2Segments));
  // Once the room would be mapped on its own, it is mapped for the most segments a structure
  // holds: memory is taken only as the segments fill it, and they are never moved again.
  if (mapped(room * sizeof(Nec2Segment))) room = kMostNec2Segments;
  segments.reserve(room);
}

std::array<double, 3> normal_of(const Patch& patch) {
  const auto& a = patch.t1;
  const auto& b = patch.t2;
  return {(a[1] * b[2] - a[2] * b[1]) * patch.sign, (a[2] * b[0] - a[0] * b[2]) * patch.sign,
          (a[0] * b[1] - a[1] * b[0]) * patch.sign};
}

Refused check_changed_values(Nec2Structure& structure) {
  for (std::size_t i = structure.first_changed_segment; i < structure.segments.size(); ++i) {
    if (auto refused = check_segment_values(structure.segments[i], i)) return refused;
  }
  for (std::size_t i = structure.first_changed_patch; i < structure.patches.size(); ++i) {
    const Patch& p = structure.patches[i];
    for (const double value :
         {p.x, p.y, p.z, p.t1[0], p.t1[1], p.t1[2], p.t2[0], p.t2[1], p.t2[2], p.area}) {
      if (const char* why = unfit_value(value)) return refusal(value_reason("patch", i + 1, why));
    }
  }
  structure.first_changed_segment = structure.segments.size();
  structure.first_changed_patch = structure.patches.size();
  return std::nullopt;
}

void fill_wire_table(const Nec2Structure& structure, WireTable& table, bool next_structure_flag) {
  table.wire_count = 0;
  int index = 0;
  for (std::size_t w = 0; w < structure.wires.size(); ++w) {
    const Nec2Wire& run = structure.wires[w];
    // Kept as runs, the wires are the runs, one for one: a run's first segment starts at its
    // first end, with its radius and tag, and its last ends where the card says.
    Nec2Segment from_run;
    if (!structure.runs.empty()) {
      const GwRun& r = structure.runs[w];
      from_run = {r.x1, r.y1, r.z1, r.x2, r.y2, r.z2, r.rad, r.tag};
    }
    const std::size_t last_segment =
        run.first_segment + static_cast<std::size_t>(run.segment_count) - 1;
    const Nec2Segment& first =
        structure.runs.empty() ? structure.segments[run.first_segment] : from_run;
    const Nec2Segment& last = structure.runs.empty() ? structure.segments[last_segment] : from_run;
    Wire& wire = table.wires[static_cast<std::size_t>(++index)];
    wire.tag = static_cast<std::int16_t>(first.tag);
    wire.segs = static_cast<std::int16_t>(run.segment_count);
    wire.x1 = static_cast<float>(first.x1);
    wire.y1 = static_cast<float>(first.y1);
    wire.z1 = static_cast<float>(first.z1);
    wire.x2 = static_cast<float>(last.x2);
    wire.y2 = static_cast<float>(last.y2);
    wire.z2 = static_cast<float>(last.z2);
    wire.rad = static_cast<float>(first.rad);
  }
  take_new_entries(table, index, next_structure_flag);
  if (next_structure_flag) return;
  for (const Patch& p : structure.patches) {
    const auto r = static_cast<float>(p.x * p.x + p.y * p.y + p.z * p.z);
    if (r > table.extent) table.extent = r;
  }
}

}  // namespace geometry

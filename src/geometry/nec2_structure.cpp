#include "geometry/nec2_structure.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void Nec2Structure::clear() {
  segments.clear();
  wires.clear();
  patches.clear();
  ground = 0;
  first_changed_segment = 0;
  first_changed_patch = 0;
  junctions_met = true;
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
          over(structure.segments.size(), more_segments, kMostNec2Segments, "segments")) {
    return refused;
  }
  return over(structure.patches.size(), more_patches, kMostPatches, "patches");
}

void reserve_segments(Nec2Structure& structure, std::size_t more) {
  std::vector<Nec2Segment>& segments = structure.segments;
  const std::size_t needed = segments.size() + more;
  if (needed <= segments.capacity()) return;
  segments.reserve(std::max(needed, std::min(2 * segments.capacity(), kMostNec2Segments)));
}

std::array<double, 3> normal_of(const Patch& patch) {
  const auto& a = patch.t1;
  const auto& b = patch.t2;
  return {(a[1] * b[2] - a[2] * b[1]) * patch.sign, (a[2] * b[0] - a[0] * b[2]) * patch.sign,
          (a[0] * b[1] - a[1] * b[0]) * patch.sign};
}

Refused check_changed_values(Nec2Structure& structure) {
  for (std::size_t i = structure.first_changed_segment; i < structure.segments.size(); ++i) {
    const Nec2Segment& s = structure.segments[i];
    for (const double value : {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.rad}) {
      if (const char* why = unfit_value(value)) return refusal(value_reason("segment", i + 1, why));
    }
    if (!fits_tag(s.tag)) {
      return refusal("the card gives segment " + std::to_string(i + 1) + " the tag " +
                     std::to_string(s.tag) +
                     ", beyond the range of the wire table's tags (-32768 to 32767)");
    }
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
  for (const Nec2Wire& run : structure.wires) {
    const Nec2Segment& first = structure.segments[run.first_segment];
    const Nec2Segment& last =
        structure.segments[run.first_segment + static_cast<std::size_t>(run.segment_count) - 1];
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

// A structure as NEC-2 engines build it: segments in 64-bit values (ends, radius, tag), in the
// order the engine numbers them, and surface patches (centre, unit tangents, area). Each card
// that makes wires appends whole wires: a GW card one wire of NS segments, GA and GH one wire per
// segment, as the wire table holds them; moves and copies work on segments, as the engine does,
// and keep the wires' segment ranges. The wire table of the picture and the listings is filled
// from it once the geometry has ended.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/refusal.h"
#include "geometry/wire_table.h"

namespace geometry {

// The values NEC-2 engines take for pi, for twice pi and for a degree in radians.
inline constexpr double kNec2Pi = 3.141592654;
inline constexpr double kNec2TwoPi = 6.283185308;
inline constexpr double kNec2DegreeInRadians = 1.745329252E-02;
// And for a radian in degrees, as they print angles.
inline constexpr double kNec2RadianInDegrees = 57.29577951;

// Most segments a structure may hold: far more than any engine solves, and few enough to build.
inline constexpr std::size_t kMostNec2Segments = 1'000'000;
// Most patches a structure may hold, as many as the wire table's wires.
inline constexpr std::size_t kMostPatches = kTableCapacity;

struct Nec2Segment {
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;
  double x2 = 0.0, y2 = 0.0, z2 = 0.0;
  double rad = 0.0;
  std::int32_t tag = 0;
};

// Room of `bytes` for a large array: from 4 MB on, mapped on its own and given to the kernel's
// huge pages, so that filling it takes a page fault for every 2 MB rather than every 4 KB (a
// structure of a million segments fills 64 MB); below that, or under the address sanitizer,
// which watches the heap, from the heap. Throws std::bad_alloc when there is no room.
void* allocate_large_array(std::size_t bytes);
void free_large_array(void* room, std::size_t bytes) noexcept;

template <typename T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <typename U>
  explicit(false) LargeArrayAllocator(const LargeArrayAllocator<U>& /*other*/) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocate_large_array(n * sizeof(T))); }
  void deallocate(T* room, std::size_t n) noexcept { free_large_array(room, n * sizeof(T)); }
  friend bool operator==(const LargeArrayAllocator& /*a*/, const LargeArrayAllocator& /*b*/) {
    return true;
  }
};

using Nec2Segments = std::vector<Nec2Segment, LargeArrayAllocator<Nec2Segment>>;

// The taper of a GW card followed by GC: segment lengths in the ratio RDEL, radii from RAD1 to
// RAD2.
struct Taper {
  double rdel = 1.0;
  double rad1 = 0.0;
  double rad2 = 0.0;
};

// One entry of the wire table: a run of consecutive segments from one card.
struct Nec2Wire {
  std::size_t first_segment = 0;
  std::int32_t segment_count = 0;
  bool tapered = false;
  Taper taper;
};

// How near another end must come to an end of the segment for GE to join them: a thousandth of
// the segment's length.
inline double nec2_reach(const Nec2Segment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double dz = s.z2 - s.z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz) * 1.0e-3;
}

// A GW wire whose segments are made again where they are needed rather than kept: what GW works
// out from its card: the step along the wire, and how it and the radius grow from segment to
// segment.
struct GwRun {
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;  // where the first segment starts
  double x2 = 0.0, y2 = 0.0, z2 = 0.0;  // where the last one ends, as the card says
  double dx = 0.0, dy = 0.0, dz = 0.0;
  double step = 1.0;
  double step_ratio = 1.0;
  double rad = 0.0;
  double radius_ratio = 1.0;
  std::int32_t ns = 0;
  std::int32_t tag = 0;
};

// Each segment of the run in its order, as GW makes them, handed to `visit`.
template <typename Visit>
void for_each_segment(const GwRun& run, Visit&& visit) {
  double x = run.x1;
  double y = run.y1;
  double z = run.z1;
  double step = run.step;
  double rad = run.rad;
  for (std::int32_t k = 0; k < run.ns; ++k) {
    Nec2Segment segment{x,   y,      z, x + run.dx * step, y + run.dy * step, z + run.dz * step,
                        rad, run.tag};
    step *= run.step_ratio;
    rad *= run.radius_ratio;
    x = segment.x2;
    y = segment.y2;
    z = segment.z2;
    // The wire ends exactly where the card says, whatever the sum of its steps.
    if (k == run.ns - 1) {
      segment.x2 = run.x2;
      segment.y2 = run.y2;
      segment.z2 = run.z2;
    }
    visit(segment);
  }
}

// A surface patch: its centre, the unit tangents t1 and t2 of its plane (the patch's square has
// its sides along them), its area, and the sign that turns t1 x t2 into the outward normal (-1
// once the patch has been mirrored an odd number of times).
struct Patch {
  double x = 0.0, y = 0.0, z = 0.0;
  std::array<double, 3> t1{};
  std::array<double, 3> t2{};
  double area = 0.0;
  double sign = 1.0;
};

struct Nec2Structure {
  Nec2Segments segments;
  std::vector<Nec2Wire> wires;
  std::vector<Patch> patches;
  std::int32_t ground = 0;  // I1 of GE: 0 free space, above 0 a ground plane the wires may touch
  // The first segment and patch that the card being built may have changed, so that only they
  // need the checks of its values.
  std::size_t first_changed_segment = 0;
  std::size_t first_changed_patch = 0;
  // False when GE, building the structure for its wire table alone, left unmet the junctions
  // that move no end the table shows: the segments' other ends are then as the cards left them.
  bool junctions_met = true;
  // Set, GW keeps its wires as runs rather than segments while the structure holds nothing else
  // (a structure read for its wire table alone): `runs` then has a run for each wire, and the
  // segments are made from them (make_run_segments) before any other card is built, or where
  // GE needs them.
  bool keep_runs = false;
  std::vector<GwRun> runs;
  std::size_t run_segments = 0;  // the segments of the runs

  void clear();
  // Segments kept and segments of the runs.
  std::size_t segment_count() const { return segments.size() + run_segments; }
};

// The segments of the structure's runs made and kept, in their order; no more runs are kept.
void make_run_segments(Nec2Structure& structure);

// Why a segment's values cannot go into the wire table (a value not finite or beyond 32 bits, a
// tag beyond 16 bits), the segment numbered from 0; nothing when they can.
Refused check_segment_values(const Nec2Segment& segment, std::size_t index);

// Whether so many more wires, segments and patches fit the structure (the wires the wire table);
// the refusal when they do not.
Refused check_nec2_room(const Nec2Structure& structure, std::int64_t more_wires,
                        std::int64_t more_segments, std::int64_t more_patches);

// Room for so many more segments. The segments grow to at least twice what they held (never
// beyond the most a structure may hold), so that cards of a few segments each add them in
// amortised time, and a card that copies the structure many times moves it once, not once per
// doubling, nor holds two copies of it while it grows. Once they need a large array, it is made
// for the most segments a structure may hold, taking memory only as it is filled.
void reserve_segments(Nec2Structure& structure, std::size_t more);

// The outward unit normal of the patch.
std::array<double, 3> normal_of(const Patch& patch);

// Checks the values the last card built (from first_changed_segment and first_changed_patch on)
// and marks them checked: every value finite and within the 32-bit range the wire table holds,
// every tag within its 16 bits. The refusal otherwise.
Refused check_changed_values(Nec2Structure& structure);

// The wire table of the structure, one entry per wire: its first segment's first end, its last
// segment's second end, the first segment's radius, its tag and its segment count, each value
// rounded to 32 bits. The extent is updated from every entry and from every patch centre.
void fill_wire_table(const Nec2Structure& structure, WireTable& table, bool next_structure_flag);

}  // namespace geometry

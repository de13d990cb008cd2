#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <utility>

#include "geometry/nec2_builders.h"

namespace geometry {

namespace {

// The wire table holds a wire's segment count in 16 bits.
constexpr std::int32_t kMostSegmentsOfWire = std::numeric_limits<std::int16_t>::max();

// NS below 0 would take back segments already built, which the engines do without a word.
Refused refused_segment_count(std::int32_t ns) {
  if (ns >= 0) return std::nullopt;
  return refusal("NS is " + std::to_string(ns) + ": a wire needs 0 or more segments");
}

// Appends `count` wires of one segment each, for the segments just appended.
void add_one_segment_wires(Nec2Structure& structure, std::size_t first, std::int32_t count) {
  for (std::int32_t k = 0; k < count; ++k) {
    structure.wires.push_back({first + static_cast<std::size_t>(k), 1, false, {}});
  }
}

// Whether every segment of the run is sure to hold values the wire table takes, without making
// them: a run whose step and radius stay as they are goes from its first end to its last in NS
// equal steps, each point within a few units in the last place of where the steps put it, so that
// ends and radius within 1E30 keep every value of every segment within a few times that, far
// inside the 32-bit range (3.4E38). A value that is no number is not within 1E30.
bool plainly_fits(const GwRun& run) {
  constexpr double kWithin = 1.0e30;
  if (run.step_ratio != 1.0 || run.radius_ratio != 1.0) return false;
  for (const double value : {run.x1, run.y1, run.z1, run.x2, run.y2, run.z2, run.rad}) {
    if (!(std::fabs(value) <= kWithin)) return false;
  }
  return true;
}

// A structure kept as runs that grows beyond a few runs is given room for as many as the wire
// table holds at once: memory is taken only as they fill it, and they are never moved, where
// growing by doubling would copy them into fresh pages time and again.
void make_room_for_runs(Nec2Structure& structure) {
  constexpr std::size_t kFewRuns = 512;
  if (structure.runs.size() != kFewRuns) return;
  structure.runs.reserve(static_cast<std::size_t>(kTableCapacity));
  structure.wires.reserve(static_cast<std::size_t>(kTableCapacity));
}

}  // namespace

bool nec2_gw_takes_gc(const Nec2Card& card) { return card.f[6] == 0.0; }

Refused build_nec2_gw(const Nec2Card& card, const Nec2Card* gc, Nec2Structure& structure) {
  const std::int32_t ns = card.i2;
  double rad = card.f[6];
  double rdel = 1.0;
  double radius_ratio = 1.0;
  Taper taper;
  if (gc != nullptr) {
    taper = {.rdel = gc->f[0], .rad1 = gc->f[1], .rad2 = gc->f[2]};
    if (taper.rad1 == 0.0 || taper.rad2 == 0.0) {
      return Refusal{RefusalKind::kRefused, "GC", 0, "RAD1 and RAD2 of the GC card must not be 0"};
    }
    rdel = taper.rdel;
    rad = taper.rad1;
    radius_ratio = std::pow(taper.rad2 / taper.rad1, 1.0 / (ns - 1.0));
  }
  if (auto refused = refused_segment_count(ns)) return refused;
  if (ns > kMostSegmentsOfWire) {
    return refusal("NS is " + std::to_string(ns) + ": the wire table holds at most " +
                   std::to_string(kMostSegmentsOfWire) + " segments to a wire");
  }
  if (ns == 0) return std::nullopt;
  if (auto refused = check_nec2_room(structure, 1, ns, 0)) return refused;

  const double x1 = card.f[0];
  const double y1 = card.f[1];
  const double z1 = card.f[2];
  const double x2 = card.f[3];
  const double y2 = card.f[4];
  const double z2 = card.f[5];
  // The step along the wire: its direction times the first segment's length when the lengths
  // grow by RDEL, else a whole segment.
  double dx = x2 - x1;
  double dy = y2 - y1;
  double dz = z2 - z1;
  double step = 1.0;
  double step_ratio = 1.0;
  if (std::fabs(rdel - 1.0) >= 1.0e-6) {
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= length;
    dy /= length;
    dz /= length;
    step = length * (1.0 - rdel) / (1.0 - std::pow(rdel, ns));
    step_ratio = rdel;
  } else {
    dx /= ns;
    dy /= ns;
    dz /= ns;
  }

  GwRun run{.x1 = x1,
            .y1 = y1,
            .z1 = z1,
            .x2 = x2,
            .y2 = y2,
            .z2 = z2,
            .dx = dx,
            .dy = dy,
            .dz = dz,
            .step = step,
            .step_ratio = step_ratio,
            .rad = rad,
            .radius_ratio = radius_ratio,
            .ns = ns,
            .tag = card.i1};
  const std::size_t first = structure.segment_count();
  if (structure.keep_runs && structure.segments.empty()) {
    // Kept as a run: its segments' values are checked as they are made, as the reading checks
    // those of a card it has built.
    Refused refused;
    std::size_t index = first;
    const bool tag_fits = card.i1 >= std::numeric_limits<std::int16_t>::min() &&
                          card.i1 <= std::numeric_limits<std::int16_t>::max();
    make_room_for_runs(structure);
    if (!(tag_fits && plainly_fits(run))) {
      for_each_segment(run, [&](const Nec2Segment& segment) {
        // A sum of the magnitudes within the 32-bit range holds every value within it, and none
        // that is no number: most segments are told at once.
        const double sum = std::fabs(segment.x1) + std::fabs(segment.y1) + std::fabs(segment.z1) +
                           std::fabs(segment.x2) + std::fabs(segment.y2) + std::fabs(segment.z2) +
                           std::fabs(segment.rad);
        const bool fits = tag_fits && sum <= static_cast<double>(std::numeric_limits<float>::max());
        if (!refused && !fits) refused = check_segment_values(segment, index);
        ++index;
      });
    }
    if (refused) return refused;
    structure.runs.push_back(run);
    structure.run_segments += static_cast<std::size_t>(ns);
  } else {
    make_run_segments(structure);
    reserve_segments(structure, static_cast<std::size_t>(ns));
    for_each_segment(run,
                     [&](const Nec2Segment& segment) { structure.segments.push_back(segment); });
  }
  structure.wires.push_back({first, ns, gc != nullptr, taper});
  return std::nullopt;
}

Refused build_nec2_ga(const Nec2Card& card, Nec2Structure& structure) {
  const std::int32_t ns = card.i2;
  const double rada = card.f[0];
  const double ang1 = card.f[1];
  const double ang2 = card.f[2];
  const double rad = card.f[3];
  if (auto refused = refused_segment_count(ns)) return refused;
  if (ns == 0) return std::nullopt;
  if (!(std::fabs(ang2 - ang1) < 360.00001)) {
    return refusal("the arc from ANG1 to ANG2 spans more than 360 degrees");
  }
  if (auto refused = check_nec2_room(structure, ns, ns, 0)) return refused;

  double angle = ang1 * kNec2DegreeInRadians;
  const double step = (ang2 - ang1) * kNec2DegreeInRadians / ns;
  double x = rada * std::cos(angle);
  double z = rada * std::sin(angle);
  reserve_segments(structure, static_cast<std::size_t>(ns));
  const std::size_t first = structure.segments.size();
  for (std::int32_t k = 0; k < ns; ++k) {
    angle += step;
    const double next_x = rada * std::cos(angle);
    const double next_z = rada * std::sin(angle);
    structure.segments.push_back({x, 0.0, z, next_x, 0.0, next_z, rad, card.i1});
    x = next_x;
    z = next_z;
  }
  add_one_segment_wires(structure, first, ns);
  return std::nullopt;
}

Refused build_nec2_gh(const Nec2Card& card, Nec2Structure& structure) {
  const std::int32_t ns = card.i2;
  const double s = card.f[0];
  const double hl = card.f[1];
  const double a1 = card.f[2];
  double b1 = card.f[3];
  const double a2 = card.f[4];
  double b2 = card.f[5];
  const double rad = card.f[6];
  if (auto refused = refused_segment_count(ns)) return refused;
  if (ns == 0) return std::nullopt;
  if (auto refused = check_nec2_room(structure, ns, ns, 0)) return refused;

  // The helix rises evenly along +Z whatever the sign of HL; a cross-section that does not grow
  // keeps B1 (A1 when B1 is 0), one that grows goes from A1, B1 to A2, B2 (A2 when B2 is 0).
  const double rise = std::fabs(hl / ns);
  const bool constant = a2 == a1;
  if (constant && b1 == 0.0) b1 = a1;
  if (!constant && b2 == 0.0) b2 = a2;
  const auto point = [&](double z, double& x, double& y) {
    const double turn = 2.0 * kNec2Pi * z / s;
    if (constant) {
      x = a1 * std::cos(turn);
      y = b1 * std::sin(turn);
    } else {
      x = (a1 + (a2 - a1) * z / std::fabs(hl)) * std::cos(turn);
      y = (b1 + (b2 - b1) * z / std::fabs(hl)) * std::sin(turn);
    }
    // A length of 0 or below winds the helix the other way: X and Y change places.
    if (!(hl > 0.0)) std::swap(x, y);
  };

  reserve_segments(structure, static_cast<std::size_t>(ns));
  const std::size_t first = structure.segments.size();
  double z = 0.0;
  for (std::int32_t k = 0; k < ns; ++k) {
    if (k > 0) z += rise;
    Nec2Segment segment{};
    segment.z1 = z;
    segment.z2 = z + rise;
    point(segment.z1, segment.x1, segment.y1);
    point(segment.z2, segment.x2, segment.y2);
    segment.rad = rad;
    segment.tag = card.i1;
    structure.segments.push_back(segment);
  }
  add_one_segment_wires(structure, first, ns);
  return std::nullopt;
}

}  // namespace geometry

#include "geometry/segment_rows.h"

#include <algorithm>
#include <cmath>

namespace geometry {

namespace {

struct Direction {
  double alpha = 0.0;
  double beta = 0.0;
};

// The elevation and azimuth of a vector of the given length; both 0 for no length.
Direction direction_of(double dx, double dy, double dz, double length, double degrees) {
  if (length == 0.0) return {};
  return {std::asin(std::clamp(dz / length, -1.0, 1.0)) * degrees, std::atan2(dy, dx) * degrees};
}

}  // namespace

SegmentRow segment_row(const Nec2Segment& s, double degrees_per_radian) {
  SegmentRow row;
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double dz = s.z2 - s.z1;
  row.tag = s.tag;
  row.x = (s.x1 + s.x2) / 2.0;
  row.y = (s.y1 + s.y2) / 2.0;
  row.z = (s.z1 + s.z2) / 2.0;
  row.length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const Direction d = direction_of(dx, dy, dz, row.length, degrees_per_radian);
  row.alpha = d.alpha;
  row.beta = d.beta;
  row.rad = s.rad;
  return row;
}

void append_equal_segments(const Wire& wire, double degrees_per_radian,
                           std::vector<SegmentRow>& rows) {
  if (wire.segs < 1) return;
  const double x1 = wire.x1;
  const double y1 = wire.y1;
  const double z1 = wire.z1;
  const double dx = static_cast<double>(wire.x2) - x1;
  const double dy = static_cast<double>(wire.y2) - y1;
  const double dz = static_cast<double>(wire.z2) - z1;
  const double segs = wire.segs;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz) / segs;
  const Direction d = direction_of(dx, dy, dz, length, degrees_per_radian);
  for (int k = 0; k < wire.segs; ++k) {
    const double at = (k + 0.5) / segs;
    rows.push_back({wire.tag, x1 + at * dx, y1 + at * dy, z1 + at * dz, length, d.alpha, d.beta,
                    static_cast<double>(wire.rad)});
  }
}

PatchRow patch_row(const Patch& patch, double degrees_per_radian) {
  const auto n = normal_of(patch);
  const Direction d = direction_of(n[0], n[1], n[2], 1.0, degrees_per_radian);
  return {patch.x, patch.y, patch.z, d.alpha, d.beta, patch.area};
}

}  // namespace geometry

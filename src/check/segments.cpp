#include "check/segments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace check {

std::vector<CheckedWire> checked_wires(const geometry::WireTable& table) {
  std::vector<CheckedWire> wires;
  wires.reserve(static_cast<std::size_t>(std::max<int>(table.wire_count, 0)));
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    CheckedWire wire;
    wire.number = i;
    wire.p1 = {w.x1, w.y1, w.z1};
    wire.p2 = {w.x2, w.y2, w.z2};
    wire.segs = w.segs < 1 ? 1 : w.segs;
    wire.length = distance(wire.p2, wire.p1) / wire.segs;
    wire.rad = w.rad;
    wire.zero_length = w.x1 == w.x2 && w.y1 == w.y2 && w.z1 == w.z2;
    wires.push_back(wire);
  }
  return wires;
}

double segment_distance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  // The closest points lie at an end of one piece, or inside both where the lines come closest.
  double best = std::min(
      {point_segment_squared_distance(a0, b0, b1), point_segment_squared_distance(a1, b0, b1),
       point_segment_squared_distance(b0, a0, a1), point_segment_squared_distance(b1, a0, a1)});
  const Vec3 u = a1 - a0;
  const Vec3 v = b1 - b0;
  const Vec3 w = a0 - b0;
  const double uu = dot(u, u);
  const double vv = dot(v, v);
  const double uv = dot(u, v);
  const double denominator = uu * vv - uv * uv;
  // Nearly parallel pieces have their closest points at an end as well.
  if (denominator > 1e-12 * uu * vv) {
    const double uw = dot(u, w);
    const double vw = dot(v, w);
    const double s = (uv * vw - vv * uw) / denominator;
    const double t = (uu * vw - uv * uw) / denominator;
    if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) {
      best = std::min(best, squared_distance(a0 + u * s, b0 + v * t));
    }
  }
  return std::sqrt(best);
}

}  // namespace check

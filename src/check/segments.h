// The wires as the check sees them, in double precision: each wire's SEGS equal pieces of P1 to
// P2 (one piece when SEGS is below 1) and their length; the distances between points and pieces
// that the pair rules measure are the geometry's own (geometry/vec3.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/vec3.h"
#include "geometry/wire_table.h"

namespace check {

using geometry::distance;
using geometry::dot;
using geometry::point_segment_squared_distance;
using geometry::squared_distance;
using geometry::Vec3;

struct CheckedWire {
  int number = 0;  // the wire's place in the structure, from 1
  Vec3 p1;
  Vec3 p2;
  int segs = 1;              // SEGS, or 1 when SEGS is below 1
  double length = 0.0;       // s: one segment's length, |P2 - P1| / segs
  double rad = 0.0;          // RAD
  bool zero_length = false;  // P1 equals P2
};

// The wires 1..wire_count of the table.
std::vector<CheckedWire> checked_wires(const geometry::WireTable& table);

// The end `k` (0..segs) of the wire's segments: P1 at 0, P2 at segs, evenly between. Worked out
// where it is used: the pair search asks for ends for every pair of segments it tries.
inline Vec3 segment_end(const CheckedWire& wire, int k) {
  if (k <= 0) return wire.p1;
  if (k >= wire.segs) return wire.p2;
  const double t = static_cast<double>(k) / wire.segs;
  return wire.p1 + (wire.p2 - wire.p1) * t;
}

// One segment of a wire: its ends and the values the pair rules take from its wire.
struct Segment {
  Vec3 a;
  Vec3 b;
  double length = 0.0;
  double rad = 0.0;
};

// Segment `seg` (1..segs) of the wire.
inline Segment segment_of(const CheckedWire& wire, int seg) {
  return {segment_end(wire, seg - 1), segment_end(wire, seg), wire.length, wire.rad};
}

// The smallest distance between the pieces a0-a1 and b0-b1.
double segment_distance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1);

}  // namespace check

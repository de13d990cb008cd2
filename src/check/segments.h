// The wires as the check sees them, in double precision: each wire's SEGS equal pieces of P1 to
// P2 (one piece when SEGS is below 1), their length, and the distances between points and pieces
// that the pair rules measure.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/wire_table.h"

namespace check {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Small enough to be worked out where they are used: the pair rules call them for every pair.
inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double squared_distance(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return dot(d, d);
}
inline double distance(const Vec3& a, const Vec3& b) { return std::sqrt(squared_distance(a, b)); }

// The square of the smallest distance from the point to the piece from a to b.
inline double point_segment_squared_distance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 d = b - a;
  const double dd = dot(d, d);
  const double t = dd > 0.0 ? std::clamp(dot(p - a, d) / dd, 0.0, 1.0) : 0.0;
  return squared_distance(a + d * t, p);
}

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

// The end `k` (0..segs) of the wire's segments: P1 at 0, P2 at segs, evenly between.
Vec3 segment_end(const CheckedWire& wire, int k);

// One segment of a wire: its ends and the values the pair rules take from its wire.
struct Segment {
  Vec3 a;
  Vec3 b;
  double length = 0.0;
  double rad = 0.0;
};

// Segment `seg` (1..segs) of the wire.
Segment segment_of(const CheckedWire& wire, int seg);

// The smallest distance between the pieces a0-a1 and b0-b1.
double segment_distance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1);

}  // namespace check

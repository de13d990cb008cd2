// Points and directions in double precision, and the closest approach of two straight pieces:
// what the deck check and the distance row measure with, so that both measure alike.
#pragma once

#include <algorithm>
#include <cmath>

namespace geometry {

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

// Where two pieces p0-p1 and q0-q1 come closest: the parts s and t along them (0 at p0 and q0,
// 1 at p1 and q1) and the step from the first's point to the second's.
struct Approach {
  double s = 0.0;
  double t = 0.0;
  Vec3 step;
};

inline Approach closest_approach(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
  const Vec3 d1 = p1 - p0;
  const Vec3 d2 = q1 - q0;
  const Vec3 r = p0 - q0;
  const double a = dot(d1, d1);
  const double e = dot(d2, d2);
  const double f = dot(d2, r);
  const auto unit_clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  double s = 0.0;
  double t = 0.0;
  if (a == 0.0 && e == 0.0) {
    // two points
  } else if (a == 0.0) {
    t = unit_clamp(f / e);
  } else {
    const double c = dot(d1, r);
    if (e == 0.0) {
      s = unit_clamp(-c / a);
    } else {
      const double b = dot(d1, d2);
      const double denominator = a * e - b * b;
      // Parallel pieces (up to rounding) have a line of closest points: any s on the first
      // will do, since t is then clamped and s taken again from the end it reached.
      if (denominator > 1e-12 * a * e) s = unit_clamp((b * f - c * e) / denominator);
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = unit_clamp(-c / a);
      } else if (t > 1.0) {
        t = 1.0;
        s = unit_clamp((b - c) / a);
      }
    }
  }
  return {s, t, (q0 + d2 * t) - (p0 + d1 * s)};
}

}  // namespace geometry

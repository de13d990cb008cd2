#include "geometry/wire_distance.h"

#include <algorithm>
#include <cmath>

namespace geometry {

namespace {

struct Vec {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec first_end(const Wire& w) {
  return {static_cast<double>(w.x1), static_cast<double>(w.y1), static_cast<double>(w.z1)};
}
Vec second_end(const Wire& w) {
  return {static_cast<double>(w.x2), static_cast<double>(w.y2), static_cast<double>(w.z2)};
}

double unit_clamp(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

WireGap closest_approach(const Wire& first, const Wire& second) {
  const Vec p1 = first_end(first);
  const Vec p2 = first_end(second);
  const Vec d1 = second_end(first) - p1;
  const Vec d2 = second_end(second) - p2;
  const Vec r = p1 - p2;
  const double a = dot(d1, d1);
  const double e = dot(d2, d2);
  const double f = dot(d2, r);
  // s and t run along the first and the second wire from their first ends.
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
      // Parallel wires (up to rounding) have a line of closest points: any s on the first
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
  const Vec step = (p2 + d2 * t) - (p1 + d1 * s);
  return {std::sqrt(dot(step, step)), step.x, step.y, step.z};
}

}  // namespace geometry

#include "geometry/wire_distance.h"

#include <cmath>

#include "geometry/vec3.h"

namespace geometry {

namespace {

Vec3 first_end(const Wire& w) {
  return {static_cast<double>(w.x1), static_cast<double>(w.y1), static_cast<double>(w.z1)};
}
Vec3 second_end(const Wire& w) {
  return {static_cast<double>(w.x2), static_cast<double>(w.y2), static_cast<double>(w.z2)};
}

}  // namespace

WireGap closest_approach(const Wire& first, const Wire& second) {
  const Vec3 step =
      closest_approach(first_end(first), second_end(first), first_end(second), second_end(second))
          .step;
  return {std::sqrt(dot(step, step)), step.x, step.y, step.z};
}

}  // namespace geometry

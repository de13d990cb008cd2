// The closest approach of two wires: the shortest distance between their axes taken as the
// pieces between their ends (not as infinite lines), and the step from the first wire's nearest
// point to the second's. Worked in double from the stored ends.
#pragma once

#include "geometry/wire_table.h"

namespace geometry {

struct WireGap {
  double distance = 0.0;
  double dx = 0.0;  // second wire's nearest point minus the first's
  double dy = 0.0;
  double dz = 0.0;
};

WireGap closest_approach(const Wire& first, const Wire& second);

}  // namespace geometry

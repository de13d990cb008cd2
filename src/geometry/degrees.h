// The one factor from degrees to radians: atan(1) * 4 / 180 in double precision, the value the
// program always worked out at start-up. Every conversion of degrees to radians uses it.
#pragma once

namespace geometry {

inline constexpr double kDegToRad = 0.017453292519943295;

}  // namespace geometry

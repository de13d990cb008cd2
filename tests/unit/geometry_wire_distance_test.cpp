#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "geometry/wire_distance.h"

namespace geometry {
namespace {

Wire wire(float x1, float y1, float z1, float x2, float y2, float z2) {
  return {1, 1, x1, y1, z1, x2, y2, z2, .001F};
}

struct GapCase {
  std::string name;
  Wire first;
  Wire second;
  WireGap gap;  // worked by hand
};

class ClosestApproach : public ::testing::TestWithParam<GapCase> {};

TEST_P(ClosestApproach, IsTheShortestStepBetweenTheWiresAsPieces) {
  const GapCase& c = GetParam();
  const WireGap got = closest_approach(c.first, c.second);
  EXPECT_DOUBLE_EQ(got.distance, c.gap.distance);
  EXPECT_NEAR(got.dx, c.gap.dx, 1e-15);
  EXPECT_NEAR(got.dy, c.gap.dy, 1e-15);
  EXPECT_NEAR(got.dz, c.gap.dz, 1e-15);
  // From the second wire to the first the step turns round.
  const WireGap back = closest_approach(c.second, c.first);
  EXPECT_DOUBLE_EQ(back.distance, c.gap.distance);
  EXPECT_NEAR(back.dx, -c.gap.dx, 1e-15);
  EXPECT_NEAR(back.dy, -c.gap.dy, 1e-15);
  EXPECT_NEAR(back.dz, -c.gap.dz, 1e-15);
}

const double k021 = static_cast<double>(0.21F);

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestApproach,
    ::testing::Values(
        GapCase{"parallel 0.21 apart",
                wire(0, 0, -.5F, 0, 0, .5F),
                wire(.21F, 0, -.5F, .21F, 0, .5F),
                {k021, k021, 0, 0}},
        GapCase{"parallel, one turned round",
                wire(0, 0, -.5F, 0, 0, .5F),
                wire(.21F, 0, .5F, .21F, 0, -.5F),
                {k021, k021, 0, 0}},
        GapCase{"parallel, only partly side by side",
                wire(0, 0, 0, 0, 0, 1),
                wire(.21F, 0, .5F, .21F, 0, 3),
                {k021, k021, 0, 0}},
        // Along X and from (1, -1, 1) to (1, 1, 2): nearest at the second wire's t = 0.2, its
        // point (1, -0.6, 1.2), over (1, 0, 0).
        GapCase{"skew, nearest inside both",
                wire(0, 0, 0, 2, 0, 0),
                wire(1, -1, 1, 1, 1, 2),
                {std::sqrt(1.8), 0, -.6, 1.2}},
        // As infinite lines 1 apart (at x = 2), but the first wire ends at x = 1.
        GapCase{"skew, nearest at an end",
                wire(0, 0, 0, 1, 0, 0),
                wire(2, -1, 1, 2, 1, 1),
                {std::sqrt(2.0), 1, 0, 1}},
        GapCase{"in one line, apart",
                wire(0, 0, 0, 1, 0, 0),
                wire(3, 4, 0, 5, 4, 0),
                {std::sqrt(20.0), 2, 4, 0}},
        GapCase{"crossing", wire(-1, 0, 0, 1, 0, 0), wire(0, -1, 0, 0, 1, 0), {0, 0, 0, 0}},
        GapCase{"overlapping in one line",
                wire(0, 0, 0, 2, 0, 0),
                wire(1, 0, 0, 3, 0, 0),
                {0, 0, 0, 0}},
        GapCase{
            "a point and a wire", wire(0, 0, 5, 0, 0, 5), wire(-1, 0, 0, 1, 0, 0), {5, 0, 0, -5}},
        GapCase{"two points", wire(1, 2, 3, 1, 2, 3), wire(4, 6, 3, 4, 6, 3), {5, 3, 4, 0}}),
    [](const ::testing::TestParamInfo<GapCase>& param) {
      std::string name;
      for (const char ch : param.param.name) name += std::isalnum(ch) != 0 ? ch : '_';
      return name;
    });

}  // namespace
}  // namespace geometry

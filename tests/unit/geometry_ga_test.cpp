#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/ga.h"
#include "geometry/gw.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Build;
using geometry_test::Outcome;
using geometry_test::Point;

constexpr double kTolerance = 1e-6;

Point on_arc(double radius, double degrees) {
  const double w = degrees * geometry_test::kDegToRad;
  return {radius * std::cos(w), 0.0, radius * std::sin(w)};
}

struct ArcCase {
  std::string line;
  std::vector<Point> points;  // the chords run from each point to the next
};

class HandleGa : public ::testing::TestWithParam<ArcCase> {};

TEST_P(HandleGa, CutsTheArcIntoChordsThatMeetExactly) {
  const ArcCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Build build;
  ASSERT_EQ(apply(build.context, "GW 9 5 0 0 0 0 0 1 .5").error, "");
  const Outcome outcome = apply(build.context, c.line);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.redispatch, "");
  const auto chords = static_cast<int>(c.points.size()) - 1;
  ASSERT_EQ(build.table.wire_count, 1 + chords);
  EXPECT_EQ(build.wire(1).tag, 9) << "the wire before the arc stays";
  geometry_test::expect_polyline(build.table, 2, c.points, kTolerance);
  for (int i = 2; i <= build.table.wire_count; ++i) {
    EXPECT_EQ(build.wire(i).tag, 3);
    EXPECT_EQ(build.wire(i).segs, 1);
    EXPECT_EQ(build.wire(i).rad, 0.01F);
    EXPECT_EQ(build.wire(i).y1, 0.0F);
    EXPECT_EQ(build.wire(i).y2, 0.0F);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, HandleGa,
    ::testing::Values(
        ArcCase{"GA 3 4 1 0 90 .01",
                {on_arc(1, 0), on_arc(1, 22.5), on_arc(1, 45), on_arc(1, 67.5), {0, 0, 1}}},
        // ANG2 below ANG1: the angle step is negative and the arc is walked backwards.
        ArcCase{"GA 3 3 2 90 0 .01", {on_arc(2, 90), on_arc(2, 60), on_arc(2, 30), {2, 0, 0}}},
        // A full circle closes on its start.
        ArcCase{"GA 3 6 1.5 0 360 .01",
                {{1.5, 0, 0},
                 on_arc(1.5, 60),
                 on_arc(1.5, 120),
                 on_arc(1.5, 180),
                 on_arc(1.5, 240),
                 on_arc(1.5, 300),
                 {1.5, 0, 0}}},
        // NS 1: one chord straight from the point at ANG1 to the point at ANG2.
        ArcCase{"GA 3 1 2 -45 135 .01", {on_arc(2, -45), on_arc(2, 135)}},
        // A negative NS: the first chord only, from a1 to a1 + (a2 - a1) / NS.
        ArcCase{"GA 3 -2 1 0 90 .01", {{1, 0, 0}, on_arc(1, -45)}}));

// The stored angles are 32-bit values: a1 and the angle step d, and t = k * d + a1 for chord k
// of 2 and more; the first chord's second end is at a1 + d unrounded.
TEST(HandleGa, WorksWithThirtyTwoBitAngles) {
  Build build;
  ASSERT_EQ(apply(build.context, "GA 3 4 1.7 10 100.3 .01").error, "");
  const double a1 = static_cast<float>(10.0 * geometry_test::kDegToRad);
  const double a2 = static_cast<float>(100.3 * geometry_test::kDegToRad);
  const double d = static_cast<float>((a2 - a1) / 4);
  const double rada = 1.7F;
  EXPECT_EQ(build.wire(1).x1, static_cast<float>(rada * std::cos(a1)));
  EXPECT_EQ(build.wire(1).z1, static_cast<float>(rada * std::sin(a1)));
  EXPECT_EQ(build.wire(1).x2, static_cast<float>(rada * std::cos(a1 + d)));
  EXPECT_EQ(build.wire(1).z2, static_cast<float>(rada * std::sin(a1 + d)));
  for (int k = 2; k <= 4; ++k) {
    const double t = static_cast<float>(k * d + a1);
    EXPECT_EQ(build.wire(k).x2, static_cast<float>(rada * std::cos(t))) << k;
    EXPECT_EQ(build.wire(k).z2, static_cast<float>(rada * std::sin(t))) << k;
  }
}

TEST(HandleGa, UpdatesTheExtentFromEachChord) {
  Build build;
  ASSERT_EQ(apply(build.context, "GA 1 4 3 0 90 .01").error, "");
  EXPECT_NEAR(build.table.extent, 9.0, 1e-5);
  build.context.next_structure_flag = true;
  ASSERT_EQ(apply(build.context, "GA 1 4 30 0 90 .01").error, "");
  EXPECT_EQ(build.table.wire_count, 8);
  EXPECT_NEAR(build.table.extent, 9.0, 1e-5) << "after NX the extent stays";
}

using geometry_test::RefusalCase;

class GaRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GaRefusal, LeavesTheTableAsItWas) { geometry_test::expect_refusal(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cards, GaRefusal,
    ::testing::Values(
        RefusalCase{"GA 3 0 1 0 90 .01", 0, "NS is 0: an arc needs at least one chord"},
        RefusalCase{"GA 3 4 1 0 90 .01", 11997,
                    "the card would make 12001 wires, more than the wire table holds (12000)"},
        RefusalCase{"GA 3 1 1 0 90 .01", 12000, "the wire table is full (12000 wires)"},
        RefusalCase{"GA 3 40000 1 0 90 .01", 0, "NS value 40000 does not fit a 16-bit integer"},
        RefusalCase{"GA 3 4 1 0 1E39 .01", 0, "ANG2 value 1E39 is not a finite 32-bit float"}));

TEST(HandleGa, FillsTheTableToItsLastSlot) {
  Build build;
  build.table.wire_count = kTableCapacity - 4;
  ASSERT_EQ(apply(build.context, "GA 3 4 1 0 90 .01").error, "");
  EXPECT_EQ(build.table.wire_count, kTableCapacity);
  EXPECT_NEAR(build.wire(kTableCapacity).z2, 1.0, kTolerance);
}

}  // namespace
}  // namespace geometry

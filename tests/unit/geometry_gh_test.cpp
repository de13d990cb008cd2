#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/gh.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Build;
using geometry_test::Outcome;
using geometry_test::Point;

constexpr double kTolerance = 2e-6;
constexpr double kPi = 3.14159265358979323846;

// The point at `degrees` on the ellipse with semi-axes a (along X) and b (along Y), at height z.
Point on_ellipse(double a, double b, double degrees, double z) {
  const double w = degrees * kPi / 180.0;
  const double rho = a * b / std::hypot(b * std::cos(w), a * std::sin(w));
  return {rho * std::cos(w), rho * std::sin(w), z};
}

// A semi-axis that goes linearly with the piece number k: start + k * step.
struct Linear {
  double start;
  double step;
  double at(int k) const { return start + k * step; }
};

// The ends of NS pieces after the start (A1, 0, 0): piece k ends at k * `degrees` on the ellipse
// of semi-axes a(k) and b(k), at the height k * rise.
std::vector<Point> pieces(int ns, double degrees, Linear a, Linear b, double rise) {
  std::vector<Point> points{{a.start, 0, 0}};
  for (int k = 1; k <= ns; ++k)
    points.push_back(on_ellipse(a.at(k), b.at(k), k * degrees, k * rise));
  return points;
}

struct HelixCase {
  std::string name;
  std::string line;
  std::vector<Point> points;
};

class HandleGh : public ::testing::TestWithParam<HelixCase> {};

TEST_P(HandleGh, CutsTheHelixIntoPiecesThatMeetExactly) {
  const HelixCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Build build;
  const Outcome outcome = apply(build.context, c.line);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.redispatch, "");
  ASSERT_EQ(build.table.wire_count, static_cast<int>(c.points.size()) - 1);
  geometry_test::expect_polyline(build.table, 1, c.points, kTolerance);
  for (int i = 1; i <= build.table.wire_count; ++i) {
    EXPECT_EQ(build.wire(i).tag, 1);
    EXPECT_EQ(build.wire(i).segs, 1);
    EXPECT_EQ(build.wire(i).rad, 0.001F);
  }
}

const Linear kUnit{1, 0};

INSTANTIATE_TEST_SUITE_P(
    Cards, HandleGh,
    ::testing::Values(
        // 4 turns of 90 degrees a piece, rising 0.25 a piece, to (1, about 0, 4).
        HelixCase{"helix", "GH 1 16 1 4 1 1 1 1 .001", pieces(16, 90, kUnit, kUnit, .25)},
        // HL -4 climbs down, turning the same way.
        HelixCase{"downward", "GH 1 16 1 -4 1 1 1 1 .001", pieces(16, 90, kUnit, kUnit, -.25)},
        // HL 0: a spiral of 2 turns whose semi-axes grow by 1/8 a piece, to (2, about 0, 0).
        HelixCase{"spiral", "GH 1 8 .5 0 1 1 2 2 .001",
                  pieces(8, 90, {1, 1 / 8.0}, {1, 1 / 8.0}, 0)},
        // An elliptic helix: X = 2 where it crosses the X-Z plane, Y = 1 at 90 degrees.
        HelixCase{"elliptic", "GH 1 8 1 2 2 1 2 1 .001", pieces(8, 90, {2, 0}, {1, 0}, .25)},
        // A helix whose X semi-axis grows with the height from 0.5 to 1.5.
        HelixCase{"tapered", "GH 1 8 1 2 .5 1 1.5 1 .001",
                  pieces(8, 90, {.5, 1 / 8.0}, {1, 0}, .25)},
        // Climbing down, it grows the same way with the height it has gone down.
        HelixCase{"tapered downward", "GH 1 8 1 -2 .5 1 1.5 1 .001",
                  pieces(8, 90, {.5, 1 / 8.0}, {1, 0}, -.25)},
        // A cone from the axis: A1 = B1 = 0 is no zero semi-axis, since the first end is taken
        // as it stands and every later end lies above the start.
        HelixCase{"from the axis", "GH 1 4 1 1 0 0 1 1 .001",
                  pieces(4, 90, {0, .25}, {0, .25}, .25)},
        // A negative NS makes the first piece only: one turn of -360 degrees, down to -1.
        HelixCase{"negative NS", "GH 1 -4 1 4 1 1 1 1 .001", {{1, 0, 0}, {1, 0, -1}}},
        // |HL| of 1e-11 counts as a spiral (2 turns of 180 degrees a piece); 1e-9 as a helix
        // (its turns are 1e-9, and it rises to HL).
        HelixCase{"1e-11 is a spiral", "GH 1 4 .5 1E-11 1 1 2 2 .001",
                  pieces(4, 180, {1, .25}, {1, .25}, 0)},
        HelixCase{"1e-9 is a helix", "GH 1 4 1 1E-9 1 1 1 1 .001",
                  pieces(4, 0, kUnit, kUnit, .25e-9)}));

TEST(HandleGh, SpiralEndsLieInThePlane) {
  Build build;
  ASSERT_EQ(apply(build.context, "GH 1 8 .5 0 1 1 2 2 .001").error, "");
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(build.wire(i).z1, 0.0F) << i;
    EXPECT_EQ(build.wire(i).z2, 0.0F) << i;
  }
}

// The threshold between the modes is the float nearest 1e-10 itself: HL of exactly that is a
// spiral (here of no radial span, so refused), the next value up a helix.
TEST(HandleGh, ThresholdIsTheFloatNearestOneTenBillionth) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kHelixThreshold), 0x2EDBE6FFU);
  Build build;
  EXPECT_EQ(apply(build.context, "GH 1 4 1 1E-10 1 1 1 1 .001").error,
            "the spiral's radial span max(A2, B2) - min(A1, B1) is 0");
  EXPECT_EQ(apply(build.context, "GH 1 4 1 -1E-10 1 1 1 1 .001").error,
            "the spiral's radial span max(A2, B2) - min(A1, B1) is 0");
  EXPECT_EQ(apply(build.context, "GH 1 4 1 1.0001E-10 1 1 1 1 .001").error, "");
  EXPECT_EQ(build.table.wire_count, 4);
}

// The turns, slopes, angle step, rise per radian, the angle of each end and the polar radius
// are 32-bit values; the semi-axes of each end are not rounded.
TEST(HandleGh, WorksWithThirtyTwoBitValues) {
  Build build;
  ASSERT_EQ(apply(build.context, "GH 1 5 .7 3.1 1.3 .9 2.2 1.1 .001").error, "");
  const double s = 0.7F;
  const double hl = 3.1F;
  const double a1 = 1.3F;
  const double b1 = 0.9F;
  const double turns = static_cast<float>(hl / s);
  const double sa = static_cast<float>((static_cast<double>(2.2F) - a1) / hl);
  const double sb = static_cast<float>((static_cast<double>(1.1F) - b1) / hl);
  const double d = static_cast<float>(360.0 * turns / 5 * geometry_test::kDegToRad);
  const double h = static_cast<float>(hl / (turns * 360.0) / geometry_test::kDegToRad);
  for (int k = 1; k <= 5; ++k) {
    const double theta = k == 1 ? d : static_cast<double>(static_cast<float>(k * d));
    const auto z2 = static_cast<float>(h * theta);
    const double a = a1 + std::fabs(static_cast<double>(z2)) * sa;
    const double b = b1 + std::fabs(static_cast<double>(z2)) * sb;
    const double rho = static_cast<float>(
        1.0 / std::sqrt(std::pow(std::cos(theta) / a, 2) + std::pow(std::sin(theta) / b, 2)));
    EXPECT_EQ(build.wire(k).z2, z2) << k;
    EXPECT_EQ(build.wire(k).x2, static_cast<float>(rho * std::cos(theta))) << k;
    EXPECT_EQ(build.wire(k).y2, static_cast<float>(rho * std::sin(theta))) << k;
  }
}

TEST(HandleGh, UpdatesTheExtentFromEachPiece) {
  Build build;
  build.table.extent = 1.5F;
  ASSERT_EQ(apply(build.context, "GH 1 8 1 2 1 1 1 1 .001").error, "");
  // The first end of the last piece lies at 7/8 turn, height 1.75.
  EXPECT_NEAR(build.table.extent, 1.0 + 1.75 * 1.75, 1e-5);
}

using geometry_test::RefusalCase;

class GhRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GhRefusal, LeavesTheTableAsItWas) { geometry_test::expect_refusal(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cards, GhRefusal,
    ::testing::Values(
        RefusalCase{"GH 1 0 1 4 1 1 1 1 .001", 0, "NS is 0: a helix needs at least one piece"},
        RefusalCase{"GH 1 16 0 4 1 1 1 1 .001", 0, "S is 0: the turns need a spacing"},
        RefusalCase{"GH 1 16 0 0 1 1 2 2 .001", 0, "S is 0: the turns need a spacing"},
        RefusalCase{"GH 1 8 .5 0 1 1 1 1 .001", 0,
                    "the spiral's radial span max(A2, B2) - min(A1, B1) is 0"},
        RefusalCase{"GH 1 8 .5 0 2 3 1 2 .001", 0,
                    "the spiral's radial span max(A2, B2) - min(A1, B1) is 0"},
        RefusalCase{"GH 1 4 1 4 0 1 0 1 .001", 0,
                    "the semi-axis along X works out to 0 at piece 1"},
        RefusalCase{"GH 1 4 1 4 1 0 1 0 .001", 0,
                    "the semi-axis along Y works out to 0 at piece 1"},
        // The X semi-axis goes from -1 to 1 and passes through 0 halfway up.
        RefusalCase{"GH 1 8 1 4 -1 1 1 1 .001", 0,
                    "the semi-axis along X works out to 0 at piece 4"},
        // The turns overflow the float range, and the angles with them.
        RefusalCase{"GH 1 4 1E-30 1E30 1 1 1 1 .001", 0,
                    "the card gives a wire end a coordinate that is infinite or not a number"},
        RefusalCase{"GH 1 8 1 4 1 1 1 1 .001", 11993,
                    "the card would make 12001 wires, more than the wire table holds (12000)"},
        RefusalCase{"GH 1 1 1 4 1 1 1 1 .001", 12000, "the wire table is full (12000 wires)"},
        RefusalCase{"GH 9E4 1 1 4 1 1 1 1 .001", 0,
                    "ITG value 9E4 does not fit a 16-bit integer"}));

}  // namespace
}  // namespace geometry

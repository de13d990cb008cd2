// The geometry cards as NEC-2 engines build them, card by card on a structure of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geometry/nec2_builders.h"
#include "geometry/nec2_structure.h"
#include "geometry/segment_rows.h"

namespace geometry {
namespace {

constexpr double kTight = 1e-12;
constexpr double kDegrees = 180 / std::numbers::pi;

Nec2Card card(std::int32_t i1, std::int32_t i2, std::vector<double> f = {}) {
  Nec2Card c;
  c.i1 = i1;
  c.i2 = i2;
  for (std::size_t k = 0; k < f.size(); ++k) c.f[k] = f[k];
  return c;
}

std::string message(const Refused& refused) { return refused ? refused->message : "(taken)"; }

double length_of(const Nec2Segment& s) { return std::hypot(s.x2 - s.x1, s.y2 - s.y1, s.z2 - s.z1); }

void expect_point(double x, double y, double z, double wx, double wy, double wz, double tolerance,
                  const std::string& what) {
  EXPECT_NEAR(x, wx, tolerance) << what << " x";
  EXPECT_NEAR(y, wy, tolerance) << what << " y";
  EXPECT_NEAR(z, wz, tolerance) << what << " z";
}

// A structure of straight wires along +X, each of `segments` segments, tagged in turn.
Nec2Structure wires_along_x(const std::vector<std::int32_t>& tags, std::int32_t segments) {
  Nec2Structure s;
  double y = 1.0;
  for (const std::int32_t tag : tags) {
    EXPECT_FALSE(build_nec2_gw(card(tag, segments, {0, y, 1, 2, y, 1, .01}), nullptr, s));
    y += 1.0;
  }
  return s;
}

TEST(Nec2Gw, CutsTheWireIntoEqualSegmentsAndEndsItWhereTheCardSays) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(7, 3, {0, 0, -1.5, .3, .6, 1.5, .002}), nullptr, s));
  ASSERT_EQ(s.segments.size(), 3U);
  ASSERT_EQ(s.wires.size(), 1U);
  EXPECT_EQ(s.wires[0].first_segment, 0U);
  EXPECT_EQ(s.wires[0].segment_count, 3);
  EXPECT_FALSE(s.wires[0].tapered);
  for (std::size_t k = 0; k < 3; ++k) {
    const Nec2Segment& seg = s.segments[k];
    EXPECT_EQ(seg.tag, 7);
    EXPECT_EQ(seg.rad, .002);
    const double at = static_cast<double>(k);
    expect_point(seg.x1, seg.y1, seg.z1, .1 * at, .2 * at, -1.5 + at, kTight, "start");
    if (k > 0) {
      EXPECT_EQ(seg.x1, s.segments[k - 1].x2) << "segments meet exactly";
    }
  }
  EXPECT_EQ(s.segments[2].x2, .3);
  EXPECT_EQ(s.segments[2].y2, .6);
  EXPECT_EQ(s.segments[2].z2, 1.5);
}

TEST(Nec2Gw, TaperedByItsGcCard) {
  Nec2Structure s;
  const Nec2Card gc = card(0, 0, {1.5, .04, .01});
  ASSERT_FALSE(build_nec2_gw(card(1, 3, {0, 0, 0, 0, 0, 19, 0}), &gc, s));
  ASSERT_EQ(s.segments.size(), 3U);
  // Lengths 4, 6, 9 (ratio 1.5, summing to 19); radii from .04 to .01 in equal ratios.
  const double lengths[] = {4, 6, 9};
  const double radii[] = {.04, .02, .01};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(length_of(s.segments[k]), lengths[k], 1e-12) << k;
    EXPECT_NEAR(s.segments[k].rad, radii[k], 1e-15) << k;
  }
  EXPECT_EQ(s.segments[2].z2, 19.0);
  ASSERT_EQ(s.wires.size(), 1U);
  EXPECT_TRUE(s.wires[0].tapered);
  EXPECT_EQ(s.wires[0].taper.rdel, 1.5);
  EXPECT_EQ(s.wires[0].taper.rad1, .04);
  EXPECT_EQ(s.wires[0].taper.rad2, .01);
}

TEST(Nec2Gw, TakesItsGcCardOnlyForRadius0) {
  EXPECT_TRUE(nec2_gw_takes_gc(card(1, 3, {0, 0, 0, 1, 0, 0, 0})));
  EXPECT_FALSE(nec2_gw_takes_gc(card(1, 3, {0, 0, 0, 1, 0, 0, .01})));
}

TEST(Nec2Gw, RefusalsAndCardsThatBuildNothing) {
  Nec2Structure s;
  const Nec2Card bad_gc = card(0, 0, {1, 0, .01});
  const Refused in_gc = build_nec2_gw(card(1, 3, {0, 0, 0, 1, 0, 0, 0}), &bad_gc, s);
  ASSERT_TRUE(in_gc);
  EXPECT_EQ(in_gc->card, "GC");  // the fault lies in the continuation card
  EXPECT_EQ(in_gc->message, "RAD1 and RAD2 of the GC card must not be 0");
  EXPECT_EQ(message(build_nec2_gw(card(1, -2, {0, 0, 0, 1, 0, 0, .01}), nullptr, s)),
            "NS is -2: a wire needs 0 or more segments");
  EXPECT_EQ(message(build_nec2_gw(card(1, 40000, {0, 0, 0, 1, 0, 0, .01}), nullptr, s)),
            "NS is 40000: the wire table holds at most 32767 segments to a wire");
  EXPECT_FALSE(build_nec2_gw(card(1, 0, {0, 0, 0, 1, 0, 0, .01}), nullptr, s));
  EXPECT_TRUE(s.segments.empty());
  EXPECT_TRUE(s.wires.empty());
}

TEST(Nec2Ga, ChordsOfTheArcEachAWireOfOneSegment) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_ga(card(4, 4, {2, 0, 90, .003}), s));
  ASSERT_EQ(s.segments.size(), 4U);
  ASSERT_EQ(s.wires.size(), 4U);
  for (std::size_t k = 0; k < 4; ++k) {
    const Nec2Segment& seg = s.segments[k];
    const double a = kNec2DegreeInRadians * 22.5 * static_cast<double>(k + 1);
    expect_point(seg.x2, seg.y2, seg.z2, 2 * std::cos(a), 0, 2 * std::sin(a), kTight, "end");
    EXPECT_EQ(s.wires[k].first_segment, k);
    EXPECT_EQ(s.wires[k].segment_count, 1);
    EXPECT_EQ(seg.tag, 4);
  }
  EXPECT_EQ(message(build_nec2_ga(card(4, 4, {2, -10, 351, .003}), s)),
            "the arc from ANG1 to ANG2 spans more than 360 degrees");
  EXPECT_EQ(message(build_nec2_ga(card(4, 4, {2, -10, 350.5, .003}), s)),
            "the arc from ANG1 to ANG2 spans more than 360 degrees");
  Nec2Structure whole;
  EXPECT_FALSE(build_nec2_ga(card(4, 4, {2, 0, 360, .003}), whole));
  EXPECT_EQ(whole.segments.size(), 4U);
}

TEST(Nec2Gh, RisesAlongZAndWindsLeftHandedForANegativeLength) {
  Nec2Structure right;
  Nec2Structure left;
  ASSERT_FALSE(build_nec2_gh(card(1, 8, {1, 2, .5, 0, .5, .7, .001}), right));
  ASSERT_FALSE(build_nec2_gh(card(1, 8, {1, -2, .5, 0, .5, .7, .001}), left));
  ASSERT_EQ(right.segments.size(), 8U);
  ASSERT_EQ(right.wires.size(), 8U);
  for (std::size_t k = 0; k < 8; ++k) {
    const Nec2Segment& r = right.segments[k];
    const Nec2Segment& l = left.segments[k];
    // Two turns of spacing 1 in 8 pieces: a quarter turn each, B1 0 taken as A1 (B2 unused).
    const double z = .25 * static_cast<double>(k + 1);
    const double turn = 2 * kNec2Pi * z;
    expect_point(r.x2, r.y2, r.z2, .5 * std::cos(turn), .5 * std::sin(turn), z, 1e-12, "right");
    EXPECT_EQ(l.x2, r.y2);
    EXPECT_EQ(l.y2, r.x2);
    EXPECT_EQ(l.z2, r.z2);
  }
}

TEST(Nec2Gm, MovesFromTheFirstSegmentOfItsTagOnAndRaisesTagsEvenInPlace) {
  // Tags 3, 0, 5, 3: F7 5 moves the third wire and the fourth (tag 3 again) too.
  Nec2Structure s = wires_along_x({3, 0, 5, 3}, 2);
  ASSERT_FALSE(build_nec2_gm(card(10, 0, {0, 0, 0, 0, 0, 7, 5}), s));
  ASSERT_EQ(s.segments.size(), 8U);
  const std::int32_t tags[] = {3, 3, 0, 0, 15, 15, 13, 13};
  const double z[] = {1, 1, 1, 1, 8, 8, 8, 8};
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(s.segments[k].tag, tags[k]) << k;
    EXPECT_EQ(s.segments[k].z1, z[k]) << k;
  }
  EXPECT_EQ(message(build_nec2_gm(card(0, 0, {0, 0, 0, 0, 0, 0, 99}), s)),
            "no segment has the tag 99 that F7 names as the first one to move");
  EXPECT_EQ(message(build_nec2_gm(card(0, -1, {}), s)),
            "NRPT is -1: the copies must number 0 or more");
}

TEST(Nec2Gm, ItsFirstTagIsF7Rounded) {
  // F7 1.6 is tag 2: the first wire (tag 1) stays where it is.
  Nec2Structure s = wires_along_x({1, 2}, 1);
  ASSERT_FALSE(build_nec2_gm(card(0, 0, {0, 0, 0, 0, 0, 7, 1.6}), s));
  ASSERT_EQ(s.segments.size(), 2U);
  EXPECT_EQ(s.segments[0].z1, 1.0);
  EXPECT_EQ(s.segments[1].z1, 8.0);
  // F7 1.4 is tag 1: both move.
  Nec2Structure t = wires_along_x({1, 2}, 1);
  ASSERT_FALSE(build_nec2_gm(card(0, 0, {0, 0, 0, 0, 0, 7, 1.4}), t));
  EXPECT_EQ(t.segments[0].z1, 8.0);
  EXPECT_EQ(t.segments[1].z1, 8.0);
}

TEST(Nec2Gm, EachCopyIsMadeFromTheOneBeforeItTagZeroIncluded) {
  Nec2Structure s = wires_along_x({0, 2}, 1);
  // F7 0 takes every segment; two copies turned by 90 degrees about Z and shifted up by 1.
  ASSERT_FALSE(build_nec2_gm(card(4, 2, {0, 0, 90, 0, 0, 1, 0}), s));
  ASSERT_EQ(s.segments.size(), 6U);
  ASSERT_EQ(s.wires.size(), 6U);
  const std::int32_t tags[] = {0, 2, 0, 6, 0, 10};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(s.segments[k].tag, tags[k]) << k;
    EXPECT_EQ(s.wires[k].first_segment, k) << k;
  }
  // The wire from (0, 1, 1) to (2, 1, 1) turned a quarter, then a half turn, rising each time.
  const Nec2Segment& once = s.segments[2];
  const Nec2Segment& twice = s.segments[4];
  expect_point(once.x1, once.y1, once.z1, -1, 0, 2, 1e-9, "first copy");
  expect_point(once.x2, once.y2, once.z2, -1, 2, 2, 1e-9, "first copy");
  expect_point(twice.x1, twice.y1, twice.z1, 0, -1, 3, 1e-9, "second copy");
  expect_point(twice.x2, twice.y2, twice.z2, -2, -1, 3, 1e-9, "second copy");
}

TEST(Nec2Gm, CopiesOfNothingAreNoneHoweverMany) {
  // Two thousand million copies of an empty structure, made one by one, once took seconds.
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gm(card(0, 2000000000, {0, 0, 0, 0, 0, 0, 0}), s));
  ASSERT_FALSE(build_nec2_gr(card(0, 2000000000), s));
  EXPECT_TRUE(s.segments.empty());
  EXPECT_TRUE(s.wires.empty());
  EXPECT_TRUE(s.patches.empty());
}

TEST(Nec2Gr, TurnedCopiesAroundZWithTagsRaisedCopyByCopy) {
  Nec2Structure s = wires_along_x({1, 0, -4}, 1);
  ASSERT_FALSE(build_nec2_gr(card(100, 4, {}), s));
  ASSERT_EQ(s.segments.size(), 12U);
  ASSERT_EQ(s.wires.size(), 12U);
  const std::int32_t tags[] = {1, 0, -4, 101, 0, 96, 201, 0, 196, 301, 0, 296};
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(s.segments[k].tag, tags[k]) << k;
  const Nec2Segment& half = s.segments[6];  // the first wire turned twice
  expect_point(half.x2, half.y2, half.z2, -2, -1, 1, 1e-9, "half a turn");
  EXPECT_EQ(message(build_nec2_gr(card(0, -1, {}), s)),
            "NR is -1: the copies must number 0 or more");
  // NR 0 multiplies the structure by 0.
  ASSERT_FALSE(build_nec2_gr(card(0, 0, {}), s));
  EXPECT_TRUE(s.segments.empty());
  EXPECT_TRUE(s.wires.empty());
}

TEST(Nec2Gx, MirrorsInZThenYThenXWithTheIncrementDoubling) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {1, 1, 1, 2, 2, 2, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gx(card(10, 111, {}), s));
  ASSERT_EQ(s.segments.size(), 8U);
  const std::int32_t tags[] = {1, 11, 21, 31, 41, 51, 61, 71};
  const double signs[8][3] = {{1, 1, 1},  {1, 1, -1},  {1, -1, 1},  {1, -1, -1},
                              {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}};
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(s.segments[k].tag, tags[k]) << k;
    EXPECT_EQ(s.segments[k].x1, signs[k][0]) << k;
    EXPECT_EQ(s.segments[k].y1, signs[k][1]) << k;
    EXPECT_EQ(s.segments[k].z1, signs[k][2]) << k;
  }
}

TEST(Nec2Gx, RefusesASegmentThatTouchesOrCrossesThePlane) {
  struct Case {
    std::int32_t segments;
    std::string error;  // empty: taken
  };
  // A wire from Y = -1 to Y = 1: in two segments it meets the plane only between them; in three
  // its middle segment crosses it; one segment from Y = 0 touches it.
  const Case cases[] = {{2, ""}, {3, "segment 2 lies in the plane of symmetry Y = 0"}};
  for (const Case& c : cases) {
    Nec2Structure s;
    ASSERT_FALSE(build_nec2_gw(card(1, c.segments, {0, -1, 0, 0, 1, 0, .01}), nullptr, s));
    const Refused refused = build_nec2_gx(card(0, 10, {}), s);
    EXPECT_EQ(refused ? refused->message : "", c.error) << c.segments;
  }
  Nec2Structure touching;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 0, 0, 1, .01}), nullptr, touching));
  EXPECT_EQ(message(build_nec2_gx(card(0, 100, {}), touching)),
            "segment 1 lies in the plane of symmetry X = 0");
}

TEST(Nec2Gs, ScalesCoordinatesRadiiAndPatchAreas) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {10, 0, 0, 20, 0, 0, .5}), nullptr, s));
  ASSERT_FALSE(build_nec2_sp(card(0, 0, {10, 10, 10, 90, 0, 4}), nullptr, s));
  ASSERT_FALSE(build_nec2_gs(card(0, 0, {.5}), s));
  EXPECT_EQ(s.segments[0].x1, 5.0);
  EXPECT_EQ(s.segments[0].x2, 10.0);
  EXPECT_EQ(s.segments[0].rad, .25);
  EXPECT_EQ(s.patches[0].x, 5.0);
  EXPECT_EQ(s.patches[0].area, 1.0);
}

TEST(Nec2Patches, EveryShapeWithItsCentreAreaAndNormal) {
  struct Case {
    const char* what;
    Nec2Card sp;
    Nec2Card sc;
    double x, y, z, area;
    std::array<double, 3> normal;
  };
  const Case cases[] = {
      {"arbitrary",
       card(0, 0, {1, 2, 3, 30, 90, .5}),
       card(0, 0),
       1,
       2,
       3,
       .5,
       {0, std::cos(30 * kNec2DegreeInRadians), std::sin(30 * kNec2DegreeInRadians)}},
      {"rectangle", card(0, 1, {0, 0, 0, 2, 0, 0}), card(0, 1, {2, 1, 0}), 1, .5, 0, 2, {0, 0, 1}},
      {"triangle", card(0, 2, {0, 0, 0, 3, 0, 0}), card(0, 2, {0, 3, 0}), 1, 1, 0, 4.5, {0, 0, 1}},
      {"quadrilateral",
       card(0, 3, {0, 0, 0, 2, 0, 0}),
       card(0, 3, {2, 2, 0, 0, 1, 0}),
       0,
       0,
       0,
       3,
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nec2Structure s;
    ASSERT_FALSE(build_nec2_sp(c.sp, c.sp.i2 > 0 ? &c.sc : nullptr, s));
    ASSERT_EQ(s.patches.size(), 1U);
    const Patch& p = s.patches[0];
    if (c.sp.i2 != 3) {
      expect_point(p.x, p.y, p.z, c.x, c.y, c.z, 1e-12, "centre");
    }
    EXPECT_NEAR(p.area, c.area, 1e-12);
    const auto n = normal_of(p);
    expect_point(n[0], n[1], n[2], c.normal[0], c.normal[1], c.normal[2], 1e-9, "normal");
  }
  // The quadrilateral's centre weighs its two triangles by their areas.
  Nec2Structure q;
  const Nec2Card sc = card(0, 3, {2, 2, 0, 0, 1, 0});
  ASSERT_FALSE(build_nec2_sp(card(0, 3, {0, 0, 0, 2, 0, 0}), &sc, q));
  expect_point(q.patches[0].x, q.patches[0].y, q.patches[0].z, 10.0 / 9, 7.0 / 9, 0, 1e-12,
               "quadrilateral centre");
}

TEST(Nec2Patches, RefusalsOfSpAndSm) {
  Nec2Structure s;
  const Nec2Card bent = card(0, 3, {2, 2, 1, 0, 2, 0});
  EXPECT_EQ(message(build_nec2_sp(card(0, 3, {0, 0, 0, 2, 0, 0}), &bent, s)),
            "the corners of the quadrilateral patch do not lie in a plane");
  EXPECT_EQ(message(build_nec2_sp(card(1, 0, {}), nullptr, s)), "I1 of SP must be blank or 0");
  EXPECT_EQ(message(build_nec2_sp(card(0, 4, {}), nullptr, s)),
            "the patch shape I2 is 4: 0 arbitrary, 1 rectangular, 2 triangular or 3 "
            "quadrilateral");
  EXPECT_EQ(message(build_nec2_sm(card(0, 2, {}), nullptr, s)), "SM needs NX and NY of 1 or more");
  EXPECT_TRUE(s.patches.empty());
  EXPECT_TRUE(nec2_sp_takes_sc(card(0, 1)));
  EXPECT_FALSE(nec2_sp_takes_sc(card(0, 0)));
  EXPECT_TRUE(nec2_sm_takes_sc(card(2, 3)));
  EXPECT_FALSE(nec2_sm_takes_sc(card(0, 3)));
  EXPECT_FALSE(nec2_sm_takes_sc(card(2, 0)));
  // Corner 4 raised by h off the plane of 1, 2 and 3: the normals of the two triangles then
  // agree to 1 / sqrt(1 + h^2 / 2); 0.9998 is the least that lies in a plane.
  for (const auto& [h, in_plane] : {std::pair{.02, true}, std::pair{.05, false}}) {
    SCOPED_TRACE(h);
    Nec2Structure q;
    const Nec2Card raised = card(0, 3, {2, 2, 0, 0, 2, h});
    EXPECT_EQ(
        message(build_nec2_sp(card(0, 3, {0, 0, 0, 2, 0, 0}), &raised, q)),
        in_plane ? "(taken)" : "the corners of the quadrilateral patch do not lie in a plane");
  }
}

TEST(Nec2Patches, SmLaysItsPatchesRowAfterRow) {
  Nec2Structure s;
  const Nec2Card sc = card(0, 0, {3, 2, 0});
  ASSERT_FALSE(build_nec2_sm(card(3, 2, {0, 0, 0, 3, 0, 0}), &sc, s));
  ASSERT_EQ(s.patches.size(), 6U);
  for (std::size_t k = 0; k < 6; ++k) {
    const Patch& p = s.patches[k];
    const auto column = k % 3;
    const auto row = k / 3;
    expect_point(p.x, p.y, p.z, .5 + static_cast<double>(column), .5 + static_cast<double>(row), 0,
                 1e-12, "patch " + std::to_string(k + 1));
    EXPECT_NEAR(p.area, 1, 1e-12);
    EXPECT_EQ(p.t1[0], 1.0);
  }
}

TEST(Nec2Ge, PutsEndsNearTheGroundOnItAndRefusesWhatLiesBelow) {
  Nec2Structure s;
  // A vertical wire of 10 segments of 1 whose foot stands a thousandth of a segment up.
  ASSERT_FALSE(build_nec2_gw(card(1, 10, {0, 0, .0009, 0, 0, 10.0009, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(1, 0), s));
  EXPECT_EQ(s.segments[0].z1, 0.0);
  EXPECT_EQ(s.ground, 1);

  const struct {
    std::vector<double> wire;
    std::string error;
  } refused[] = {
      {{0, 0, -.5, 0, 0, 1, .01}, "segment 1 extends below the ground (GE gives a ground plane)"},
      {{0, 0, 0, 1, 0, 0, .01}, "segment 1 lies in the ground plane (GE gives a ground plane)"},
  };
  for (const auto& c : refused) {
    Nec2Structure g;
    ASSERT_FALSE(build_nec2_gw(card(1, 1, c.wire), nullptr, g));
    EXPECT_EQ(message(build_nec2_ge(card(1, 0), g)), c.error);
    // Without a ground plane the same wire is taken.
    Nec2Structure free;
    ASSERT_FALSE(build_nec2_gw(card(1, 1, c.wire), nullptr, free));
    EXPECT_FALSE(build_nec2_ge(card(0, 0), free));
  }
}

// The reach of a segment is a thousandth of its length; an end exactly that far from the ground
// or from another end is within it. A 3-4-5 wire has the length 5 exactly: its reach is 0.005.
TEST(Nec2Ge, AnEndExactlyAtTheReachIsWithinIt) {
  // Its lower end at the height of the reach goes onto the ground, either end of the wire.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "second end low" : "first end low");
    const std::vector<double> low{0, 0, .005};
    const std::vector<double> high{3, 0, 4.005};
    const auto& first = reversed ? high : low;
    const auto& second = reversed ? low : high;
    Nec2Structure s;
    ASSERT_FALSE(build_nec2_gw(
        card(1, 1, {first[0], first[1], first[2], second[0], second[1], second[2], .01}), nullptr,
        s));
    ASSERT_FALSE(build_nec2_ge(card(1, 0), s));
    EXPECT_EQ(reversed ? s.segments[0].z2 : s.segments[0].z1, 0.0);
    EXPECT_EQ(reversed ? s.segments[0].z1 : s.segments[0].z2, 4.005);
  }
  // Level at that height, both ends are on the ground: it lies in the ground plane.
  Nec2Structure level;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, .001, 1, 0, .001, .01}), nullptr, level));
  EXPECT_EQ(message(build_nec2_ge(card(1, 0), level)),
            "segment 1 lies in the ground plane (GE gives a ground plane)");
  // Two ends a reach apart (both segments of length 1) meet at their mean.
  Nec2Structure joined;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {-1, 0, 0, 0, 0, 0, .01}), nullptr, joined));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {0, .001, 0, 0, .001, 1, .01}), nullptr, joined));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), joined));
  EXPECT_EQ(joined.segments[0].y2, .0005);
  EXPECT_EQ(joined.segments[1].y1, .0005);
  EXPECT_EQ(joined.segments[0].x1, -1.0);
  EXPECT_EQ(joined.segments[1].z2, 1.0);
}

// An end within the reach of another's segment while that end's own, shorter segment does not
// reach back: the joins are looked for segment after segment, and only a join found from the
// earlier segment makes a junction. Given the long wire first, the ends meet at their mean;
// given the short one first, nothing moves (as nec2c builds both).
TEST(Nec2Ge, AOneSidedReachJoinsOnlyFromTheEarlierSegment) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {-1, 0, 0, 0, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {.001, 0, 0, 1, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), s));
  EXPECT_EQ(s.segments[0].x2, .0005);
  EXPECT_EQ(s.segments[1].x1, .0005);
  Nec2Structure t;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {.001, 0, 0, 1, 0, 0, .01}), nullptr, t));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {-1, 0, 0, 0, 0, 0, .01}), nullptr, t));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), t));
  EXPECT_EQ(t.segments[0].x1, .001);
  EXPECT_EQ(t.segments[1].x2, 0.0);
}

TEST(Nec2Ge, EndsThatNearlyMeetAreMovedToTheirMean) {
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 1, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {1.0004, 0, 0, 2, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(3, 1, {5, 0, 0, 6, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), s));
  EXPECT_NEAR(s.segments[0].x2, 1.0002, 1e-15);
  EXPECT_EQ(s.segments[1].x1, s.segments[0].x2);
  EXPECT_EQ(s.segments[1].x2, 2.0);  // ends that meet nothing stay
  EXPECT_EQ(s.segments[2].x1, 5.0);
}

TEST(Nec2Ge, APatchASegmentEndsOnIsCutIntoFour) {
  Nec2Structure s;
  const Nec2Card sc = card(0, 0, {2, 2, 0});
  ASSERT_FALSE(build_nec2_sm(card(2, 2, {0, 0, 0, 2, 0, 0}), &sc, s));
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {1.5, .5, 0, 1.5, .5, 1, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), s));
  // The second patch, centred at (1.5, .5), is now four of a quarter of its area, in its place.
  ASSERT_EQ(s.patches.size(), 7U);
  const double centres[][2] = {{.5, .5},    {1.75, .75}, {1.25, .75}, {1.25, .25},
                               {1.75, .25}, {.5, 1.5},   {1.5, 1.5}};
  const double areas[] = {1, .25, .25, .25, .25, 1, 1};
  for (std::size_t k = 0; k < 7; ++k) {
    expect_point(s.patches[k].x, s.patches[k].y, s.patches[k].z, centres[k][0], centres[k][1], 0,
                 1e-12, "patch " + std::to_string(k + 1));
    EXPECT_NEAR(s.patches[k].area, areas[k], 1e-12) << k;
  }
}

TEST(Nec2Ge, AChainOfJoinsThatLoopsPastItsStartEndsThere) {
  // The first wire's end reaches the second's start, and that the third's; the third, shorter,
  // reaches back only to the second: a loop that leaves the first out.
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {-1, 0, 0, 0, 0, 0, .001}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {5e-4, 0, 0, 5e-4, 0, 1, .001}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(3, 1, {9e-4, 0, 0, 9e-4, 0, -.5, .001}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), s));
  const double mean = (0.0 + 5e-4 + 9e-4) / 3.0;
  expect_point(s.segments[0].x2, s.segments[0].y2, s.segments[0].z2, mean, 0, 0, 0, "wire 1");
  expect_point(s.segments[1].x1, s.segments[1].y1, s.segments[1].z1, mean, 0, 0, 0, "wire 2");
  expect_point(s.segments[2].x1, s.segments[2].y1, s.segments[2].z1, mean, 0, 0, 0, "wire 3");
  EXPECT_EQ(s.segments[0].x1, -1.0);
  EXPECT_EQ(s.segments[1].z2, 1.0);
  EXPECT_EQ(s.segments[2].z2, -.5);
}

TEST(Nec2Ge, StructuresWhoseJoinsOnceWentOnForEverEnd) {
  // A helix whose radius grows to 375 along Y, and copies turned and moved onto one another
  // (their chains of joins looped without end, gathering ends until memory ran out).
  Nec2Structure helix;
  ASSERT_FALSE(build_nec2_gh(card(2, 60, {.06, -.3, .0375, .0375, 0, 375, .001}), helix));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), helix));
  EXPECT_EQ(helix.segments.size(), 60U);
  Nec2Structure copies;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 1, 0, 0, .01}), nullptr, copies));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {0, 0, 0, 1.3, 0, 360, .002}), nullptr, copies));
  ASSERT_FALSE(build_nec2_gm(card(0, 0, {90, 0, 0, 0, 0, -.52, 1}), copies));
  ASSERT_FALSE(build_nec2_gm(card(1, 1, {0, 0, 0, 0, 0, 1.04, 1}), copies));
  ASSERT_FALSE(
      build_nec2_gw(card(3, 12, {-.33, 0, -1.5, -.3323456E-10, 0, 0, .01}), nullptr, copies));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), copies));
  EXPECT_EQ(copies.segments.size(), 16U);
}

TEST(Nec2Ge, APatchQuarteredWithoutEndIsRefused) {
  // The quarters of a patch of 1E-6 lie within the reach of the wire ending on it, and theirs
  // too; of 4E-6 they lie beyond it, and the patch is quartered once, as the engines do.
  const struct {
    double area;
    std::string error;
    std::size_t patches;
  } cases[] = {
      {1e-6,
       "patch 2, a quarter of a patch on which segment 1 ends, has its centre within the "
       "segment's reach too, and would be quartered without end",
       4},
      {4e-6, "(taken)", 4},
  };
  for (const auto& c : cases) {
    Nec2Structure s;
    ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 0, 0, 1, .001}), nullptr, s));
    ASSERT_FALSE(build_nec2_sp(card(0, 0, {0, 0, 0, 0, 90, c.area}), nullptr, s));
    EXPECT_EQ(message(build_nec2_ge(card(0, 0), s)), c.error) << c.area;
    EXPECT_EQ(s.patches.size(), c.patches) << c.area;
  }
  // Two patches the same end reaches are both quartered.
  Nec2Structure two;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 0, 0, 1, .001}), nullptr, two));
  ASSERT_FALSE(build_nec2_sp(card(0, 0, {0, 0, 0, 0, 90, 1}), nullptr, two));
  ASSERT_FALSE(build_nec2_sp(card(0, 0, {0, 0, 5e-4, 0, 90, 1}), nullptr, two));
  EXPECT_FALSE(build_nec2_ge(card(0, 0), two));
  EXPECT_EQ(two.patches.size(), 8U);
}

TEST(Nec2Ge, QuartersBeyondThePatchesAStructureHoldsAreRefused) {
  // 100 by 100 patches, and seven rows of wires whose 700 ends lie on patch centres: 2100
  // quarters more than 10000 would pass 12000.
  Nec2Structure s;
  const Nec2Card sc = card(0, 0, {100, 100, 0});
  ASSERT_FALSE(build_nec2_sm(card(100, 100, {0, 0, 0, 100, 0, 0}), &sc, s));
  for (int row = 0; row < 7; ++row) {
    const double y = row + .5;
    ASSERT_FALSE(build_nec2_gw(card(row + 1, 99, {.5, y, 0, 99.5, y, 0, .001}), nullptr, s));
  }
  EXPECT_EQ(message(build_nec2_ge(card(0, 0), s)),
            "quartering the patches on which segments end would make more than 12000 patches, "
            "more than a structure may hold");
}

TEST(Nec2Ge, EndsFarApartForTheManyShortSegmentsAreJoinedAsNearOnes) {
  // Two hundred segments of a millionth make the search's cubes tiny; the long wires' ends, a
  // reach of a hundredth apart, are found all the same, and so is the patch the last one ends on.
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gw(card(1, 200, {100, 0, 0, 100, 2e-4, 0, 1e-7}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(2, 1, {0, 0, 0, 10, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(3, 1, {10.004, 0, 0, 20, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_gw(card(4, 1, {30, 0, 0, 40, 0, 0, .01}), nullptr, s));
  ASSERT_FALSE(build_nec2_sp(card(0, 0, {20, 0, 0, 0, 0, 1}), nullptr, s));
  ASSERT_FALSE(build_nec2_ge(card(0, 0), s));
  const double mean = (10.0 + 10.004) / 2.0;
  EXPECT_EQ(s.segments[200].x2, mean);
  EXPECT_EQ(s.segments[201].x1, mean);
  EXPECT_EQ(s.segments[200].x1, 0.0);
  EXPECT_EQ(s.segments[202].x1, 30.0);  // ten away: joined to nothing
  ASSERT_EQ(s.patches.size(), 4U);
  EXPECT_EQ(s.patches[0].area, .25);
}

TEST(Nec2Ge, RefusesSegmentsOfNoLengthOrNoRadius) {
  Nec2Structure empty_length;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 1, 0, 0, .01}), nullptr, empty_length));
  ASSERT_FALSE(build_nec2_gw(card(2, 2, {3, 3, 3, 3, 3, 3, .01}), nullptr, empty_length));
  EXPECT_EQ(message(build_nec2_ge(card(0, 0), empty_length)), "segment 2 has length 0");
  Nec2Structure no_radius;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 1, 0, 0, 0}), nullptr, no_radius));
  EXPECT_EQ(message(build_nec2_ge(card(0, 0), no_radius)), "segment 1 has a radius of 0 or below");
}

TEST(Nec2Values, WhatTheWireTableCannotHoldIsRefused) {
  struct Case {
    std::vector<double> wire;
    std::int32_t tag;
    std::string error;
  };
  const Case cases[] = {
      {{0, 0, 0, 1e39, 0, 0, .01},
       1,
       "the card gives segment 1 a value beyond the 32-bit range of the wire table (3.4E38)"},
      {{0, 0, 0, 1, 0, 0, .01},
       40000,
       "the card gives segment 1 the tag 40000, beyond the range of the wire table's tags "
       "(-32768 to 32767)"},
  };
  for (const Case& c : cases) {
    Nec2Structure s;
    ASSERT_FALSE(build_nec2_gw(card(c.tag, 1, c.wire), nullptr, s));
    EXPECT_EQ(message(check_changed_values(s)), c.error);
  }
  // A helix of no length whose cross-section grows divides 0 by 0.
  Nec2Structure s;
  ASSERT_FALSE(build_nec2_gh(card(1, 4, {1, 0, .1, .1, .2, .2, .001}), s));
  EXPECT_EQ(message(check_changed_values(s)),
            "the card gives segment 1 a value that is not a number or infinite");
  // Values once checked are not looked at again.
  Nec2Structure ok;
  ASSERT_FALSE(build_nec2_gw(card(1, 1, {0, 0, 0, 1, 0, 0, .01}), nullptr, ok));
  EXPECT_FALSE(check_changed_values(ok));
  EXPECT_EQ(ok.first_changed_segment, 1U);
}

TEST(Nec2WireTable, OneEntryPerWireFromItsSegments) {
  Nec2Structure s;
  const Nec2Card gc = card(0, 0, {2, .03, .01});
  ASSERT_FALSE(build_nec2_gw(card(1001, 4, {0, 0, 0, 0, 0, 15, 0}), &gc, s));
  ASSERT_FALSE(build_nec2_ga(card(2, 2, {1, 0, 90, .002}), s));
  ASSERT_FALSE(build_nec2_sp(card(0, 0, {0, 0, 20, 0, 0, 1}), nullptr, s));
  WireTable table;
  fill_wire_table(s, table, false);
  ASSERT_EQ(table.wire_count, 3);
  const Wire& tapered = table.wires[1];
  EXPECT_EQ(tapered.tag, 1001);
  EXPECT_EQ(tapered.segs, 4);
  EXPECT_EQ(tapered.z1, 0.0F);
  EXPECT_EQ(tapered.z2, 15.0F);
  EXPECT_EQ(tapered.rad, .03F);
  EXPECT_EQ(table.wires[2].segs, 1);
  EXPECT_EQ(table.wires[3].x2, static_cast<float>(std::cos(90 * kNec2DegreeInRadians)));
  // The patch at Z = 20 lies farther out than any wire's first end.
  EXPECT_EQ(table.extent, 400.0F);
  WireTable later;
  fill_wire_table(s, later, true);
  EXPECT_EQ(later.extent, 0.0F);
}

TEST(SegmentRows, CentreLengthAnglesOfEachSegment) {
  const Nec2Segment segment{1, 1, 1, 1, 2, 2, .01, 9};
  const SegmentRow row = segment_row(segment, kDegrees);
  EXPECT_EQ(row.tag, 9);
  EXPECT_EQ(row.x, 1.0);
  EXPECT_EQ(row.y, 1.5);
  EXPECT_EQ(row.z, 1.5);
  EXPECT_EQ(row.length, std::sqrt(2.0));
  EXPECT_NEAR(row.alpha, 45, 1e-12);
  EXPECT_NEAR(row.beta, 90, 1e-12);
  const SegmentRow none = segment_row({2, 2, 2, 2, 2, 2, .01, 1}, kDegrees);
  EXPECT_EQ(none.length, 0.0);
  EXPECT_EQ(none.alpha, 0.0);
  EXPECT_EQ(none.beta, 0.0);
}

TEST(SegmentRows, EqualPiecesOfAWireOfTheTable) {
  std::vector<SegmentRow> rows;
  append_equal_segments(Wire{3, 4, 0, 0, 0, -8, 0, 0, .5F}, kDegrees, rows);
  append_equal_segments(Wire{5, 0, 0, 0, 0, 1, 0, 0, .5F}, kDegrees, rows);
  ASSERT_EQ(rows.size(), 4U);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k].tag, 3);
    EXPECT_EQ(rows[k].x, -1.0 - 2.0 * static_cast<double>(k));
    EXPECT_EQ(rows[k].length, 2.0);
    EXPECT_NEAR(rows[k].beta, 180, 1e-12);
    EXPECT_EQ(rows[k].rad, .5);
  }
}

}  // namespace
}  // namespace geometry

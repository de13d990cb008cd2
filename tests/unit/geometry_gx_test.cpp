#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/gw.h"
#include "geometry/gx.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Build;
using geometry_test::Outcome;
using geometry_test::Point;

Outcome gx(Build& build, const std::string& line) { return apply(build.context, line); }

void add_gw(Build& build, const std::string& line) {
  ASSERT_EQ(apply(build.context, line).error, "") << line;
}

struct Mirrored {
  int tag;
  Point first;
  Point second;
};

struct MirrorCase {
  std::string line;
  std::vector<Mirrored> entries;  // the table after the card
};

class HandleGx : public ::testing::TestWithParam<MirrorCase> {};

// Met by the entries of tag 1 from (1,2,3) to (4,5,6) and tag 0 from (-1,-2,-3) to (0,0,1).
TEST_P(HandleGx, AppendsAMirroredCopyOfEveryEntryPerMirroring) {
  const MirrorCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Build build;
  add_gw(build, "GW 1 7 1 2 3 4 5 6 .01");
  add_gw(build, "GW 0 7 -1 -2 -3 0 0 1 .01");
  const Outcome outcome = gx(build, c.line);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.redispatch, "");
  ASSERT_EQ(build.table.wire_count, static_cast<int>(c.entries.size()));
  for (int i = 1; i <= build.table.wire_count; ++i) {
    const Mirrored& want = c.entries[static_cast<std::size_t>(i) - 1];
    const Wire& got = build.wire(i);
    EXPECT_EQ(got.tag, want.tag) << i;
    EXPECT_EQ(got.segs, 7) << i;
    EXPECT_EQ(got.rad, 0.01F) << i;
    // Negation is exact.
    geometry_test::expect_ends_near(got, want.first, want.second, 0.0, std::to_string(i));
  }
}

const Mirrored kOne{1, {1, 2, 3}, {4, 5, 6}};
const Mirrored kZero{0, {-1, -2, -3}, {0, 0, 1}};

INSTANTIATE_TEST_SUITE_P(
    Cards, HandleGx,
    ::testing::Values(
        // "1": Z negated, tags raised by I1, tag 0 kept.
        MirrorCase{"GX 3 1",
                   {kOne, kZero, {4, {1, 2, -3}, {4, 5, -6}}, {0, {-1, -2, 3}, {0, 0, -1}}}},
        MirrorCase{"GX 3 10",
                   {kOne, kZero, {4, {1, -2, 3}, {4, -5, 6}}, {0, {-1, 2, -3}, {0, 0, 1}}}},
        MirrorCase{"GX 3 100",
                   {kOne, kZero, {4, {-1, 2, 3}, {-4, 5, 6}}, {0, {1, -2, -3}, {0, 0, 1}}}},
        // Digits other than 0 and 1 add their value times the weight: "2" is the Y mirroring,
        // "12" (1 x 2 + 2) the X mirroring, "9" Z only (the bit of 8 is not looked at).
        MirrorCase{"GX 3 2",
                   {kOne, kZero, {4, {1, -2, 3}, {4, -5, 6}}, {0, {-1, 2, -3}, {0, 0, 1}}}},
        MirrorCase{"GX 3 12",
                   {kOne, kZero, {4, {-1, 2, 3}, {-4, 5, 6}}, {0, {1, -2, -3}, {0, 0, 1}}}},
        MirrorCase{"GX 3 9",
                   {kOne, kZero, {4, {1, 2, -3}, {4, 5, -6}}, {0, {-1, -2, 3}, {0, 0, -1}}}},
        // Mirrorings Z then Y: the second copies both entries and the first's copies, the tag
        // step doubled.
        MirrorCase{"GX 3 11",
                   {kOne,
                    kZero,
                    {4, {1, 2, -3}, {4, 5, -6}},
                    {0, {-1, -2, 3}, {0, 0, -1}},
                    {7, {1, -2, 3}, {4, -5, 6}},
                    {0, {-1, 2, -3}, {0, 0, 1}},
                    {10, {1, -2, -3}, {4, -5, -6}},
                    {0, {-1, 2, 3}, {0, 0, -1}}}},
        MirrorCase{"GX 3 0", {kOne, kZero}}, MirrorCase{"GX 3", {kOne, kZero}},
        MirrorCase{"GX 3 8", {kOne, kZero}}));

TEST(HandleGx, MirrorsInZThenYThenXDoublingTheTagStep) {
  Build build;
  add_gw(build, "GW 1 1 1 2 3 4 5 6 .01");
  ASSERT_EQ(gx(build, "GX 10 111").error, "");
  ASSERT_EQ(build.table.wire_count, 8);
  const std::vector<int> tags{1, 11, 21, 31, 41, 51, 61, 71};
  const std::vector<Point> first{{1, 2, 3},  {1, 2, -3},  {1, -2, 3},  {1, -2, -3},
                                 {-1, 2, 3}, {-1, 2, -3}, {-1, -2, 3}, {-1, -2, -3}};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(build.wire(i).tag, tags[static_cast<std::size_t>(i) - 1]) << i;
    geometry_test::expect_near(build.wire(i).x1, build.wire(i).y1, build.wire(i).z1,
                               first[static_cast<std::size_t>(i) - 1], 0.0, std::to_string(i));
    EXPECT_EQ(build.wire(i).x2, 4.0F * (i <= 4 ? 1.0F : -1.0F)) << i;
  }
}

// The tag step is not held to 16 bits: 10000 doubles to 40000, and every copy gets 999.
TEST(HandleGx, HoldsCopiedTagsAt999) {
  Build build;
  add_gw(build, "GW 998 1 1 2 3 4 5 6 .01");
  add_gw(build, "GW -2 1 1 2 3 4 5 6 .01");
  ASSERT_EQ(gx(build, "GX 1E4 111").error, "");
  ASSERT_EQ(build.table.wire_count, 16);
  for (int i = 1; i <= 16; i += 2) {
    EXPECT_EQ(build.wire(i).tag, i == 1 ? 998 : 999) << i;
    EXPECT_EQ(build.wire(i + 1).tag, -2) << i + 1;
  }
}

TEST(HandleGx, MakesNoExtentUpdate) {
  Build build;
  build.table.wires[1] = Wire{1, 1, 3, 4, 0, 0, 0, 0, .01F};  // stored without its update
  build.table.wire_count = 1;
  ASSERT_EQ(gx(build, "GX 1 111").error, "");
  EXPECT_EQ(build.table.wire_count, 8);
  EXPECT_EQ(build.table.extent, 0.0F);
}

TEST(HandleGx, DoesNothingOnAnEmptyTable) {
  Build build;
  ASSERT_EQ(gx(build, "GX 1 111").error, "");
  EXPECT_EQ(build.table.wire_count, 0);
}

TEST(HandleGx, FillsTheTableToItsLastSlotAndRefusesToGoPast) {
  Build build;
  build.table.wire_count = kTableCapacity / 8;
  build.table.wires[kTableCapacity / 8] = Wire{5, 1, 1, 2, 3, 4, 5, 6, .01F};
  ASSERT_EQ(gx(build, "GX 1 111").error, "");
  EXPECT_EQ(build.table.wire_count, kTableCapacity);
  EXPECT_EQ(build.wire(kTableCapacity).tag, 12);
  EXPECT_EQ(build.wire(kTableCapacity).x1, -1.0F);

  Build full;
  full.table.wire_count = kTableCapacity / 4 + 1;
  for (int i = 1; i <= kTableCapacity / 4 + 1; ++i) {
    full.table.wires[static_cast<std::size_t>(i)] =
        Wire{5, 1, 1, 2, static_cast<float>(i), 4, 5, 6, .01F};
  }
  geometry_test::expect_refused(
      full.context, "GX 1 101",
      "the card would make 12004 wires, more than the wire table holds (12000)");
  EXPECT_EQ(full.table.wire_count, kTableCapacity / 4 + 1);
  geometry_test::expect_refused(full.context, "GX 9E4 1",
                                "I1 value 9E4 does not fit a 16-bit integer");
}

}  // namespace
}  // namespace geometry

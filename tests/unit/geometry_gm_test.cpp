#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/gm.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Build;
using geometry_test::Outcome;
using geometry_test::Point;

constexpr double kTolerance = 1e-6;

Outcome gm(Build& build, const std::string& line) { return apply(build.context, line); }

// An entry appended as it stands, with its extent update.
void add_wire(Build& build, int tag, const Point& first, const Point& second) {
  WireTable& table = build.table;
  table.wires[static_cast<std::size_t>(table.wire_count) + 1] = Wire{static_cast<std::int16_t>(tag),
                                                                     3,
                                                                     static_cast<float>(first.x),
                                                                     static_cast<float>(first.y),
                                                                     static_cast<float>(first.z),
                                                                     static_cast<float>(second.x),
                                                                     static_cast<float>(second.y),
                                                                     static_cast<float>(second.z),
                                                                     0.01F};
  take_new_entries(table, table.wire_count + 1, false);
}

// Entries tagged as given, entry i running from (i, 0, 0) to (i, 1, 0).
void add_tagged(Build& build, const std::vector<int>& tags) {
  for (std::size_t k = 0; k < tags.size(); ++k) {
    const double x = static_cast<double>(k) + 1;
    add_wire(build, tags[k], {x, 0, 0}, {x, 1, 0});
  }
}

struct CopyCase {
  std::string name;
  std::string line;  // the GM card, met by one entry of tag 1 from (1,0,0) to (2,0,0)
  // The table after the card: each entry's tag and ends.
  std::vector<std::pair<int, std::pair<Point, Point>>> entries;
};

class HandleGm : public ::testing::TestWithParam<CopyCase> {};

TEST_P(HandleGm, TurnsAndShiftsTheSelectedEntries) {
  const CopyCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Build build;
  add_wire(build, 1, {1, 0, 0}, {2, 0, 0});
  const Outcome outcome = gm(build, c.line);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.redispatch, "");
  ASSERT_EQ(build.table.wire_count, static_cast<int>(c.entries.size()));
  for (int i = 1; i <= build.table.wire_count; ++i) {
    const auto& [tag, ends] = c.entries[static_cast<std::size_t>(i) - 1];
    EXPECT_EQ(build.wire(i).tag, tag) << "entry " << i;
    EXPECT_EQ(build.wire(i).segs, 3) << "entry " << i;
    EXPECT_EQ(build.wire(i).rad, 0.01F) << "entry " << i;
    geometry_test::expect_ends_near(build.wire(i), ends.first, ends.second, kTolerance,
                                    "entry " + std::to_string(i));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HandleGm,
    ::testing::Values(
        CopyCase{"three turned copies",
                 "GM 1 3 0 0 90 0 0 0 1",
                 {{1, {{1, 0, 0}, {2, 0, 0}}},
                  {2, {{0, 1, 0}, {0, 2, 0}}},
                  {3, {{-1, 0, 0}, {-2, 0, 0}}},
                  {4, {{0, -1, 0}, {0, -2, 0}}}}},
        CopyCase{"moved in place", "GM 1 0 0 0 90 0 0 0 1", {{1, {{0, 1, 0}, {0, 2, 0}}}}},
        CopyCase{
            "NRPT below 0 moves in place", "GM 1 -2 0 0 90 0 0 0 1", {{1, {{0, 1, 0}, {0, 2, 0}}}}},
        // Copy 2 is turned by 180 degrees and shifted by 2 from the source itself, not copy 1
        // moved once more.
        CopyCase{"each copy from its source",
                 "GM 1 2 0 0 90 1 0 0 1",
                 {{1, {{1, 0, 0}, {2, 0, 0}}},
                  {2, {{1, 1, 0}, {1, 2, 0}}},
                  {3, {{1, 0, 0}, {0, 0, 0}}}}},
        // The shift comes after the turns.
        CopyCase{"turned, then shifted", "GM 1 0 0 0 90 1 0 0 1", {{1, {{1, 1, 0}, {1, 2, 0}}}}},
        CopyCase{"tags raised by ITGI times the copy number",
                 "GM 10 2 0 0 0 0 0 1 1",
                 {{1, {{1, 0, 0}, {2, 0, 0}}},
                  {11, {{1, 0, 1}, {2, 0, 1}}},
                  {21, {{1, 0, 2}, {2, 0, 2}}}}},
        CopyCase{"a blank F7 selects tags from 1",
                 "GM 0 1 0 0 0 0 5",
                 {{1, {{1, 0, 0}, {2, 0, 0}}}, {1, {{1, 5, 0}, {2, 5, 0}}}}},
        CopyCase{
            "F7 of 1E9 selects nothing", "GM 1 1 0 0 90 0 0 0 1E9", {{1, {{1, 0, 0}, {2, 0, 0}}}}},
        // A 110-character card whose F9 (the last tag) is blank selects nothing.
        CopyCase{"blank F9", "GM 1 1 0 0 90 0 0 0 1 1", {{1, {{1, 0, 0}, {2, 0, 0}}}}},
        CopyCase{"F9 of 0", "GM 1 0 0 0 90 0 0 0 1 1 0 1", {{1, {{1, 0, 0}, {2, 0, 0}}}}},
        // Wire indexes far beyond 32 bits select nothing rather than wrap.
        CopyCase{"F8 beyond 32 bits",
                 "GM 1 1 0 0 90 0 0 0 1 4294967297 5 5",
                 {{1, {{1, 0, 0}, {2, 0, 0}}}}},
        CopyCase{"F10 below -32 bits",
                 "GM 1 1 0 0 90 0 0 0 1 1 5 -4.29497E9",
                 {{1, {{1, 0, 0}, {2, 0, 0}}}}},
        // F10 beyond N is cut to N, F9 has no 16-bit limit.
        CopyCase{"F8 to F10",
                 "GM 1 1 0 0 90 0 0 0 1 -5 99999 99999",
                 {{1, {{1, 0, 0}, {2, 0, 0}}}, {2, {{0, 1, 0}, {0, 2, 0}}}}}));

// Each turn is right-handed about its positive axis, and they come in the order X, Y, Z.
struct TurnCase {
  std::string line;
  Point from;
  Point to;
};

class GmTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(GmTurns, AreRightHandedInTheOrderXYZ) {
  const TurnCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Build build;
  add_wire(build, 1, c.from, {0, 0, 0});
  ASSERT_EQ(gm(build, c.line).error, "");
  geometry_test::expect_ends_near(build.wire(1), c.to, {0, 0, 0}, kTolerance, "entry 1");
}

INSTANTIATE_TEST_SUITE_P(
    UnitPoints, GmTurns,
    ::testing::Values(TurnCase{"GM 0 0 90 0 0 0 0 0 1", {0, 1, 0}, {0, 0, 1}},
                      TurnCase{"GM 0 0 0 90 0 0 0 0 1", {0, 0, 1}, {1, 0, 0}},
                      TurnCase{"GM 0 0 0 0 90 0 0 0 1", {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"GM 0 0 -90 0 0 0 0 0 1", {0, 1, 0}, {0, 0, -1}},
                      // X first: (0,1,0) to (0,0,1), which Y then turns to (1,0,0).
                      TurnCase{"GM 0 0 90 90 0 0 0 0 1", {0, 1, 0}, {1, 0, 0}},
                      // Y before Z: (0,0,1) to (1,0,0), which Z then turns to (0,1,0).
                      TurnCase{"GM 0 0 0 90 90 0 0 0 1", {0, 0, 1}, {0, 1, 0}},
                      // X before Z: (1,0,0) stays under X, then Z turns it to (0,1,0).
                      TurnCase{"GM 0 0 90 0 90 0 0 0 1", {1, 0, 0}, {0, 1, 0}}));

TEST(HandleGm, F7SelectsTheTagsOfItsIntegerPartToItsFirstThreeDecimals) {
  Build build;
  add_tagged(build, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(gm(build, "GM 1 1 0 0 0 0 0 5 3.007").error, "");
  ASSERT_EQ(build.table.wire_count, 15);
  for (int k = 0; k < 5; ++k) {
    const Wire& copy = build.wire(11 + k);
    EXPECT_EQ(copy.tag, 4 + k) << "copy of tag " << 3 + k;
    EXPECT_EQ(copy.x1, static_cast<float>(3 + k));
    EXPECT_EQ(copy.z1, 5.0F);
  }
}

struct SelectionCase {
  std::vector<float> f7_to_f10;
  std::vector<int> tags;
  GmSelection want;
};

class GmSelectionValues : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(GmSelectionValues, FollowF7OrF8ToF10) {
  const SelectionCase& c = GetParam();
  Build build;
  add_tagged(build, c.tags);
  const GmSelection got = gm_selection(c.f7_to_f10, build.table);
  EXPECT_EQ(got.first_tag, c.want.first_tag);
  EXPECT_EQ(got.last_tag, c.want.last_tag);
  EXPECT_EQ(got.first_wire, c.want.first_wire);
  EXPECT_EQ(got.last_wire, c.want.last_wire);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GmSelectionValues,
    ::testing::Values(SelectionCase{{3.007F}, {1, 2, 3}, {3, 7, 1, 3}},
                      SelectionCase{{12.345F}, {1, 2, 3}, {12, 345, 1, 3}},
                      SelectionCase{{2.1F}, {1, 2, 3}, {2, 100, 1, 3}},
                      SelectionCase{{5.0F}, {5, 5, 6}, {5, 32767, 1, 3}},
                      SelectionCase{{0.0F}, {0, 1}, {1, 32767, 1, 2}},
                      SelectionCase{{-2.5F}, {1}, {1, 500, 1, 1}},
                      SelectionCase{{1E9F}, {1}, {1000000000, 32767, 1, 1}},
                      SelectionCase{{2.0F, 0.0F, 99999.0F, 99999.0F}, {1, 2}, {2, 99999, 1, 2}},
                      SelectionCase{{2.0F, 3.9F, 0.0F, 4.5F}, {2, 2, 2, 2, 2}, {2, 0, 3, 4}}));

// In the usual case (consecutive entries from the anchor index to N, or NRPT 1) copy c of entry
// i lies at (N - anchor index + 1) * c + i.
struct UsualCase {
  std::vector<int> tags;
  std::string line;
  int nrpt;
  int anchor;    // the lowest index whose tag is the card's first tag
  int selected;  // how many entries from the anchor index on the card selects
};

class GmUsualPlacement : public ::testing::TestWithParam<UsualCase> {};

TEST_P(GmUsualPlacement, PutsCopyCOfEntryIAtItsIndex) {
  const UsualCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Build build;
  add_tagged(build, c.tags);
  const int n = build.table.wire_count;
  ASSERT_EQ(gm(build, c.line).error, "");
  EXPECT_EQ(build.table.wire_count, n + c.nrpt * c.selected);
  for (int cn = 1; cn <= c.nrpt; ++cn) {
    for (int i = c.anchor; i < c.anchor + c.selected; ++i) {
      const int at = (n - c.anchor + 1) * cn + i;
      EXPECT_EQ(build.wire(at).x1, static_cast<float>(i)) << "copy " << cn << " of " << i;
      EXPECT_EQ(build.wire(at).z1, static_cast<float>(cn)) << "copy " << cn << " of " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, GmUsualPlacement,
                         ::testing::Values(UsualCase{{1, 2, 3}, "GM 0 2 0 0 0 0 0 1 1", 2, 1, 3},
                                           UsualCase{{1, 1, 2, 3}, "GM 0 3 0 0 0 0 0 1 2", 3, 3, 2},
                                           // NRPT 1: the range may stop before N.
                                           UsualCase{
                                               {1, 2, 3, 4}, "GM 0 1 0 0 0 0 0 1 2.003", 1, 2, 2}));

// Where the selection is not that usual case, each copy still goes to the next free slot with
// its ends, tag, segments and radius together, and entries 1 to N stay as they were.
struct UnusualCase {
  std::string name;
  std::vector<int> tags;
  std::string line;                         // shifts only: copy c lies c higher in Z
  std::vector<std::pair<int, int>> copies;  // (source entry, copy number), in table order
};

class GmUnusualSelection : public ::testing::TestWithParam<UnusualCase> {};

TEST_P(GmUnusualSelection, AppendsEachCopyWholeAtTheNextFreeSlot) {
  const UnusualCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Build build;
  add_tagged(build, c.tags);
  const int n = build.table.wire_count;
  ASSERT_EQ(gm(build, c.line).error, "");
  ASSERT_EQ(build.table.wire_count, n + static_cast<int>(c.copies.size()));
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(build.wire(i).tag, c.tags[static_cast<std::size_t>(i) - 1]) << i;
    EXPECT_EQ(build.wire(i).x1, static_cast<float>(i)) << i;
    EXPECT_EQ(build.wire(i).z1, 0.0F) << i;
  }
  for (std::size_t k = 0; k < c.copies.size(); ++k) {
    const auto [from, copy_number] = c.copies[k];
    const Wire& copy = build.wire(n + 1 + static_cast<int>(k));
    const int source_tag = c.tags[static_cast<std::size_t>(from) - 1];
    EXPECT_EQ(copy.tag, source_tag + copy_number) << k;
    EXPECT_EQ(copy.x1, static_cast<float>(from)) << k;
    EXPECT_EQ(copy.y2, 1.0F) << k;
    EXPECT_EQ(copy.z1, static_cast<float>(copy_number)) << k;
    EXPECT_EQ(copy.z2, static_cast<float>(copy_number)) << k;
    EXPECT_EQ(copy.segs, 3) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, GmUnusualSelection,
    ::testing::Values(UnusualCase{"an entry before the anchor index",
                                  {5, 2, 5},
                                  "GM 1 2 0 0 0 0 0 1 2",
                                  {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
                      UnusualCase{"a gap",
                                  {1, 9, 2},
                                  "GM 1 2 0 0 0 0 0 1 1.002",
                                  {{1, 1}, {3, 1}, {1, 2}, {3, 2}}},
                      UnusualCase{"a range that stops before N",
                                  {1, 2, 3},
                                  "GM 1 2 0 0 0 0 0 1 1.002",
                                  {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
                      UnusualCase{"F8 after the anchor index",
                                  {1, 1, 1},
                                  "GM 1 2 0 0 0 0 0 1 1 2 5 3",
                                  {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
                      UnusualCase{"an anchor taken from the tag value",
                                  {4, 5, 6},
                                  "GM 1 2 0 0 0 0 0 1 2",
                                  {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}}));

TEST(HandleGm, CopiedTagsAreHeldAt999AndTagsOfZeroAreNeverSelected) {
  Build build;
  add_tagged(build, {998, 0, -4});
  ASSERT_EQ(gm(build, "GM 5 1 0 0 0 0 0 1").error, "");
  ASSERT_EQ(build.table.wire_count, 4);
  EXPECT_EQ(build.wire(4).tag, 999);
  EXPECT_EQ(build.wire(4).x1, 1.0F);
  EXPECT_EQ(build.wire(2).tag, 0);
  EXPECT_EQ(build.wire(3).tag, -4);

  std::int16_t tag = 7;
  for (const auto& [source, increment, want] : std::vector<std::array<int, 3>>{
           {998, 5, 999}, {0, 5, 0}, {-3, 50, -3}, {10, -15, -5}, {1, -32769, -32768}}) {
    ASSERT_FALSE(copied_tag(static_cast<std::int16_t>(source), increment, tag)) << source;
    EXPECT_EQ(tag, want) << source << " + " << increment;
  }
  const Refused refused = copied_tag(1, -32770, tag);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "a copy of tag 1 would get the tag -32769, below -32768");
}

// The copy transform grows by 32-bit sums: ten shifts of 0.1 add up to 1.0000001, where ten
// times 0.1 would be 1.
TEST(HandleGm, SumsTheCopyTransformInThirtyTwoBits) {
  Build build;
  add_wire(build, 1, {0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(gm(build, "GM 0 10 0 0 0 .1 0 0 1").error, "");
  float sum = 0.0F;
  for (int k = 0; k < 10; ++k) sum += 0.1F;
  ASSERT_NE(sum, 1.0F);
  EXPECT_EQ(build.wire(11).x1, sum);
}

// The turns work on 32-bit coordinates: each turn (about X, then Y, then Z) stores its result
// as 32-bit floats before the next takes it. Held in double across the turns, Y would come out
// as 1.0097154 instead.
TEST(HandleGm, StoresEachTurnInThirtyTwoBits) {
  Build build;
  add_wire(build, 1, {0.3, 0.7, 1.1}, {0, 0, 0});
  ASSERT_EQ(gm(build, "GM 0 0 31 47 59 0 0 0 1").error, "");
  EXPECT_EQ(build.wire(1).x1, 0.5676449F);
  EXPECT_EQ(build.wire(1).y1, 1.0097153F);
  EXPECT_EQ(build.wire(1).z1, 0.6695178F);
}

// Whole wires to the bit, both ends alike, as every build must give them: each end is turned
// on its own with the 32-bit rounding between the turns. The first case turns (0, 1, 0) by 90
// degrees about each axis: X then takes the double cosine of 90 degrees less its 32-bit
// rounding, -2.6718908e-24, which an end that skips a rounding makes 0.
struct ExactCase {
  std::string line;
  Point first;
  Point second;
  std::vector<std::array<float, 6>> entries;  // X1 Y1 Z1 X2 Y2 Z2 of entries 1, 2, ...
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.line; }

class GmExactEnds : public ::testing::TestWithParam<ExactCase> {};

TEST_P(GmExactEnds, ComeOutToTheBit) {
  const ExactCase& c = GetParam();
  SCOPED_TRACE(c.line);
  Build build;
  add_wire(build, 1, c.first, c.second);
  ASSERT_EQ(gm(build, c.line).error, "");
  ASSERT_EQ(build.table.wire_count, static_cast<int>(c.entries.size()));
  constexpr std::array<const char*, 6> kNames{"X1", "Y1", "Z1", "X2", "Y2", "Z2"};
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const Wire& w = build.wire(static_cast<int>(i) + 1);
    const std::array<float, 6> got{w.x1, w.y1, w.z1, w.x2, w.y2, w.z2};
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(c.entries[i][k]))
          << "entry " << i + 1 << " " << kNames[k] << ": " << got[k] << ", not " << c.entries[i][k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, GmExactEnds,
    ::testing::Values(
        ExactCase{"GM 0 0 90 90 90 0 0 0 1",
                  {0, 1, 0},
                  {0, 1, 0},
                  {{-2.6718908e-24F, 1.0F, 6.123234e-17F, -2.6718908e-24F, 1.0F, 6.123234e-17F}}},
        ExactCase{"GM 1 2 45 45 0 0 0 0 1",
                  {1, 0.25, 0.25},
                  {0, 1, 2},
                  {{1.0F, 0.25F, 0.25F, 0.0F, 1.0F, 2.0F},
                   {0.95710677F, 2.7755576e-17F, -0.4571068F, 1.4999999F, -0.70710677F, 1.4999999F},
                   {0.25F, -0.25F, -1.0F, 1.0F, -2.0F, 6.123234e-17F}}},
        ExactCase{"GM 1 0 30 -90 120 .5 .5 0 1",
                  {-1, 1, 0.5},
                  {1.5, 1.5, 0.25},
                  {{0.43301272F, -0.61602545F, -1.0F, -0.03349358F, -0.92403805F, 1.5F}}}));

TEST(HandleGm, UpdatesTheExtentFromMovedAndCopiedEntries) {
  Build build;
  add_wire(build, 1, {1, 0, 0}, {2, 0, 0});
  EXPECT_EQ(build.table.extent, 1.0F);
  ASSERT_EQ(gm(build, "GM 0 0 0 0 0 2 0 0 1").error, "");
  EXPECT_EQ(build.table.extent, 9.0F) << "moved to (3,0,0)";
  ASSERT_EQ(gm(build, "GM 0 1 0 0 0 0 4 0 1").error, "");
  EXPECT_EQ(build.table.extent, 25.0F) << "copied to (3,4,0)";
  build.context.next_structure_flag = true;
  ASSERT_EQ(gm(build, "GM 0 1 0 0 0 0 40 0 1").error, "");
  EXPECT_EQ(build.table.extent, 25.0F) << "after NX the extent stays";
}

TEST(HandleGm, DoesNothingOnAnEmptyTable) {
  Build build;
  ASSERT_EQ(gm(build, "GM 1 3 0 0 90 0 0 0 1").error, "");
  ASSERT_EQ(gm(build, "GM 1 0 0 0 90 0 0 0 1").error, "");
  EXPECT_EQ(build.table.wire_count, 0);
  EXPECT_EQ(build.table.extent, 0.0F);
}

struct RefusalCase {
  std::string name;
  std::vector<std::pair<Point, Point>> wires;  // tagged 5
  std::string line;
  std::string reason;
};

class GmRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GmRefusal, LeavesTheTableAsItWas) {
  const RefusalCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Build build;
  for (const auto& [first, second] : c.wires) add_wire(build, 5, first, second);
  geometry_test::expect_refused(build.context, c.line, c.reason);
  EXPECT_EQ(build.table.wire_count, static_cast<int>(c.wires.size()));
}

const std::vector<std::pair<Point, Point>> kOneWire{{{1, 0, 0}, {2, 0, 0}}};

INSTANTIATE_TEST_SUITE_P(
    Cards, GmRefusal,
    ::testing::Values(
        RefusalCase{"past the table", kOneWire, "GM 1 12000 0 0 0 1 0 0 1",
                    "the card would make 12001 wires, more than the wire table holds (12000)"},
        RefusalCase{"shifts summed past the float range", kOneWire, "GM 1 2 0 0 0 3E38 0 0 1",
                    "the card gives a wire end a coordinate that is infinite or not a number"},
        RefusalCase{"angles summed past the float range", kOneWire, "GM 1 2 0 0 3E38 0 0 0 1",
                    "the card gives a wire end a coordinate that is infinite or not a number"},
        RefusalCase{"a move past the float range",
                    {{{1, 0, 0}, {2, 0, 0}}, {{3E38, 3E38, 0}, {0, 0, 0}}},
                    "GM 1 0 0 0 45 0 0 0 1",
                    "the card gives a wire end a coordinate that is infinite or not a number"},
        RefusalCase{"a tag below the 16-bit range", kOneWire, "GM -99 400 0 0 0 0 0 1 1",
                    "a copy of tag 5 would get the tag -32863, below -32768"},
        RefusalCase{"NRPT out of range", kOneWire, "GM 1 40000 0 0 0 1 0 0 1",
                    "NRPT value 40000 does not fit a 16-bit integer"},
        RefusalCase{"F10 not finite", kOneWire, "GM 1 1 0 0 0 1 0 0 1 1 5 1E39",
                    "F10 value 1E39 is not a finite 32-bit float"}));

}  // namespace
}  // namespace geometry

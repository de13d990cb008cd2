#include <gtest/gtest.h>

#include <string>

#include "deck_test_support.h"
#include "geometry/gr.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Build;
using geometry_test::Outcome;

Outcome gr(const std::string& line) {
  Build build;
  return apply(build.context, line);
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(HandleGr, WritesTheSynthesisedGmCardColumnByColumn) {
  const Outcome outcome = gr("GR 1 4");
  EXPECT_EQ(outcome.error, "");
  std::string expected = "GM";
  expected += blanks(2) + "1";                                         // columns 3-5 of the GR card
  expected += blanks(4) + "3";                                         // NR - 1
  expected += blanks(8) + "0." + blanks(8) + "0.";                     // ROX, ROY
  expected += blanks(8) + "90";                                        // ROZ
  expected += blanks(8) + "0." + blanks(8) + "0." + blanks(8) + "0.";  // XS, YS, ZS
  expected += blanks(8) + "1.";                                        // F7
  EXPECT_EQ(outcome.redispatch, expected);
  EXPECT_EQ(outcome.redispatch.size(), 80U);
}

TEST(HandleGr, CopiesItsTagIncrementColumnsAsTheyStand) {
  Build build;
  EXPECT_EQ(apply(build.context, "GR-12    4").redispatch.substr(0, 10), "GM-12    3");
  EXPECT_EQ(apply(build.context, "GR 9     4").redispatch.substr(0, 10), "GM  9    3");
  EXPECT_EQ(apply(build.context, "GR +7 4").redispatch.substr(0, 10), "GM +7    3");
  EXPECT_EQ(apply(build.context, "GR").error,
            "I2 (NR) is 0: the angle between the copies, 360 / NR, has no value");
}

struct AngleCase {
  std::string nr;
  std::string copies;  // columns 6-10 of the synthesised card
  std::string angle;   // columns 31-40
};

class GrAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(GrAngle, IsWrittenWithAtMostSevenSignificantDigits) {
  const AngleCase& c = GetParam();
  const Outcome outcome = gr("GR 1 " + c.nr);
  ASSERT_EQ(outcome.error, "") << c.nr;
  ASSERT_EQ(outcome.redispatch.size(), 80U) << c.nr;
  EXPECT_EQ(outcome.redispatch.substr(5, 5), c.copies) << c.nr;
  EXPECT_EQ(outcome.redispatch.substr(30, 10), c.angle) << c.nr;
}

INSTANTIATE_TEST_SUITE_P(
    Nr, GrAngle,
    ::testing::Values(AngleCase{"7", "    6", "  51.42857"}, AngleCase{"11", "   10", "  32.72727"},
                      AngleCase{"16", "   15", "      22.5"}, AngleCase{"4", "    3", "        90"},
                      AngleCase{"3", "    2", "       120"}, AngleCase{"1", "    0", "       360"},
                      AngleCase{"2.5", "    1", "       180"},
                      // Below 1: no 0 before the point.
                      AngleCase{"1000", "  999", "       .36"},
                      AngleCase{"99999", "99998", "     .0036"},
                      // A negative NR turns the other way.
                      AngleCase{"-7", "   -8", " -51.42857"},
                      AngleCase{"-1000", "-1001", "      -.36"},
                      AngleCase{"1E5", "99999", "     .0036"}));

// An NR - 1 wider than its five columns is written whole; the angle of NR 1E9 rounds to 0.
TEST(HandleGr, WritesAWideCopyCountWhole) {
  EXPECT_EQ(gr("GR 1 1E9").redispatch, "GM  1999999999        0.        0.         0" +
                                           std::string("        0.        0.        0.        1."));
}

TEST(HandleGr, RefusesAnNrOfZeroOrBeyond32Bits) {
  const std::string zero = "I2 (NR) is 0: the angle between the copies, 360 / NR, has no value";
  Build build;
  ASSERT_EQ(apply(build.context, "GW 3 3 1 0 0 2 0 0 .01").error, "");
  geometry_test::expect_refused(build.context, "GR 1 0", zero);
  geometry_test::expect_refused(build.context, "GR 1 0.4", zero);
  geometry_test::expect_refused(build.context, "GR 1 3E9",
                                "I2 (NR) value 3E9 does not fit a 32-bit integer");
  geometry_test::expect_refused(build.context, "GR 1 1E6",
                                "the card would make 1000000 wires, more than the wire table "
                                "holds (12000)");
  EXPECT_EQ(gr("GR 1 0").redispatch, "");
}

// Through the deck reader: the synthesised card goes through the GM normaliser to GM.
TEST(ReadGr, MakesTurnedCopiesOfTheEntriesTaggedOneAndAbove) {
  deck_test::TempDeck deck(
      "CE\nGW 1 3 1 0 0 2 0 0 .01\nGW 0 3 0 0 0 0 0 1 .01\nGW 5 3 0 1 0 0 2 0 .01\nGR 10 4\nGE\n");
  deck_test::Reader reader(deck.path());
  const deck::StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(reader.table.wire_count, 3 + 3 * 2) << "the entry of tag 0 is not copied";
  EXPECT_EQ(reader.wire(2).tag, 0);
  const struct {
    int tag;
    geometry_test::Point first;
    geometry_test::Point second;
  } copies[] = {{11, {0, 1, 0}, {0, 2, 0}},   {15, {-1, 0, 0}, {-2, 0, 0}},
                {21, {-1, 0, 0}, {-2, 0, 0}}, {25, {0, -1, 0}, {0, -2, 0}},
                {31, {0, -1, 0}, {0, -2, 0}}, {35, {1, 0, 0}, {2, 0, 0}}};
  for (int k = 0; k < 6; ++k) {
    const Wire& copy = reader.wire(4 + k);
    EXPECT_EQ(copy.tag, copies[k].tag) << k;
    EXPECT_EQ(copy.segs, 3) << k;
    geometry_test::expect_ends_near(copy, copies[k].first, copies[k].second, 1e-6,
                                    "copy " + std::to_string(k));
  }
}

struct InPlaceCase {
  std::string gr;
  geometry_test::Point first;  // where the entry from (1,0,0) to (2,0,0) ends up
};

class ReadGrInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(ReadGrInPlace, TurnsTheEntriesWhenNrIsOneOrBelow) {
  deck_test::TempDeck deck("CE\nGW 1 3 1 0 0 2 0 0 .01\n" + GetParam().gr + "\nGE\n");
  deck_test::Reader reader(deck.path());
  const deck::StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(reader.table.wire_count, 1);
  EXPECT_EQ(reader.wire(1).tag, 1);
  const geometry_test::Point& p = GetParam().first;
  geometry_test::expect_ends_near(reader.wire(1), p, {2 * p.x, 2 * p.y, 2 * p.z}, 1e-6,
                                  GetParam().gr);
}

INSTANTIATE_TEST_SUITE_P(Cards, ReadGrInPlace,
                         ::testing::Values(InPlaceCase{"GR 1 1", {1, 0, 0}},
                                           InPlaceCase{"GR 1 -4", {0, -1, 0}},
                                           InPlaceCase{"GR 1 -2", {-1, 0, 0}}));

struct ReadErrorCase {
  std::string gr;
  geometry::RefusalKind kind;
  std::string message;
};

class ReadGrErrors : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadGrErrors, AreReportedAtTheGrCard) {
  deck_test::TempDeck deck("CE\nGW 1 3 1 0 0 2 0 0 .01\n" + GetParam().gr + "\nGE\n");
  deck_test::Reader reader(deck.path());
  const deck::StructureResult result = reader.read();
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, GetParam().kind);
  EXPECT_EQ(result.refusal->message, GetParam().message);
  EXPECT_EQ(result.refusal->card, "GR");
  EXPECT_EQ(result.refusal->line, 3);
  EXPECT_EQ(reader.table.wire_count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ReadGrErrors,
    ::testing::Values(
        ReadErrorCase{"GR 1 0", geometry::RefusalKind::kRefused,
                      "I2 (NR) is 0: the angle between the copies, 360 / NR, has no value"},
        // NR - 1 follows the three columns of the tag increment without a blank, so one of
        // five characters or more is read back with them as the ITGI field.
        ReadErrorCase{"GR 1 10001", geometry::RefusalKind::kOverLength,
                      "ITGI parameter on GM card longer than 3 characters."},
        ReadErrorCase{"GR 1 -9999", geometry::RefusalKind::kOverLength,
                      "ITGI parameter on GM card longer than 3 characters."},
        ReadErrorCase{"GR 1 3E9", geometry::RefusalKind::kRefused,
                      "I2 (NR) value 3E9 does not fit a 32-bit integer"},
        // Copies that cannot fit are refused before the synthesised card is written.
        ReadErrorCase{"GR 1 1E6", geometry::RefusalKind::kRefused,
                      "the card would make 1000000 wires, more than the wire table holds (12000)"},
        ReadErrorCase{"GR 1 32767", geometry::RefusalKind::kRefused,
                      "the card would make 32767 wires, more than the wire table holds (12000)"}));

TEST(ReadGr, RefusesCopiesPastTheTable) {
  deck_test::TempDeck deck("CE\nGW 1 3 1 0 0 2 0 0 .01\nGW 2 3 1 0 0 2 0 0 .01\nGR 1 6001\nGE\n");
  deck_test::Reader reader(deck.path());
  const deck::StructureResult result = reader.read();
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kRefused);
  EXPECT_EQ(result.refusal->message,
            "the card would make 12002 wires, more than the wire table holds (12000)");
  EXPECT_EQ(result.refusal->card, "GR");
  EXPECT_EQ(result.refusal->line, 4);
  EXPECT_EQ(reader.table.wire_count, 2);
}

}  // namespace
}  // namespace geometry

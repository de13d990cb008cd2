#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fieldtext/dialect_fields.h"

namespace fieldtext {
namespace {

Symbols deck_symbols() {
  Symbols symbols;
  symbols.define("h", "10", 10.0);
  symbols.define("n", "9", 9.0);
  symbols.define("half", "4.5", 4.5);
  return symbols;
}

// The rules of a GW card: RAD (field 9) may be a gauge; of an EX card: its segment (field 3)
// may be a percentage.
constexpr FieldRules kGwRules{std::uint32_t{1} << 8, 0};
constexpr FieldRules kExRules{0, std::uint32_t{1} << 2};

struct ReadCase {
  std::string card;
  std::array<std::int32_t, 2> integers;
  std::vector<double> reals;  // the first ones; the rest read 0
  bool dialect;
  std::vector<int> fractions;
};

class DialectFieldsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DialectFieldsTest, ReadsTheCard) {
  const ReadCase& c = GetParam();
  std::array<std::int32_t, 2> integers{-1, -1};
  std::array<double, 7> reals{};
  reals.fill(-1.0);
  DialectReading reading;
  ASSERT_TRUE(read_dialect_fields(c.card, integers, reals, deck_symbols(), kGwRules, reading))
      << c.card << ": " << reading.error;
  EXPECT_EQ(integers, c.integers) << c.card;
  for (std::size_t k = 0; k < reals.size(); ++k) {
    EXPECT_EQ(reals[k], k < c.reals.size() ? c.reals[k] : 0.0) << c.card << " real " << k + 1;
  }
  EXPECT_EQ(reading.dialect, c.dialect) << c.card;
  EXPECT_EQ(reading.fractions, c.fractions) << c.card;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectFieldsTest,
    ::testing::Values(
        // Plain cards read as before, their comment left out.
        ReadCase{"GW 1 5 0 0 -.5 0 0 .5 .001", {1, 5}, {0, 0, -0.5, 0, 0, 0.5, 0.001}, false, {}},
        ReadCase{"GW 1 9 0 0 0 0 0 5 .001 'driven element 2",
                 {1, 9},
                 {0, 0, 0, 0, 0, 5, .001},
                 false,
                 {}},
        ReadCase{"GW 1 9 0 0 0 ! 7 7", {1, 9}, {0, 0, 0}, false, {}},
        // Expressions in any field, separated by blanks, tabs or commas.
        ReadCase{"GW 1 n 0 0 -h/2 0 0 h/2 1mm", {1, 9}, {0, 0, -5, 0, 0, 5, 0.001}, true, {}},
        ReadCase{"GW,1,n,0,0,-h/2,0,0,h/2,#12",
                 {1, 9},
                 {0, 0, -5, 0, 0, 5, 0.0010262626942469739},
                 true,
                 {}},
        ReadCase{"GW\t1\tn\tMAX(1, h)\t0\t0", {1, 9}, {10}, true, {}},
        ReadCase{"GW 1 9 MOD(7,3) SQR( 4 ) 0 'at 45 degrees", {1, 9}, {1, 2}, true, {}},
        // Integer fields rounded, halves away from zero, and noted when not whole.
        ReadCase{"GW 1 half 0", {1, 5}, {0}, true, {2}},
        ReadCase{"GW -half n/2", {-5, 5}, {}, true, {1, 2}},
        ReadCase{"GW 1 9.0*1 0", {1, 9}, {0}, true, {}},
        // A point or an exponent in an integer field: the value, rounded.
        ReadCase{"GW 1. 9.5 0", {1, 10}, {0}, true, {2}},
        ReadCase{"GW 1 2E1 .5", {1, 20}, {0.5}, true, {}},
        ReadCase{"GW 1 n+0.4 0", {1, 9}, {0}, true, {1 + 1}}));

struct ErrorCase {
  std::string card;
  int field;
  std::string error;
};

class DialectFieldsErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DialectFieldsErrorTest, RefusesTheCard) {
  const ErrorCase& c = GetParam();
  std::array<std::int32_t, 4> integers{};
  std::array<double, 6> reals{};
  DialectReading reading;
  EXPECT_FALSE(read_dialect_fields(c.card, integers, reals, deck_symbols(), kExRules, reading))
      << c.card;
  EXPECT_EQ(reading.error_field, c.field) << c.card;
  EXPECT_EQ(reading.error, c.error) << c.card;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectFieldsErrorTest,
    ::testing::Values(
        ErrorCase{"EX 0 1 1 0 h2 0", 5, "h2 is not defined"},
        ErrorCase{"EX 0 1 1 0 (h/2 0", 5, "unbalanced parenthesis at \"(h/2\""},
        // A gauge only where a radius stands.
        ErrorCase{"EX 0 1 #12", 3, "a wire gauge (#12) stands only in a radius field"},
        ErrorCase{"EX 0 1 1 1e10*h", 4, "the value 1e+11 does not fit a 32-bit integer"},
        // A card without the dialect is refused as plain fields refuse it.
        ErrorCase{"EX 0;1;1 1", 0,
                  "the character ';' at column 5 is no part of a number in an integer field "
                  "(fields are separated by blanks, tabs or commas)"}));

TEST(DialectFields, APercentageIsMarkedAndGivesItsValue) {
  std::array<std::int32_t, 4> integers{};
  std::array<double, 6> reals{};
  DialectReading reading;
  ASSERT_TRUE(
      read_dialect_fields("EX 0 2 50% 0 1 0", integers, reals, deck_symbols(), kExRules, reading))
      << reading.error;
  EXPECT_EQ(integers, (std::array<std::int32_t, 4>{0, 2, 50, 0}));
  EXPECT_EQ(reading.percent, std::uint32_t{1} << 2);
  EXPECT_EQ(reals[0], 1.0);
  // Not where no segment stands.
  EXPECT_FALSE(
      read_dialect_fields("EX 0 2 5 50%", integers, reals, deck_symbols(), kExRules, reading));
  EXPECT_EQ(reading.error_field, 4);
}

TEST(DialectFields, TheGaugesAboveZero) {
  std::array<std::int32_t, 2> integers{};
  std::array<double, 7> reals{};
  DialectReading reading;
  ASSERT_TRUE(read_dialect_fields("GW 1 1 0 0 0 0 0 1 #0000", integers, reals, deck_symbols(),
                                  kGwRules, reading));
  EXPECT_EQ(reals[6], *awg_radius(-3));
  ASSERT_TRUE(read_dialect_fields("GW 1 1 0 0 0 0 0 1 #00", integers, reals, deck_symbols(),
                                  kGwRules, reading));
  EXPECT_EQ(reals[6], *awg_radius(-1));
  EXPECT_FALSE(read_dialect_fields("GW 1 1 0 0 0 0 0 1 #41", integers, reals, deck_symbols(),
                                   kGwRules, reading));
  EXPECT_EQ(reading.error, "#41 is no wire gauge (#0000 to #40)");
}

TEST(DialectFields, SplitsAtSeparatorsButNotInsideParentheses) {
  const auto fields = split_dialect_fields("GW 1,MAX(a, b) c\t-d 'x y");
  ASSERT_EQ(fields.size(), 4U);
  EXPECT_EQ(fields[0].text, "1");
  EXPECT_EQ(fields[0].column, 4U);
  EXPECT_EQ(fields[1].text, "MAX(a, b)");
  EXPECT_EQ(fields[1].column, 6U);
  EXPECT_EQ(fields[2].text, "c");
  EXPECT_EQ(fields[3].text, "-d");
}

TEST(DialectFields, CommentLines) {
  for (const char* line : {"' a comment", "! another", "# and one more", "   ' indented"}) {
    EXPECT_TRUE(is_comment_line(line)) << line;
  }
  for (const char* line : {"GW 1 1", "", "   ", "CM ' not this"}) {
    EXPECT_FALSE(is_comment_line(line)) << line;
  }
  EXPECT_EQ(without_comment("GW 1 2 'c"), "GW 1 2 ");
  EXPECT_EQ(without_comment("GW 1 2"), "GW 1 2");
}

TEST(DialectFields, HoldsDialect) {
  for (const char* field : {"h", "-h/2", "2.5mm", "#12", "50%", "1+2", "e", "2-3", "MAX(1,2)"}) {
    EXPECT_TRUE(holds_dialect(field)) << field;
  }
  for (const char* field : {"12", "-.5", "1.5E-3", "1D3", "1;2", "1.", "+3", ""}) {
    EXPECT_FALSE(holds_dialect(field)) << field;
  }
}

struct SyCase {
  std::string card;
  std::vector<std::pair<std::string, double>> defined;  // in order
};

class SyCardTest : public ::testing::TestWithParam<SyCase> {};

TEST_P(SyCardTest, DefinesEachNameInTurn) {
  const SyCase& c = GetParam();
  Symbols symbols;
  symbols.define("WL", "2", 2.0);
  std::string error;
  ASSERT_TRUE(define_symbols(c.card, symbols, error)) << c.card << ": " << error;
  ASSERT_EQ(symbols.definitions().size(), c.defined.size() + 1) << c.card;
  for (std::size_t k = 0; k < c.defined.size(); ++k) {
    EXPECT_EQ(symbols.definitions()[k + 1].name, c.defined[k].first) << c.card;
    EXPECT_EQ(symbols.definitions()[k + 1].value, c.defined[k].second) << c.card;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyCardTest,
    ::testing::Values(SyCase{"SY len=0.49*WL, h=12", {{"len", 0.98}, {"h", 12.0}}},
                      SyCase{"SY a = 1 , b = a*3 'the spacing", {{"a", 1.0}, {"b", 3.0}}},
                      SyCase{"SY WL=WL*2", {{"WL", 4.0}}},
                      SyCase{"SY m=MAX(1, 2), z=m", {{"m", 2.0}, {"z", 2.0}}},
                      SyCase{"SY L1=60.7uH,C1=37.8pF", {{"L1", 60.7 * 1e-6}, {"C1", 37.8 * 1e-12}}},
                      SyCase{"SY x=1,", {{"x", 1.0}}}));

struct SyErrorCase {
  std::string card;
  std::string error;
};

class SyCardErrorTest : public ::testing::TestWithParam<SyErrorCase> {};

TEST_P(SyCardErrorTest, RefusesWithTheReason) {
  const SyErrorCase& c = GetParam();
  Symbols symbols;
  std::string error;
  EXPECT_FALSE(define_symbols(c.card, symbols, error)) << c.card;
  EXPECT_EQ(error, c.error) << c.card;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyCardErrorTest,
    ::testing::Values(
        SyErrorCase{"SY a=1, b=c", "definition 2 (b): c is not defined"},
        SyErrorCase{"SY a=1/0", "definition 1 (a): division by zero"},
        SyErrorCase{"SY a", "\"a\" has no \"=\" (an SY card defines name=expression)"},
        SyErrorCase{"SY 1a=2",
                    "\"1a\" is no name (a letter, then letters, digits and _) in \"1a=2\""},
        SyErrorCase{"SY 'nothing", "the card defines nothing (an SY card defines name=expression)"},
        SyErrorCase{"SY a=", "definition 1 (a): the field is empty"}));

}  // namespace
}  // namespace fieldtext

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fieldtext/expression.h"

namespace fieldtext {
namespace {

// Names every case may use: the values of a small Yagi's symbols.
Symbols yagi_symbols() {
  Symbols symbols;
  symbols.define("h", "12", 12.0);
  symbols.define("WL", "300/f", 2.0);
  symbols.define("n_seg", "21", 21.0);
  return symbols;
}

struct ValueCase {
  std::string expression;
  double value;
};

class EvaluateTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvaluateTest, GivesTheValue) {
  const ValueCase& c = GetParam();
  const Evaluation e = evaluate(c.expression, yagi_symbols());
  ASSERT_TRUE(e.ok) << c.expression << ": " << e.error;
  EXPECT_EQ(e.value, c.value) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, EvaluateTest,
    ::testing::Values(
        // Numbers as number fields write them.
        ValueCase{"12", 12.0}, ValueCase{".5", 0.5}, ValueCase{"1.5E-3", 1.5e-3},
        ValueCase{"2e2", 200.0}, ValueCase{"1D3", 1000.0},
        // Precedence and associativity.
        ValueCase{"1+2*3", 7.0}, ValueCase{"(1+2)*3", 9.0}, ValueCase{"8/4/2", 1.0},
        ValueCase{"10-4-3", 3.0}, ValueCase{"2^3^2", 512.0}, ValueCase{"-2^2", -4.0},
        ValueCase{"2^-3", 0.125}, ValueCase{"(-2)^2", 4.0}, ValueCase{"2*-3", -6.0},
        ValueCase{"--3", 3.0}, ValueCase{"+4", 4.0}, ValueCase{"2*3^2", 18.0},
        ValueCase{"-h/2", -6.0}, ValueCase{" h / 2 + 1 ", 7.0},
        // Names in any case; a defined name hides a constant of that name.
        ValueCase{"H", 12.0}, ValueCase{"wl*0.25", 0.5}, ValueCase{"N_SEG", 21.0},
        ValueCase{"pi", 3.141592653589793},
        // Every function at a worked value (trigonometry in degrees).
        ValueCase{"SIN(30)", 0.49999999999999994}, ValueCase{"sin(90)", 1.0},
        ValueCase{"COS(60)", 0.50000000000000011}, ValueCase{"COS(0)", 1.0},
        ValueCase{"TAN(45)", 0.99999999999999989}, ValueCase{"ATN(1)", 45.0},
        ValueCase{"SQR(16)", 4.0}, ValueCase{"LOG(EXP(2))", 2.0}, ValueCase{"LOG(1)", 0.0},
        ValueCase{"LOG10(1000)", 3.0}, ValueCase{"EXP(0)", 1.0}, ValueCase{"ABS(-2.5)", 2.5},
        ValueCase{"SGN(-3)", -1.0}, ValueCase{"SGN(0)", 0.0}, ValueCase{"SGN(7)", 1.0},
        ValueCase{"INT(-2.5)", -3.0}, ValueCase{"INT(2.5)", 2.0}, ValueCase{"FIX(-2.5)", -2.0},
        ValueCase{"MOD(7,3)", 1.0}, ValueCase{"MOD(-7, 3)", -1.0}, ValueCase{"MOD(7.5,2)", 1.5},
        ValueCase{"MAX(2,h)", 12.0}, ValueCase{"MIN(2 , h)", 2.0},
        ValueCase{"MAX(MIN(1,2),SQR(9))", 3.0},
        // Units after a number and as names: the number times the unit.
        ValueCase{"2.5mm", 0.0025}, ValueCase{"2.5MM", 0.0025}, ValueCase{"10cm", 0.1},
        ValueCase{"12in", 12 * 0.0254}, ValueCase{"2ft", 2 * 0.3048},
        ValueCase{"378pF", 378 * 1e-12}, ValueCase{"60.7uH", 60.7 * 1e-6},
        ValueCase{"4.7nF", 4.7 * 1e-9}, ValueCase{"1uf", 1e-6}, ValueCase{"22nH", 22 * 1e-9},
        ValueCase{"3*in", 3 * 0.0254}, ValueCase{"1e-3mm", 1e-3 * 1e-3},
        // Wire gauges.
        ValueCase{"#12", 0.0010262626942469739}, ValueCase{"#14*2", 2 * 0.00081386331689575254}));

struct ErrorCase {
  std::string expression;
  std::string error;
};

class EvaluateErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EvaluateErrorTest, RefusesWithTheReason) {
  const ErrorCase& c = GetParam();
  const Evaluation e = evaluate(c.expression, yagi_symbols());
  EXPECT_FALSE(e.ok) << c.expression << " gave " << e.value;
  EXPECT_EQ(e.error, c.error) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EvaluateErrorTest,
    ::testing::Values(
        ErrorCase{"h2", "h2 is not defined"}, ErrorCase{"-h2/2", "h2 is not defined"},
        ErrorCase{"h/0", "division by zero"}, ErrorCase{"1/(h-12)", "division by zero"},
        ErrorCase{"0^-1", "division by zero"}, ErrorCase{"SQR(-3)", "SQR of -3"},
        ErrorCase{"LOG(0)", "LOG of 0"}, ErrorCase{"LOG10(-1)", "LOG10 of -1"},
        ErrorCase{"MOD(1,0)", "MOD by zero"},
        ErrorCase{"(h/2", "unbalanced parenthesis at \"(h/2\""},
        ErrorCase{"h/2)", "unbalanced parenthesis at \")\""},
        ErrorCase{"SIN(30", "unbalanced parenthesis at \"(30\""},
        ErrorCase{"h/", "a number or name is missing at the end of \"h/\""},
        ErrorCase{"*2", "a number or name is missing before \"*2\""},
        ErrorCase{"2 3", "unexpected \"3\" at \"3\""},
        ErrorCase{"2@3", "unexpected \"@\" at \"@3\""}, ErrorCase{"", "the field is empty"},
        ErrorCase{"FOO(1)", "FOO is no function"},
        ErrorCase{"SIN", "SIN is a function and needs its argument in parentheses"},
        ErrorCase{"MOD(1)", "MOD takes 2 arguments, not 1"},
        ErrorCase{"SIN(1,2)", "SIN takes 1 argument, not 2"},
        ErrorCase{"2.5m",
                  "\"m\" after \"2.5\" is no unit (the units are MM CM IN FT PF NF UF NH UH)"},
        ErrorCase{"(-8)^(1/3)",
                  "a negative number to a fractional power: -8 to the power 0.3333333333333333"},
        ErrorCase{"10^400", "the value is beyond the range of a double"},
        ErrorCase{"1e999", "the value is beyond the range of a double"},
        ErrorCase{"EXP(1000)", "the value is beyond the range of a double"},
        ErrorCase{"#41", "#41 is no wire gauge (#0000 to #40)"},
        ErrorCase{"#", "# is no wire gauge (#0000 to #40)"}));

// Random texts of the expression alphabet, from a fixed seed: each gives a finite value or a
// reason, never both and never neither (the sanitizer build watches the evaluation).
TEST(EvaluateRandom, AFiniteValueOrAReason) {
  constexpr std::string_view kAlphabet = "0123456789.+-*/^() ,#eEhHxSINCOSQRMAXmm%_";
  const Symbols symbols = yagi_symbols();
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525U + 1013904223U;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::uint32_t k = 0, n = 1 + next(12); k < n; ++k) {
      text += kAlphabet[next(static_cast<std::uint32_t>(kAlphabet.size()))];
    }
    const Evaluation e = evaluate(text, symbols);
    if (e.ok) {
      EXPECT_TRUE(std::isfinite(e.value)) << text;
      EXPECT_TRUE(e.error.empty()) << text;
    } else {
      EXPECT_FALSE(e.error.empty()) << text;
    }
  }
}

TEST(Symbols, ARedefinedNameTakesItsNewValueAndEveryDefinitionIsKept) {
  Symbols symbols;
  symbols.define("A", "2", 2.0);
  const Evaluation doubled = evaluate("A*2", symbols);
  ASSERT_TRUE(doubled.ok);
  symbols.define("a", "A*2", doubled.value);
  EXPECT_EQ(symbols.find("A"), 4.0);
  EXPECT_EQ(symbols.find("a"), 4.0);
  EXPECT_FALSE(symbols.find("b").has_value());
  ASSERT_EQ(symbols.definitions().size(), 2U);
  EXPECT_EQ(symbols.definitions()[1].name, "a");
  EXPECT_EQ(symbols.definitions()[1].expression, "A*2");
  EXPECT_EQ(symbols.definitions()[1].value, 4.0);
}

TEST(Symbols, ADefinedNameHidesTheConstant) {
  Symbols symbols;
  symbols.define("mm", "5", 5.0);
  EXPECT_EQ(evaluate("mm", symbols).value, 5.0);
  // A unit directly after a number stays the unit.
  EXPECT_EQ(evaluate("2mm", symbols).value, 0.002);
}

TEST(SymbolName, LetterThenLettersDigitsAndUnderscore) {
  EXPECT_TRUE(is_symbol_name("n_seg"));
  EXPECT_TRUE(is_symbol_name("Z1"));
  EXPECT_FALSE(is_symbol_name("1z"));
  EXPECT_FALSE(is_symbol_name("_a"));
  EXPECT_FALSE(is_symbol_name("a-b"));
  EXPECT_FALSE(is_symbol_name(""));
}

TEST(AwgRadius, HalfTheGaugeDiameter) {
  // 12 gauge is 2.0525 mm across, 14 gauge 1.6277 mm, 0000 gauge 11.684 mm.
  EXPECT_EQ(awg_radius(12), 0.0010262626942469739);
  EXPECT_EQ(awg_radius(14), 0.00081386331689575254);
  EXPECT_NEAR(*awg_radius(-3) * 2, 0.011684, 0.0000005);
  EXPECT_NEAR(*awg_radius(36) * 2, 0.000127, 1e-12);
  EXPECT_FALSE(awg_radius(41).has_value());
  EXPECT_FALSE(awg_radius(-4).has_value());
}

TEST(DoubleText, ShortestTextThatReadsBack) {
  EXPECT_EQ(double_text(0.001), "0.001");
  EXPECT_EQ(double_text(-2.5), "-2.5");
  EXPECT_EQ(double_text(12.0), "12");
  EXPECT_EQ(double_text(1e-5), "1e-05");
  EXPECT_EQ(double_text(-0.0), "0");
  EXPECT_EQ(double_text(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace fieldtext

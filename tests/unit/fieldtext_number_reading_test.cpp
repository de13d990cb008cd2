#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "fieldtext/number_reading.h"
#include "fieldtext/quick_number.h"

namespace fieldtext {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
  std::string text;
  double value;
};

class ReadNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsTheLeadingNumber) {
  const NumberCase& c = GetParam();
  const double value = read_number(c.text);
  EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumber,
    ::testing::Values(
        // Plain forms and signs; leading blanks are skipped.
        NumberCase{"5", 5.0}, NumberCase{"   -2.5", -2.5}, NumberCase{"+3", 3.0},
        NumberCase{".5", 0.5}, NumberCase{"5.", 5.0}, NumberCase{"-.5E-3", -0.0005},
        NumberCase{"0.1", 0.1}, NumberCase{"123.456", 123.456}, NumberCase{"-0", -0.0},
        // Exponent letters E, e, D, d with and without a sign.
        NumberCase{"1E3", 1000.0}, NumberCase{"1e3", 1000.0}, NumberCase{"1D3", 1000.0},
        NumberCase{"2.5d-2", 0.025}, NumberCase{"+4.5D+1", 45.0}, NumberCase{"2.5E+2", 250.0},
        // An exponent letter without digits is not part of the number.
        NumberCase{"1E", 1.0}, NumberCase{"7e+", 7.0}, NumberCase{"7D-x", 7.0},
        // Reading stops at the first character that does not fit.
        NumberCase{"12abc", 12.0}, NumberCase{"1.5.3", 1.5}, NumberCase{"1 2", 1.0},
        NumberCase{"3;4", 3.0}, NumberCase{"5\t", 5.0}, NumberCase{"--5", 0.0},
        // No digits reads 0; a tab is not a blank and is not skipped.
        NumberCase{"", 0.0}, NumberCase{"     ", 0.0}, NumberCase{"-", 0.0}, NumberCase{".", 0.0},
        NumberCase{"-.E5", 0.0}, NumberCase{"NaN", 0.0}, NumberCase{"inf", 0.0},
        NumberCase{"E5", 0.0}, NumberCase{"\t5", 0.0}, NumberCase{"0x10", 0.0},
        // Out of the double's range: overflow is an infinity, underflow a signed zero, told
        // apart by the place of the leading digit, not by the exponent's sign alone.
        NumberCase{"1E400", kInf}, NumberCase{"-1D400", -kInf}, NumberCase{"1E-400", 0.0},
        NumberCase{"-1E-400", -0.0}, NumberCase{"0E99999", 0.0},
        NumberCase{"1E99999999999999999999999", kInf},
        NumberCase{"1E-99999999999999999999999", 0.0},
        NumberCase{"0.00000000000000000001E400", kInf},
        NumberCase{"100000000000000000000E-420", 0.0},
        NumberCase{"1.7976931348623157E308", std::numeric_limits<double>::max()},
        // A token longer than any field, with a '+' that forces the rewritten copy.
        NumberCase{"+" + std::string(100, '0') + "1.25", 1.25},
        NumberCase{"+" + std::string(400, '9'), kInf}));

TEST(ReadNumberFloat, RoundsOnceToTheNearestFloat) {
  // Just above the halfway point between 1 and the next float: through a double it would land
  // exactly on the halfway point and round down to 1.
  EXPECT_EQ(read_number_float("1.0000000596046448"), std::nextafter(1.0F, 2.0F));
  EXPECT_EQ(read_number_float("0.1"), 0.1F);
  EXPECT_EQ(read_number_float("3.4028235E38"), std::numeric_limits<float>::max());
  EXPECT_EQ(read_number_float("3.4028236E38"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(read_number_float("-1E39"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(read_number_float("1.4E-45"), std::numeric_limits<float>::denorm_min());
  const float tiny = read_number_float("-1E-50");
  EXPECT_EQ(tiny, 0.0F);
  EXPECT_TRUE(std::signbit(tiny));
}

// Random field texts of up to a dozen characters, read against std::from_chars as the oracle:
// every path (short digits, long mantissas, exponents, D exponents, '+' signs) must round the
// same way as a correct conversion of the same number.
TEST(ReadNumberFloat, AgreesWithACorrectConversionOnRandomFieldTexts) {
  std::mt19937 random(20240229);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string digits = "0123456789";
  for (int round = 0; round < 200000; ++round) {
    std::string text(static_cast<std::size_t>(pick(0, 3)), ' ');
    std::string oracle;  // the same number in the form from_chars reads
    if (const int sign = pick(0, 2); sign > 0) {
      text += sign == 1 ? '-' : '+';
      if (sign == 1) oracle += '-';
    }
    std::string mantissa(static_cast<std::size_t>(pick(0, 9)), '0');
    for (char& c : mantissa) c = digits[static_cast<std::size_t>(pick(0, 9))];
    if (pick(0, 3) > 0) {
      // Inserted as a character: g++ 12 at -O3 takes inserting a string literal into a string
      // for an overlapping copy (a false -Wrestrict).
      mantissa.insert(mantissa.begin() + pick(0, static_cast<int>(mantissa.size())), '.');
    }
    text += mantissa;
    oracle += mantissa;
    if (pick(0, 2) == 0) {
      const std::string exponent = std::to_string(pick(-60, 60));
      text += "EeDd"[pick(0, 3)] + exponent;
      oracle += "e" + exponent;
    }
    // Something after the number that is no part of it, as a card may hold.
    if (pick(0, 3) == 0) text += "x/: ,;"[pick(0, 5)];
    const bool has_digits = mantissa.find_first_of(digits) != std::string::npos;
    float expected = 0.0F;
    double expected_double = 0.0;
    if (has_digits) {
      const char* first = oracle.data();
      const char* last = first + oracle.size();
      const auto result = std::from_chars(first, last, expected);
      const auto result_double = std::from_chars(first, last, expected_double);
      if (result.ec != std::errc{} || result_double.ec != std::errc{}) continue;
    }
    ASSERT_EQ(read_number_float(text), expected) << '"' << text << '"';
    ASSERT_EQ(read_number(text), expected_double) << '"' << text << '"';
  }
}

// Integer fields, against the rule written out: the number read, rounded to the nearest whole
// number with halves to the even one, refused outside the range. Texts of every shape an
// integer field takes, whole numbers of every length above all.
TEST(ReadIntegerValue, AgreesWithTheRoundedNumberOnRandomFieldTexts) {
  std::mt19937 random(20260101);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string characters = "0123456789+-. eEx";
  const auto rounded = [](std::string_view text) -> std::optional<std::int64_t> {
    const double value = read_number(text);
    if (!std::isfinite(value)) return std::nullopt;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<std::int64_t>(whole);
  };
  for (int round = 0; round < 100000; ++round) {
    std::string text(static_cast<std::size_t>(pick(0, 2)), ' ');
    if (pick(0, 1) == 0) text += "+-"[pick(0, 1)];
    const int length = pick(0, 12);
    for (int i = 0; i < length; ++i) {
      text += pick(0, 3) > 0 ? static_cast<char>('0' + pick(0, 9))
                             : characters[static_cast<std::size_t>(
                                   pick(0, static_cast<int>(characters.size()) - 1))];
    }
    const auto expected = rounded(text);
    const auto in_range = [&](auto low, auto high) -> std::optional<std::int64_t> {
      if (!expected || *expected < low || *expected > high) return std::nullopt;
      return expected;
    };
    const auto short_value = read_integer_value<std::int16_t>(text);
    const auto long_value = read_integer_value<std::int32_t>(text);
    ASSERT_EQ(short_value.has_value() ? std::optional<std::int64_t>(*short_value) : std::nullopt,
              in_range(-32768, 32767))
        << '"' << text << '"';
    ASSERT_EQ(long_value.has_value() ? std::optional<std::int64_t>(*long_value) : std::nullopt,
              in_range(-2147483648LL, 2147483647LL))
        << '"' << text << '"';
  }
}

struct LengthCase {
  std::string text;
  std::size_t length;
};

class NumberLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(NumberLength, CountsTheBlanksAndTheNumberThatIsRead) {
  EXPECT_EQ(number_length(GetParam().text), GetParam().length) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberLength,
    ::testing::Values(LengthCase{"5", 1}, LengthCase{"  -2.5", 6}, LengthCase{"+4.5D+1", 7},
                      LengthCase{"-5.09000E-01", 12}, LengthCase{".5", 2}, LengthCase{"5.", 2},
                      // Reading stops before what does not fit; an exponent letter without
                      // digits is not part of the number.
                      LengthCase{"12abc", 2}, LengthCase{"1E", 1}, LengthCase{"7e+", 1},
                      LengthCase{"5.00000E-01m", 11}, LengthCase{"1.5.3", 3}, LengthCase{"5\t", 1},
                      // No number: no digit before the first character that does not fit.
                      LengthCase{"", 0}, LengthCase{"   ", 0}, LengthCase{"-", 0},
                      LengthCase{".", 0}, LengthCase{"-.E5", 0}, LengthCase{"ABC", 0},
                      LengthCase{"\t5", 0}));

struct IntegerCase {
  std::string text;
  std::optional<std::int16_t> value;
};

class ReadInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadInteger, RoundsHalvesToEvenInto16Bits) {
  EXPECT_EQ(read_integer_value(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInteger,
    ::testing::Values(IntegerCase{"2.5", 2}, IntegerCase{"3.5", 4}, IntegerCase{"-2.5", -2},
                      IntegerCase{"-3.5", -4}, IntegerCase{"0.5", 0}, IntegerCase{"1.5", 2},
                      IntegerCase{"2.4999", 2}, IntegerCase{"2.5001", 3}, IntegerCase{"-0.4", 0},
                      IntegerCase{"    7", 7}, IntegerCase{"1E4", 10000}, IntegerCase{"1D2", 100},
                      IntegerCase{"", 0}, IntegerCase{"NaN", 0},
                      // The 16-bit range, at and past its ends: a refusal, never a wrap.
                      IntegerCase{"32767", 32767}, IntegerCase{"32767.4", 32767},
                      IntegerCase{"32767.5", std::nullopt}, IntegerCase{"32768", std::nullopt},
                      IntegerCase{"-32768", -32768}, IntegerCase{"-32768.5", -32768},
                      IntegerCase{"-32768.6", std::nullopt}, IntegerCase{"-32769", std::nullopt},
                      IntegerCase{"40000", std::nullopt}, IntegerCase{"65536", std::nullopt},
                      IntegerCase{"1E99", std::nullopt}, IntegerCase{"-1E400", std::nullopt}));

struct Integer32Case {
  std::string text;
  std::optional<std::int32_t> value;
};

class ReadInteger32 : public ::testing::TestWithParam<Integer32Case> {};

TEST_P(ReadInteger32, RoundsHalvesToEvenInto32Bits) {
  EXPECT_EQ(read_integer_value<std::int32_t>(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInteger32,
    ::testing::Values(Integer32Case{"2.5", 2}, Integer32Case{"-3.5", -4}, Integer32Case{"", 0},
                      Integer32Case{"99999", 99999}, Integer32Case{"-9999", -9999},
                      Integer32Case{"1E9", 1000000000}, Integer32Case{"2147483647.4", 2147483647},
                      Integer32Case{"2147483647.5", std::nullopt},
                      Integer32Case{"-2147483648.5", -2147483647 - 1},
                      Integer32Case{"-3E9", std::nullopt}, Integer32Case{"1E99", std::nullopt}));

struct RealCase {
  std::string text;
  std::optional<float> value;
};

class ReadReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadReal, AcceptsOnlyFiniteFloats) {
  EXPECT_EQ(read_real_value(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReal,
    ::testing::Values(RealCase{"1.5", 1.5F}, RealCase{"  -0.001", -0.001F},
                      RealCase{"1.2345E-10", 1.2345E-10F}, RealCase{"", 0.0F},
                      RealCase{"NaN", 0.0F}, RealCase{"1E-99", 0.0F},
                      RealCase{"3.4028235E38", std::numeric_limits<float>::max()},
                      RealCase{"1E99", std::nullopt}, RealCase{"-1E99", std::nullopt},
                      RealCase{"3.5E38", std::nullopt}, RealCase{"1D39", std::nullopt}));

// Four characters read at once are four digits exactly when each is one, whatever the others
// are: every word of the characters around the digits ('/' and ':' are their neighbours, and
// the bytes whose high or low half alone looks like a digit's).
TEST(FourDigits, ReadsFourDigitsAndNothingElse) {
  const std::string bytes =
      std::string("0123456789/: .+-eEdD", 20) +
      std::string("\0\x30\x3A\x3F\x40\x20\x80\xB5\xF9\xFF\x29\x1F\x39\x06\x36", 15);
  for (const char a : bytes) {
    for (const char b : bytes) {
      for (const char c : bytes) {
        for (const char d : bytes) {
          const std::array<char, 4> text{a, b, c, d};
          std::uint32_t expected = 0;
          bool all_digits = true;
          for (const char x : text) {
            all_digits = all_digits && x >= '0' && x <= '9';
            expected = expected * 10 + static_cast<std::uint32_t>(x - '0');
          }
          ASSERT_EQ(quick_detail::four_digits(text.data()),
                    all_digits ? expected : quick_detail::kNotFourDigits)
              << std::string(text.data(), 4);
        }
      }
    }
  }
}

TEST(FixedField, TakesColumnsCountedFromOneAndPadsShortCards) {
  EXPECT_EQ(fixed_field("GW  1    5", 3, 3), "  1");
  EXPECT_EQ(fixed_field("GW  1    5", 6, 5), "    5");
  EXPECT_EQ(fixed_field("GW  1  ", 6, 5), "  ");
  EXPECT_EQ(fixed_field("GW  1", 11, 10), "");
  EXPECT_EQ(fixed_field("GW", 0, 2), "");
}

}  // namespace
}  // namespace fieldtext

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace fieldtext {
namespace {

struct RealCase {
  float value;
  std::string text;
};

class ShortestRealText : public ::testing::TestWithParam<RealCase> {};

TEST_P(ShortestRealText, IsTheShortestFormOfTheValue) {
  EXPECT_EQ(shortest_real_text(GetParam().value).view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShortestRealText,
    ::testing::Values(
        // No 0 before the point, no '+', no padded exponent.
        RealCase{0.0F, "0"}, RealCase{-0.0F, "-0"}, RealCase{-0.509F, "-.509"},
        RealCase{1.23456E-5F, "1.23456E-5"}, RealCase{0.005F, ".005"}, RealCase{12.5F, "12.5"},
        RealCase{-30.0F, "-30"}, RealCase{1.004F, "1.004"}, RealCase{0.333333F, ".333333"},
        // The plain form wins a tie (".005" against "5E-3", "100" against "1E2").
        RealCase{100.0F, "100"}, RealCase{1E-5F, "1E-5"}, RealCase{1E10F, "1E10"},
        // Digits before the point when that spares a character of the exponent or the point.
        RealCase{1.5E10F, "15E9"}, RealCase{1.2E-10F, "12E-11"},
        RealCase{std::numeric_limits<float>::max(), "34028235E31"},
        RealCase{std::numeric_limits<float>::denorm_min(), "1E-45"},
        // The fewest digits that read back: 123456789 is stored as 123456792.
        RealCase{123456789.0F, "123456790"}, RealCase{1.234567E-5F, "1.234567E-5"}));

struct IntegerCase {
  std::int16_t value;
  std::string text;
};

class ShortestIntegerText : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ShortestIntegerText, IsTheShortestFormOfTheValue) {
  EXPECT_EQ(shortest_integer_text(GetParam().value).view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ShortestIntegerText,
                         ::testing::Values(IntegerCase{0, "0"}, IntegerCase{25, "25"},
                                           IntegerCase{-25, "-25"}, IntegerCase{2500, "2500"},
                                           IntegerCase{10000, "1E4"}, IntegerCase{-10000, "-1E4"},
                                           IntegerCase{32767, "32767"},
                                           IntegerCase{-32768, "-32768"}));

TEST(ShortestIntegerText, EverySixteenBitValueReadsBackAsAnIntegerField) {
  for (int v = std::numeric_limits<std::int16_t>::min();
       v <= std::numeric_limits<std::int16_t>::max(); ++v) {
    const auto value = static_cast<std::int16_t>(v);
    const FieldText text = shortest_integer_text(value);
    ASSERT_EQ(read_integer_value(text.view()), value) << text.view();
    ASSERT_LE(text.size, std::to_string(v).size()) << text.view();
  }
}

// The form promised: a number and nothing else, no 0 before a point, no '+', no exponent that
// begins with 0.
void expect_unpadded(std::string_view text) {
  EXPECT_EQ(number_length(text), text.size()) << text;
  EXPECT_EQ(text.find('+'), std::string_view::npos) << text;
  const std::string_view unsigned_text = text.substr(text.front() == '-' ? 1 : 0);
  EXPECT_NE(unsigned_text.substr(0, 2), "0.") << text;
  const auto e = text.find('E');
  if (e != std::string_view::npos) {
    const std::string_view exponent = text.substr(e + 1);
    EXPECT_NE(exponent.front() == '-' ? exponent[1] : exponent.front(), '0') << text;
  }
}

// The count of significant digits in the text.
int significant_digits(std::string_view text) {
  const std::string_view mantissa = text.substr(0, text.find('E'));
  std::string digits;
  for (const char c : mantissa) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const auto last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

// Random finite floats over the whole range: the text reads back to the same float (its sign
// included), in the promised form, and one significant digit fewer, correctly rounded, would
// read back to another float.
TEST(ShortestRealText, ReadsBackToTheSameFloatWithTheFewestDigits) {
  std::mt19937 random(20240917);
  std::uniform_int_distribution<std::uint32_t> bits;
  int checked = 0;
  while (checked < 100000) {
    const auto value = std::bit_cast<float>(bits(random));
    if (!std::isfinite(value)) continue;
    ++checked;
    const FieldText text = shortest_real_text(value);
    const auto read = read_real_value(text.view());
    ASSERT_TRUE(read) << text.view();
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(value))
        << text.view();
    expect_unpadded(text.view());
    const int digits = significant_digits(text.view());
    if (digits > 1) {
      std::array<char, 64> fewer{};
      const auto end = std::to_chars(fewer.data(), fewer.data() + fewer.size(), value,
                                     std::chars_format::scientific, digits - 2)
                           .ptr;
      const std::string_view fewer_text(fewer.data(), static_cast<std::size_t>(end - fewer.data()));
      ASSERT_NE(read_number_float(fewer_text), value) << text.view() << " vs " << fewer_text;
    }
  }
}

}  // namespace
}  // namespace fieldtext

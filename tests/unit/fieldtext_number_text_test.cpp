#include <gtest/gtest.h>

#include <array>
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

// The text found from the field is the text found from its value, on random fields of the
// forms decks write, up to eight digits (so that some have too many).
TEST(ShortestTextOfField, IsTheShortestTextOfTheValue) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> count(0, 8);
  std::uniform_int_distribution<int> exponent(-45, 40);
  for (int n = 0; n < 300000; ++n) {
    std::string field;
    if (n % 3 == 0) field += n % 2 == 0 ? '-' : '+';
    for (int k = count(random) % 5; k > 0; --k) field += static_cast<char>('0' + digit(random));
    if (n % 4 != 0) field += '.';
    for (int k = count(random); k > 0; --k) field += static_cast<char>('0' + digit(random));
    if (n % 2 == 1) {
      field += "EeDd"[n % 4];
      field.append(std::to_string(exponent(random)));
    }
    if (number_length(field) != field.size()) continue;
    const float value = read_number_float(field);
    FieldText found;
    if (!shortest_text_of_field(field, value, found)) continue;
    ASSERT_TRUE(std::isnormal(value)) << field;
    ASSERT_EQ(found.view(), shortest_real_text(value).view()) << field;
  }
  // Too many digits, zeros, values beyond the normal floats: left to the value.
  FieldText text;
  for (const char* field : {"1.234567", "0.0000", "-0", "1E-40", "1E39", "123.4567E2"}) {
    EXPECT_FALSE(shortest_text_of_field(field, read_number_float(field), text)) << field;
  }
  const auto of_field = [](std::string_view field, float value) {
    FieldText out;
    return shortest_text_of_field(field, value, out) ? std::string(out.view()) : "(none)";
  };
  EXPECT_EQ(of_field("-4.61500E-01", -0.4615F), "-.4615");
  EXPECT_EQ(of_field("0012.5000", 12.5F), "12.5");
  EXPECT_EQ(of_field("1.00000D+04", 1e4F), "1E4");
}

// Every layout of std::to_chars' digits, the shortest kept: the plain form, then one digit before
// the point, then the most digits before it down to two, then none, the first of a length winning.
std::string every_layout_tried(float value) {
  std::array<char, 64> text{};
  const char* const end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
          .ptr;
  const std::string scientific(static_cast<const char*>(text.data()), end);
  const bool negative = scientific.front() == '-';
  const auto e = scientific.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  const int x = std::stoi(scientific.substr(e + 1));
  const int n = static_cast<int>(digits.size());
  // Appended piece by piece: g++ 12 warns falsely about a literal added to a string.
  std::string best;
  if (x >= n - 1) {
    const int zeros = x - n + 1;
    best.append(digits).append(static_cast<std::size_t>(zeros), '0');
  } else if (x >= 0) {
    const int before_point = x + 1;
    const auto point = static_cast<std::size_t>(before_point);
    best.append(digits, 0, point).append(1, '.').append(digits, point);
  } else {
    best.append(1, '.').append(static_cast<std::size_t>(-x - 1), '0').append(digits);
  }
  const auto consider = [&](int before) {
    const auto b = static_cast<std::size_t>(before);
    std::string form(digits, 0, b);
    if (before < n) form.append(1, '.').append(digits, b);
    form.append(1, 'E').append(std::to_string(x - before + 1));
    if (form.size() < best.size()) best = form;
  };
  consider(1);
  for (int before = n; before >= 2; --before) consider(before);
  consider(0);
  if (negative) best.insert(0, 1, '-');
  return best;
}

// The texts over a spread of every bit pattern and around the values decks hold most.
TEST(ShortestRealText, IsTheShortestLayoutOfTheFewestDigits) {
  const auto check = [](std::uint64_t first, std::uint64_t last, std::uint64_t step) {
    for (std::uint64_t bits = first; bits <= last; bits += step) {
      const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      if (!std::isfinite(value)) continue;
      ASSERT_EQ(std::string(shortest_real_text(value).view()), every_layout_tried(value)) << bits;
    }
  };
  check(0, 0xFFFFFFFFU, 4093);
  for (const float around : {1e-5F, 0.001F, 0.0547F, 0.4615F, 1.0F, 9.99999F, 12345.0F, 1e6F}) {
    const auto bits = std::bit_cast<std::uint32_t>(around);
    check(bits - 3000, bits + 3000, 1);
    check((bits | 0x80000000U) - 3000, (bits | 0x80000000U) + 3000, 1);
  }
}

}  // namespace
}  // namespace fieldtext

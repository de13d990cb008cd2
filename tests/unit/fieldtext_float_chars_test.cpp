// The float text is std::to_chars's, character for character: on a sample spread over every bit
// pattern, on the values decks are made of, and (run by hand, a few minutes) on every float.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fieldtext/float_chars.h"

namespace fieldtext {
namespace {

std::string ours(float value) {
  std::array<char, kFloatCharsRoom> text{};
  return {text.data(), float_chars(text.data(), value)};
}

std::string standard(float value) {
  std::array<char, 64> text{};
  return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// The bit patterns from `first` on in steps of `step` that differ; at most `report` of them.
std::vector<std::uint32_t> differing(std::uint64_t first, std::uint64_t last, std::uint64_t step) {
  std::vector<std::uint32_t> bad;
  for (std::uint64_t bits = first; bits <= last && bad.size() < 10; bits += step) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isnan(value) && ours(value) != standard(value)) {
      bad.push_back(static_cast<std::uint32_t>(bits));
    }
  }
  return bad;
}

TEST(FloatChars, WritesWhatToCharsWrites) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0F, "0"},
      {-0.0F, "-0"},
      {1.0F, "1"},
      {0.1F, "0.1"},
      {-3.25F, "-3.25"},
      {0.0125F, "0.0125"},
      {5.3F, "5.3"},
      {1e7F, "1e+07"},
      {1.5e7F, "1.5e+07"},
      {123456.0F, "123456"},
      {16777215.0F, "16777215"},
      {1e-5F, "1e-05"},
      {0.0001F, "1e-04"},
      {0.001F, "0.001"},
      {2.5e-11F, "2.5e-11"},
      {1e10F, "1e+10"},
      {3.4028235e38F, "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ours(c.value), c.text) << c.text;
    EXPECT_EQ(standard(c.value), c.text) << c.text;
  }
}

TEST(FloatChars, AgreesWithToCharsOnASpreadOfBitPatterns) {
  EXPECT_EQ(differing(0, 0xFFFFFFFFU, 4099), std::vector<std::uint32_t>{});
  // Around every power of two, where the gap below is half the gap above.
  for (std::uint32_t exponent = 1; exponent < 255; ++exponent) {
    const std::uint64_t power = std::uint64_t{exponent} << 23U;
    EXPECT_EQ(differing(power - 16, power + 16, 1), std::vector<std::uint32_t>{}) << exponent;
  }
}

TEST(FloatChars, AgreesWithToCharsOnTheNumbersDecksHold) {
  // Every decimal of up to five digits with its point in each place, both signs.
  std::vector<std::string> bad;
  for (int digits = 0; digits < 100000 && bad.size() < 10; ++digits) {
    for (int places = 0; places <= 8; ++places) {
      for (const float sign : {1.0F, -1.0F}) {
        const std::string text = std::to_string(digits) + "e-" + std::to_string(places);
        float value = 0.0F;
        std::from_chars(text.data(), text.data() + text.size(), value);
        value *= sign;
        if (ours(value) != standard(value)) bad.push_back(text);
      }
    }
  }
  EXPECT_EQ(bad, std::vector<std::string>{});
}

// The memory of recent texts gives every value's own text, repeated or not, whatever it held
// before (values that share an entry, -0 beside 0, a value again after its entry was taken).
TEST(FloatChars, RecentTextsAreTheTextsOfTheValues) {
  std::mt19937 random(7);
  std::vector<float> values{0.0F, -0.0F, 1.0F, 0.1F, -3.25F, 1e-40F, 3.4028235e38F};
  for (int i = 0; i < 5000; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    values.push_back(static_cast<float>(random() % 2000) / 100.0F);
  }
  RecentFloatTexts recent;
  for (int pass = 0; pass < 3; ++pass) {
    for (const float value : values) {
      if (std::isnan(value)) continue;
      std::array<char, kFloatCharsRoom> text{};
      const std::string got(text.data(), recent.write(text.data(), value));
      ASSERT_EQ(got, standard(value)) << std::bit_cast<std::uint32_t>(value);
    }
  }
}

// Every 16-bit integer, as std::to_chars writes it, and nothing written past the room.
TEST(FloatChars, ShortCharsWritesWhatToCharsWritesForEveryShort) {
  for (std::int32_t value = std::numeric_limits<std::int16_t>::min();
       value <= std::numeric_limits<std::int16_t>::max(); ++value) {
    std::array<char, kShortCharsRoom + 4> text{};
    text.fill('#');
    char* const end = short_chars(text.data(), static_cast<std::int16_t>(value));
    std::array<char, 16> expected{};
    char* const expected_end =
        std::to_chars(expected.data(), expected.data() + expected.size(), value).ptr;
    ASSERT_EQ(std::string(text.data(), end), std::string(expected.data(), expected_end)) << value;
    for (std::size_t i = kShortCharsRoom; i < text.size(); ++i) ASSERT_EQ(text[i], '#') << value;
  }
}

// The digits and exponent of std::to_chars' scientific form, "d.ddde+XX", where shortest_digits
// finds any (and, with `must_find`, it must); the bit patterns where they differ.
std::vector<std::uint32_t> differing_digits(std::uint64_t first, std::uint64_t last,
                                            std::uint64_t step, bool must_find = false) {
  std::vector<std::uint32_t> bad;
  for (std::uint64_t bits = first; bits <= last && bad.size() < 10; bits += step) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    std::uint32_t digits = 0;
    int k = 0;
    if (!shortest_digits(value, digits, k)) {
      if (must_find) bad.push_back(static_cast<std::uint32_t>(bits));
      continue;
    }
    std::array<char, 64> text{};
    const char* const end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
            .ptr;
    std::string expected;
    const char* p = text.data();
    if (*p == '-') ++p;
    for (; *p != 'e'; ++p) {
      if (*p != '.') expected += *p;
    }
    const int exponent = std::stoi(std::string(p + 1, end));
    const std::string found = std::to_string(digits);
    if (found != expected || static_cast<int>(found.size()) - 1 - k != exponent) {
      bad.push_back(static_cast<std::uint32_t>(bits));
    }
  }
  return bad;
}

TEST(FloatChars, ShortestDigitsAreThoseOfToCharsScientificForm) {
  // A spread over every bit pattern, and the values around those decks hold most.
  EXPECT_EQ(differing_digits(0, 0xFFFFFFFFU, 4093), std::vector<std::uint32_t>{});
  for (const float around : {1e-5F, 0.001F, 0.4615F, 1.0F, 9.99999F, 100000.0F, 999999.0F}) {
    const auto bits = std::bit_cast<std::uint32_t>(around);
    EXPECT_EQ(differing_digits(bits - 5000, bits + 5000, 1, true), std::vector<std::uint32_t>{})
        << around;
  }
}

// Every float: --gtest_also_run_disabled_tests --gtest_filter=FloatChars.DISABLED_*
TEST(FloatChars, DISABLED_AgreesWithToCharsOnEveryFloat) {
  const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::vector<std::uint32_t>> bad(workers);
  std::vector<std::thread> threads;
  const std::uint64_t slice = (std::uint64_t{1} << 32U) / workers + 1;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      const std::uint64_t first = w * slice;
      const std::uint64_t last = std::min<std::uint64_t>(first + slice - 1, 0xFFFFFFFFU);
      bad[w] = differing(first, last, 1);
      const auto digits = differing_digits(first, last, 1);
      bad[w].insert(bad[w].end(), digits.begin(), digits.end());
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& found : bad) EXPECT_EQ(found, std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace fieldtext

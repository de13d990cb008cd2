// The one-pass reading of a NEC-2 card of plain numbers: where it reads a card, the values and
// the reading are those of read_dialect_fields, bit for bit; any other card it leaves to that.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "deck/nec2_fields.h"
#include "fieldtext/dialect_fields.h"
#include "fieldtext/expression.h"

namespace deck {
namespace {

struct Fields {
  bool read = false;
  std::vector<std::int32_t> integers;
  std::vector<std::uint64_t> reals;  // in 64 bits
  bool dialect = true;
  std::uint32_t percent = 1;
  std::size_t fractions = 1;
  std::string error = "(not cleared)";
};

// The card read with `integer_count` integer and `real_count` real fields, each reading starting
// from what a card of the other kind left, as the reader's reading does.
template <typename Read>
Fields read_with(const std::string& card, std::size_t integer_count, std::size_t real_count,
                 Read read) {
  std::vector<std::int32_t> integers(integer_count, 77);
  std::vector<double> reals(real_count, 77.0);
  fieldtext::DialectReading reading;
  reading.dialect = true;
  reading.percent = 1;
  reading.fractions = {1};
  reading.error = "(not cleared)";
  Fields f;
  f.read = read(card, integers, reals, reading);
  f.integers = integers;
  for (const double v : reals) f.reals.push_back(std::bit_cast<std::uint64_t>(v));
  f.dialect = reading.dialect;
  f.percent = reading.percent;
  f.fractions = reading.fractions.size();
  f.error = reading.error;
  return f;
}

Fields plain(const std::string& card, std::size_t integer_count, std::size_t real_count) {
  return read_with(
      card, integer_count, real_count,
      [](const std::string& c, std::vector<std::int32_t>& i, std::vector<double>& r,
         fieldtext::DialectReading& reading) { return read_plain_fields(c, i, r, reading); });
}

Fields dialect(const std::string& card, std::size_t integer_count, std::size_t real_count) {
  const fieldtext::Symbols symbols;
  return read_with(card, integer_count, real_count,
                   [&](const std::string& c, std::vector<std::int32_t>& i, std::vector<double>& r,
                       fieldtext::DialectReading& reading) {
                     return fieldtext::read_dialect_fields(c, i, r, symbols, field_rules("GW"),
                                                           reading);
                   });
}

void expect_alike(const std::string& card, std::size_t integer_count, std::size_t real_count) {
  SCOPED_TRACE("\"" + card + "\"");
  const Fields fast = plain(card, integer_count, real_count);
  if (!fast.read) return;  // left to read_dialect_fields
  const Fields full = dialect(card, integer_count, real_count);
  ASSERT_TRUE(full.read);
  EXPECT_EQ(fast.integers, full.integers);
  EXPECT_EQ(fast.reals, full.reals);
  EXPECT_EQ(fast.dialect, full.dialect);
  EXPECT_EQ(fast.percent, full.percent);
  EXPECT_EQ(fast.fractions, full.fractions);
  EXPECT_EQ(fast.error, full.error);
}

TEST(Nec2PlainFields, ReadsTheCommonCardsAsTheDialectReadingDoes) {
  const struct Case {
    std::string card;
    bool read;  // in one pass
  } cases[] = {
      {"GW 1 13 0.0000 0.0000 0.0000 -0.4615 -0.0547 -0.3914 0.0039", true},
      {"GW  12   21   -8.9995   -2.2353   -8.3993   -8.7477   -2.1797   -8.1039    0.0022", true},
      {"GW 1 3 0 0 0 1 0 0 .01", true},
      {"GW 1 3 +1. -.5 1E3 1e-3 2.5E+2 -0 7", true},
      {"GW 1 3", true},
      {"GW", true},
      {"GW 1 3 0 0 0 1 0 0 .01 ' comment", true},  // the comment lies beyond the last field
      {"GW -999999999 999999999 1", true},
      {"GW 1 3 0 0 0 1 0 0 1.7976931348623157E308", true},
      {"GW 1 3 0 0 0 1 0 0 12345678901234567890123", true},
      {"GW 1 3 0 0 0 1 0 0 1E-400", true},
      {"GW 1 3 0 0 0 1 0 0 2E400", false},  // beyond a double: refused by the full reading
      {"GW 1234567890 3 0", false},         // ten digits
      {"GW 1.0 3 0", false},                // rounded, and noted
      {"GW 1 3 0,0 0", false},              // a comma
      {"GW 1\t3 0", false},                 // a tab
      {"GW 1 3 0 0 0 1 0 0 #12", false},    // a gauge
      {"GW 1 3 0 0 0 1 0 0 w", false},      // a symbol
      {"GW 1 3 0 0 0 1-2 0 0 .01", false},  // an expression
      {"GW 1 3 0 0 0 1E 0 0 .01", false},   // an exponent without digits
      {"GW 1 3 0 0 0 1D3 0 0 .01", false},  // a D exponent
      {"GW 1 3 0 0 0 . 0 0 .01", false},    // no digit
      {"GW 1 3 0 0 0 1 0 0 '.01", false},   // a comment among the fields
      {"GW 1 3 0 0 0 1 0 0 .01x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(plain(c.card, 2, 7).read, c.read);
    expect_alike(c.card, 2, 7);
    expect_alike(c.card, 4, 6);
  }
  EXPECT_EQ(plain("GW 1 3 0 0 0 1 0 0 .01", 2, 7).reals.back(), std::bit_cast<std::uint64_t>(0.01));
}

// Cards of random fields made of the characters of numbers, now and then another character or
// separator among them: wherever the one-pass reading takes a card, it reads it as the full
// reading does.
TEST(Nec2PlainFields, RandomCardsReadAlike) {
  std::mt19937 random(20270102);
  const auto pick = [&](const std::string& from) { return from[random() % from.size()]; };
  for (int n = 0; n < 20000; ++n) {
    std::string card = "GW";
    for (auto fields = random() % 12; fields > 0; --fields) {
      card += random() % 16 == 0 ? pick(" \t,") : ' ';
      if (random() % 2 == 0) card += ' ';
      for (auto length = 1 + random() % 8; length > 0; --length) {
        card += random() % 24 == 0 ? pick("xD#%()'!w,\t") : pick("0123456789012345+-.eE");
      }
    }
    expect_alike(card, 2, 7);
    expect_alike(card, 4, 6);
  }
}

}  // namespace
}  // namespace deck

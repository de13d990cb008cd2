// The one-pass reading of cards of plain numbers against the general reading (normaliser, card
// reader, notes): where the one pass takes a card, it must take the same texts and read the same
// record, bit for bit, and the general reading must find nothing to refuse or note; where it
// declines, the general reading decides. Each field text is tried in an integer field, in a real
// field and in the last field of the card, read by the system's reading and by the relaxed one.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "deck/card_layouts.h"
#include "deck/card_notes.h"
#include "deck/card_reader.h"
#include "deck/deck_reader.h"
#include "deck/normalisers.h"
#include "deck/symbol_use.h"
#include "deck_test_support.h"

namespace deck {
namespace {

template <typename Card>
std::vector<std::uint32_t> record_bits(const CardLayout<Card>& layout, const Card& card) {
  std::vector<std::uint32_t> bits;
  for (const auto fields : {layout.fields, layout.tail}) {
    for (const Field<Card>& field : fields) {
      if (const auto* small = std::get_if<std::int16_t Card::*>(&field.target)) {
        bits.push_back(static_cast<std::uint16_t>(card.**small));
      } else if (const auto* large = std::get_if<std::int32_t Card::*>(&field.target)) {
        bits.push_back(static_cast<std::uint32_t>(card.**large));
      } else if (const auto* real = std::get_if<float Card::*>(&field.target)) {
        bits.push_back(std::bit_cast<std::uint32_t>(card.**real));
      }
    }
  }
  if (layout.has_tail != nullptr) bits.push_back(card.*layout.has_tail ? 1U : 0U);
  return bits;
}

std::vector<std::string> texts_of(const FieldTexts& texts) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < texts.count; ++k) out.emplace_back(texts.texts[k]);
  out.emplace_back(texts.has_tail ? "tail" : "no tail");
  return out;
}

// Reads the line both ways; true when the one pass took it.
template <const auto& layout>
bool read_both_ways(const std::string& line, WideFields wide) {
  using Card = typename std::remove_cvref_t<decltype(layout)>::CardType;
  FieldTexts general_texts;
  Card general{};
  geometry::Refused refused = take_field_texts(layout, line, general_texts, wide);
  if (!refused) refused = read_card(layout, general_texts, general);
  CardNotes notes;
  if (!refused) note_fields(notes, layout, general_texts, layout.name, 1);

  FieldTexts plain_texts;
  Card plain{};
  bool whole_line = false;
  const bool taken = read_plain_card<layout>(line, wide, plain_texts, plain, whole_line);
  if (taken) {
    EXPECT_FALSE(refused) << line << ": " << deck_test::message_of(refused);
    EXPECT_TRUE(notes.notes.empty()) << line << ": " << notes.notes.front().text;
    EXPECT_EQ(record_bits(layout, plain), record_bits(layout, general)) << line;
    EXPECT_EQ(texts_of(plain_texts), texts_of(general_texts)) << line;
    // Nothing but blanks and the numbers: the scan for symbols finds nothing on such a line.
    if (whole_line) {
      EXPECT_FALSE(symbol_use_in_line(line, 1).has_value()) << line;
    }
  }
  return taken;
}

struct FieldCase {
  std::string text;
  bool integer_taken;  // in NS, by either reading
  bool real_taken;     // in XW1 or RAD, by the system's reading
  bool relaxed_taken;  // in XW1 or RAD, by the relaxed reading
};

class PlainField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(PlainField, IsReadAsTheGeneralReadingReadsIt) {
  const FieldCase& c = GetParam();
  const std::string in_ns = "GW 1 " + c.text + " 0 0 0 0 0 1 .01";
  const std::string in_xw1 = "GW  1    5 " + c.text + "  0 0 0 0 1 .01";
  const std::string in_rad = "GW 1 5 0 0 0 0 0 1 " + c.text;
  for (const WideFields wide : {WideFields::kStop, WideFields::kShorten}) {
    const bool relaxed = wide == WideFields::kShorten;
    EXPECT_EQ(read_both_ways<kGwLayout>(in_ns, wide), c.integer_taken) << in_ns << relaxed;
    EXPECT_EQ(read_both_ways<kGwLayout>(in_xw1, wide), relaxed ? c.relaxed_taken : c.real_taken)
        << in_xw1 << relaxed;
    EXPECT_EQ(read_both_ways<kGwLayout>(in_rad, wide), relaxed ? c.relaxed_taken : c.real_taken)
        << in_rad << relaxed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlainField,
    ::testing::Values(
        // Integers: a sign and up to nine digits that fit 16 bits and five columns.
        FieldCase{"5", true, true, true}, FieldCase{"-5", true, true, true},
        FieldCase{"+5", true, true, true}, FieldCase{"00005", true, true, true},
        FieldCase{"32767", true, true, true}, FieldCase{"-0", true, true, true},
        FieldCase{"32768", false, true, true}, FieldCase{"-32768", false, true, true},
        FieldCase{"000005", false, true, true}, FieldCase{"5.", false, true, true},
        FieldCase{"5.5", false, true, true}, FieldCase{"5E1", false, true, true},
        FieldCase{"1234567890", false, true, true},
        // Fractions, signs, zeros.
        FieldCase{"0", true, true, true}, FieldCase{"-0.0", false, true, true},
        FieldCase{"+.5", false, true, true}, FieldCase{".5", false, true, true},
        FieldCase{"-4.6150", false, true, true}, FieldCase{"0.1", false, true, true},
        FieldCase{"-.0000", false, true, true},
        // Four decimals and more or fewer, read four at once where they are four.
        FieldCase{"9.9999", false, true, true}, FieldCase{"-0.46150", false, true, true},
        FieldCase{"1.123", false, true, true}, FieldCase{"1.1234E1", false, true, true},
        FieldCase{"1.12:4", false, false, false}, FieldCase{"1.123/", false, false, false},
        FieldCase{"1.1234/", false, false, false}, FieldCase{"0.0000", false, true, true},
        // Exponents in E, e, D and d, signed and not.
        FieldCase{"1.0E-3", false, true, true}, FieldCase{"1.0e-3", false, true, true},
        FieldCase{"1.0D-3", false, true, true}, FieldCase{"1.0d+3", false, true, true},
        FieldCase{"1E5", false, true, true}, FieldCase{"-2.5E+01", false, true, true},
        FieldCase{"1E0001", false, true, true},
        // Many digits, huge and tiny values (rounded to a float, to zero or out of range).
        FieldCase{"123456789", false, true, true}, FieldCase{"0.12345678", false, true, true},
        FieldCase{"1.5E-45", false, true, true}, FieldCase{"-1E-50", false, true, true},
        FieldCase{"3.4E38", false, true, true}, FieldCase{"3.5E38", false, false, false},
        FieldCase{"-1E400", false, false, false}, FieldCase{"1E-400", false, true, true},
        FieldCase{"12345678901234567890123", false, false, false},
        FieldCase{"1.00000000000000000000001", false, false, true},
        // Wider than ten columns: the relaxed reading writes them shorter.
        FieldCase{"1.00000E-03", false, false, true}, FieldCase{"-4.61500E-01", false, false, true},
        FieldCase{"0.1234567890", false, false, true},
        FieldCase{"-1.23456789E-10", false, false, false},
        // Anything else is left to the general reading: text after the number, no number.
        FieldCase{"1E", false, false, false}, FieldCase{"1E+", false, false, false},
        FieldCase{"1.5abc", false, false, false}, FieldCase{"abc", false, false, false},
        FieldCase{".", false, false, false}, FieldCase{"-", false, false, false},
        FieldCase{"1..2", false, false, false}, FieldCase{"1e5x", false, false, false},
        FieldCase{"0x10", false, false, false}, FieldCase{"2*x", false, false, false},
        FieldCase{"3mm", false, false, false}, FieldCase{"#14", false, false, false}));

TEST(PlainCards, ShortAndLongCardsAreReadAsTheGeneralReadingReadsThem) {
  struct LineCase {
    std::string line;
    bool taken;
  };
  for (const LineCase& c :
       {LineCase{"GW", true}, LineCase{"GW 1 5 0", true}, LineCase{"GW1 5 0 0 0 0 0 1 .01", true},
        LineCase{"GW 1 5 0 0 0 0 0 1 .01 trailing words", true},
        LineCase{"GW 1 5 0 0 0 0 0 1 .01   ", true}, LineCase{"GW 1 5 0 0 0 0 0 1 .01 .02", true},
        LineCase{"G", false}}) {
    for (const WideFields wide : {WideFields::kStop, WideFields::kShorten}) {
      EXPECT_EQ(read_both_ways<kGwLayout>(c.line, wide), c.taken) << c.line;
    }
  }
  // GM's tail, given or not; GA and GH.
  for (const std::string& line :
       {std::string("GM 1 1 0 0 0 0 0 0 1"), std::string("GM 1 1 0 0 0 0 0 0 1 2"),
        std::string("GM 1 1 0 0 0 0 0 0 1 2 3 4"), std::string("GM 1 1 0 0 0 0 0 0 1 2 3 4 5")}) {
    EXPECT_TRUE(read_both_ways<kGmLayout>(line, WideFields::kStop)) << line;
  }
  EXPECT_FALSE(read_both_ways<kGmLayout>("GM 1 1 0 0 0 0 0 0 1 2 3 x", WideFields::kStop));
  EXPECT_TRUE(read_both_ways<kGaLayout>("GA 1 8 1.5 0 90 .01", WideFields::kStop));
  EXPECT_TRUE(read_both_ways<kGhLayout>("GH 1 50 .1 5 1 1 1 1 .001", WideFields::kStop));
  // Cards with text fields are never read this way.
  EXPECT_FALSE(all_numbers(kGxLayout));
  EXPECT_FALSE(all_numbers(kGrLayout));
  EXPECT_TRUE(all_numbers(kGwLayout) && all_numbers(kGmLayout));
}

// The scan for symbols made by the reading gives what a scan of the whole file gives, wherever
// the reading stops and whatever the deck's first use is.
TEST(SymbolWatchTest, FindsWhatTheScanOfTheWholeFileFinds) {
  const std::vector<std::string> decks = {
      "CM a\nCE\nGW 1 5 0 0 0 0 0 1 .01\nGE\nEN\n",
      "CM a\nCE\nGW 1 5 0 0 0 0 0 1 .01\nGE\nEN\nSY x=1\n",
      "SY x=1\nCE\nGW 1 5 0 0 0 0 0 1 .01\nGE\nEN\n",
      "\xEF\xBB\xBFSY x=1\nCE\nGW 1 5 0 0 0 0 0 1 .01\nGE\nEN\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01\nGW,2,5,0,0,0,0,0,1,2*x\nGE\nEN\n",
      "CE\nGW;1;5;0;0;0;0;0;1;.01\nGW 2 5 0 0 0 0 0 1 3mm\r\nGE\nEN\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01 #14\nGE\nEN\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01\nGE\nNX\nCE\nGW 1 5 0 0 0 0 0 x/2 .01\nGE\nEN\n",
      "CE\nGW 1 5 0 0 0 0 0 1 12345678901\nGE\nEN\nSY x=1\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01\nGS 0 0 (2)\nGW 2 5 0 0 0 0 0 1 .01\nGE\nEX 0 1 50% 0 1\n",
      "CE\nGX 1 x*2\nGE\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01\nGW 2 5 0 0 0 0 0 1 1.0D-3\nGE\nFR 0 1 0 0 7%\nEN\n",
      "CE\nGW 1 5 0 0 0 0 0 1 .01\n" + std::string(console::kLineLimit + 5, 'x') + "\nSY x=1\n",
  };
  for (const std::string& text : decks) {
    const deck_test::TempDeck deck(text);
    console::TextFile whole;
    ASSERT_TRUE(whole.open(deck.path()));
    const auto expected = find_symbol_use(whole);
    for (const bool relaxed : {false, true}) {
      deck_test::Reader reader(deck.path());
      if (relaxed) reader.settings.reading = Reading::kRelaxed;
      reader.position.symbol_watch.active = true;
      reader.position.symbol_watch.path = deck.path();
      reader.read();
      SymbolWatch& watch = reader.position.symbol_watch;
      finish_symbol_scan(watch);
      ASSERT_TRUE(watch.complete) << text.substr(0, 80);
      ASSERT_EQ(watch.use.has_value(), expected.has_value()) << text.substr(0, 80);
      if (expected) {
        EXPECT_EQ(watch.use->line, expected->line) << text.substr(0, 80);
        EXPECT_EQ(watch.use->card, expected->card) << text.substr(0, 80);
        EXPECT_EQ(watch.use->defines, expected->defines) << text.substr(0, 80);
      }
    }
  }
}

}  // namespace
}  // namespace deck

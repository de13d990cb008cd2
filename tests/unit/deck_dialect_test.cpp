// Symbol decks read as NEC-2 engines read them, and found by the readings that take no symbols.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/card_notes.h"
#include "deck/deck_reader.h"
#include "deck/nec2_fields.h"
#include "deck/symbol_use.h"
#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::TempDeck;

struct DialectReader {
  explicit DialectReader(const std::string& text) : deck(text), reader(deck.path()) {
    reader.settings.reading = Reading::kNec2;
    reader.settings.expand = true;
  }
  StructureResult read() { return reader.read(); }

  TempDeck deck;
  deck_test::Reader reader;
};

TEST(ReadDialect, SymbolsAnywhereAndProgramCardsKeptAsNumbers) {
  DialectReader r(
      "SY n=11\n"
      "CM before the symbols\n"
      "CE\n"
      "GW 1 n 0 0 0 0 0 10 1mm\n"
      "SY n=n*2  ' between geometry cards\n"
      "GW 2 n 0 0 0 1 0 0 #14\n"
      "GE 0\n"
      "EX 0 2 50% 0 1 0 'feed\n"
      "LD 0 1 1 100% 0 2.2uH\n"
      "EX 0 1 3 0 1 0\n"
      "EN\n");
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  EXPECT_EQ(r.reader.wire(1).segs, 11);
  EXPECT_EQ(r.reader.wire(2).segs, 22);
  ASSERT_EQ(result.program_cards.size(), 3U);
  // 50% of 22 segments: the eleventh holds the middle; 100% the last.
  EXPECT_EQ(result.program_cards[0].text, "EX 0 2 11 0 1");
  EXPECT_EQ(result.program_cards[1].text, "LD 0 1 1 11 0 2.2e-06");
  EXPECT_EQ(result.program_cards[2].text, "EX 0 1 3 0 1 0");  // plain: as written
  EXPECT_EQ(result.expanded,
            (std::vector<std::string>{
                "CM before the symbols", "CM SY n=11 (11)", "CM SY n=n*2 (22)", "CE",
                "GW 1 11 0 0 0 0 0 10 0.001", "GW 2 22 0 0 0 1 0 0 0.0008138633168957525", "GE",
                "EX 0 2 11 0 1", "LD 0 1 1 11 0 2.2e-06", "EX 0 1 3 0 1", "EN"}));
}

TEST(ReadDialect, APercentageTakesTheSegmentHoldingThatPoint) {
  struct Case {
    const char* percent;
    int segment;
  };
  for (const Case c : {Case{"0%", 1}, Case{"10%", 1}, Case{"11%", 2}, Case{"50%", 5},
                       Case{"51%", 6}, Case{"100%", 10}}) {
    DialectReader r(std::string("CE\nGW 1 10 0 0 0 0 0 1 .01\nGE\nEX 0 1 ") + c.percent +
                    " 0 1\nEN\n");
    const StructureResult result = r.read();
    ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
    EXPECT_EQ(result.program_cards[0].text, "EX 0 1 " + std::to_string(c.segment) + " 0 1")
        << c.percent;
  }
  DialectReader r("CE\nGW 1 10 0 0 0 0 0 1 .01\nGE\nEX 0 1 120% 0 1\nEN\n");
  const StructureResult result = r.read();
  ASSERT_TRUE(result.refusal.has_value());
  EXPECT_EQ(result.refusal->field, "field 3 (SEG)");
  EXPECT_EQ(result.refusal->message, "120% is not from 0% to 100% of the tag");
}

TEST(ReadDialect, APointInAnIntegerFieldIsRoundedAndNoted) {
  DialectReader r("CE\nGW 1 9.0 0 0 0 0 0 1 .01\nGE\nEX 0 1 4.5 1. 1\nEN\n");
  CardNotes notes;
  r.reader.settings.notes = &notes;
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  EXPECT_EQ(r.reader.wire(1).segs, 9);
  EXPECT_EQ(result.program_cards[0].text, "EX 0 1 5 1 1");
  ASSERT_EQ(notes.notes.size(), 1U);
  EXPECT_EQ(notes.notes[0].kind, CardNoteKind::kFraction);
  EXPECT_EQ(notes.notes[0].field, "SEG");
  EXPECT_EQ(notes.notes[0].text, "4.5");
  EXPECT_EQ(notes.notes[0].value, 5.0);
}

TEST(ReadDialect, ErrorsNameTheField) {
  DialectReader r("CE\nGW 1 9 0 0 0 0 0 1 .01\nGE\nFR 0 1 0 0 f0\nEN\n");
  const StructureResult result = r.read();
  ASSERT_TRUE(result.refusal.has_value());
  EXPECT_EQ(result.refusal->line, 4);
  EXPECT_EQ(result.refusal->card, "FR");
  EXPECT_EQ(result.refusal->field, "field 5 (FREQ)");
  EXPECT_EQ(result.refusal->message, "f0 is not defined");
}

TEST(Nec2Fields, PlainCardsDropTrailingZeros) {
  const std::vector<std::int32_t> ints{0, 1, 0, 0};
  const std::vector<double> reals{14.2, 0, 0};
  EXPECT_EQ(plain_card("FR", ints, reals), "FR 0 1 0 0 14.2");
  EXPECT_EQ(plain_card("GE", std::vector<std::int32_t>{0, 0}, std::vector<double>{}), "GE");
  EXPECT_EQ(plain_card("GE", std::vector<std::int32_t>{-1, 0}, std::vector<double>{}), "GE -1");
  EXPECT_EQ(field_label("GW", 9), "field 9 (RAD)");
  EXPECT_EQ(field_label("ZZ", 2), "field 2");
}

struct UseCase {
  const char* line;
  bool found;
  bool defines;
};

TEST(SymbolUse, FoundInTheLinesThatShowTheDialect) {
  for (const UseCase c : {
           UseCase{"SY a=1", true, true},
           UseCase{"sy a=1", true, true},
           UseCase{"GW 1 9 0 0 -h/2 0 0 h/2 .001", true, false},
           UseCase{"GW 1 9 0 0 0 0 0 1 2mm", true, false},
           UseCase{"GW 1 9 0 0 0 0 0 1 #12", true, false},
           UseCase{"EX 0 1 50% 0 1", true, false},
           UseCase{"GW 1 9 0 0 0 0 0 1 SQR(2)", true, false},
           // Not the dialect: numbers run together, exponents, damaged numbers, comments.
           UseCase{"GW  1  9  0.0000-0.2500 1.5E-3 1D3", false, false},
           UseCase{"GW 1 9 0 0 0 0 0 NaN .001", false, false},
           UseCase{"GW 1 9 0 0 0 0 0 1E99\x1b[2J", false, false},
           UseCase{"CM the length is h/2", false, false},
           UseCase{"' SY a=1", false, false},
           UseCase{"GW 1 9 0 0 0 0 0 1 .001 'h/2 from the centre", false, false},
       }) {
    const auto use = symbol_use_in_line(c.line, 7);
    EXPECT_EQ(use.has_value(), c.found) << c.line;
    if (use) {
      EXPECT_EQ(use->defines, c.defines) << c.line;
      EXPECT_EQ(use->line, 7) << c.line;
    }
  }
}

}  // namespace
}  // namespace deck

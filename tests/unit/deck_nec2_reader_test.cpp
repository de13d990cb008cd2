// Reading decks as NEC-2 engines read them, through the one structure reader with the nec2
// setting: the rules of their lines, the comment cards, the cards they refuse and where, and the
// program cards kept for later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/card_notes.h"
#include "deck/deck_reader.h"
#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::TempDeck;

struct Nec2Reader {
  explicit Nec2Reader(const std::string& text) : deck(text), reader(deck.path()) {
    reader.settings.reading = Reading::kNec2;
  }
  StructureResult read() { return reader.read(); }
  const geometry::Nec2Structure& structure() const { return reader.nec2; }

  TempDeck deck;
  deck_test::Reader reader;
};

// The feeds and loads among the program cards are found as the engines read their fields: a tab
// separates them like a blank.
TEST(ReadNec2Structure, ControlCardsTakeTabsAsTheEnginesDo) {
  Nec2Reader r("CE\nGW 1 5 0 0 0 1 0 0 .001\nGE 0\nEX\t0\t1\t3\t0\t1\nLD 0,1,2,4\nEN\n");
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(result.control_cards.cards.size(), 2U);
  const auto* ex = std::get_if<ExcitationCard>(&result.control_cards.cards[0]);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->tag, 1);
  EXPECT_EQ(ex->segment, 3);
  const auto* ld = std::get_if<LoadCard>(&result.control_cards.cards[1]);
  ASSERT_NE(ld, nullptr);
  EXPECT_EQ(ld->first, 2);
  EXPECT_EQ(ld->last, 4);
}

TEST(ReadNec2Structure, LinesAsTheEnginesReadThem) {
  // A line that starts with '#' or a blank holds no card, nor does an empty one; card names may
  // be written in small letters; a CR alone ends a line; a zero byte ends a card.
  const std::string text = std::string(
                               "# a note\n"
                               "cm comment\n"
                               "ce\n"
                               "   GW 9 1 0 0 0 9 9 9 .1\n"
                               "\n"
                               "gw 1 2 0 0 0 0 0 1 .01\rGW 2 1 0 0 1 0 0 2 .01\n"
                               "GW 3 1 0 0 2 0 0 3 .01") +
                           '\0' + "x\nGE\nEN\n";
  Nec2Reader r(text);
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(r.reader.table.wire_count, 3);
  EXPECT_EQ(r.reader.wire(1).tag, 1);
  EXPECT_EQ(r.reader.wire(1).segs, 2);
  EXPECT_EQ(r.reader.wire(2).tag, 2);
  EXPECT_EQ(r.reader.wire(3).rad, .01F);
  EXPECT_TRUE(result.end_of_deck);
}

TEST(ReadNec2Structure, ACardEndsAfter132CharactersAndItsRestIsReadAsALine) {
  // 132 characters of a GW card; the 133rd (X) is lost, and the rest is a card of its own.
  std::string card = "GW 1 1 0 0 0 0 0 1 .01";
  card += std::string(132 - card.size(), ' ');
  Nec2Reader r("CE\n" + card + "XGW 2 1 0 0 1 0 0 2 .01\nGE\nEN\n");
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(r.reader.table.wire_count, 2);
  EXPECT_EQ(r.reader.wire(2).tag, 2);
  EXPECT_EQ(r.reader.position.line_number, 4);  // both cards on line 2, GE 3, EN 4
}

TEST(ReadNec2Structure, WithoutCommentCardsTheGeometryStartsAtOnce) {
  Nec2Reader r("GW 1 1 0 0 0 0 0 1 .01\nGE\nEN\n");
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  EXPECT_EQ(r.reader.table.wire_count, 1);
}

TEST(ReadNec2Structure, GeometryAsTheEnginesBuildIt) {
  // GS scales all built so far and reading goes on; a GW of radius 0 takes its GC taper; tag 0
  // wires are copied; patches are kept beside the wires.
  Nec2Reader r(
      "CE\n"
      "GW 0 2 0 0 0 10 0 0 1\n"
      "GS 0 0 .1\n"
      "GW 1 3 0 0 0 0 0 1.9 0\n"
      "GC 0 0 1.5 .004 .001\n"
      "GM 1 1 0 0 0 0 1 0 0\n"
      "SP 0 0 0 0 -1 90 0 .5\n"
      "GE 0\n"
      "EN\n");
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  const geometry::Nec2Structure& s = r.structure();
  ASSERT_EQ(s.segments.size(), 10U);
  EXPECT_EQ(s.segments[1].x2, 1.0);
  EXPECT_EQ(s.segments[1].rad, .1);
  EXPECT_NEAR(s.segments[2].z2, .4, 1e-15);  // tapered: .4, .6, .9
  EXPECT_EQ(s.segments[5].tag, 0);           // the copy of a tag 0 wire keeps 0
  EXPECT_EQ(s.segments[7].tag, 2);
  EXPECT_EQ(s.patches.size(), 1U);
  ASSERT_EQ(r.reader.table.wire_count, 4);
  EXPECT_EQ(r.reader.wire(2).segs, 3);
  EXPECT_EQ(r.reader.wire(2).rad, .004F);
}

struct RefusalCase {
  std::string deck;
  int line;
  std::string card;
  std::string message;
};

class ReadNec2RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadNec2RefusalTest, RefusesTheCardAtItsLine) {
  const RefusalCase& c = GetParam();
  Nec2Reader r(c.deck);
  const StructureResult result = r.read();
  ASSERT_TRUE(result.refusal) << c.deck;
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kRefused);
  EXPECT_EQ(result.refusal->line, c.line) << c.deck;
  EXPECT_EQ(result.refusal->card, c.card) << c.deck;
  EXPECT_EQ(result.refusal->message, c.message) << c.deck;
  EXPECT_EQ(r.reader.table.wire_count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNec2RefusalTest,
    ::testing::Values(
        RefusalCase{"CM a\nGW 1 1 0 0 0 0 0 1 .01\n", 2, "GW",
                    "the comment cards CM end with a CE card, not with GW"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\nXY 1\nGE\n", 3, "XY", "XY is no geometry card"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\nEX 0 1 1\nGE\n", 3, "EX",
                    "EX is a program card, which comes after the GE card that ends the geometry"},
        RefusalCase{"CE\nG\n", 2, "G", "a card needs a name of two characters"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\n", 2, "",
                    "the deck ends before a GE card ends its geometry"},
        // A GW card of radius 0 without its GC card is told at its own line.
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 0\nGE\n", 2, "GW",
                    "the radius is 0: give a radius, or follow the card with a GC card for a "
                    "tapered wire"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1\n", 2, "GW",
                    "the radius is 0: give a radius, or follow the card with a GC card for a "
                    "tapered wire"},
        // Text in a field is a name of the symbol dialect, which the deck has not defined.
        RefusalCase{"CE\nGW 1 5 0 0 O 0 0 1 .001\nGE\n", 2, "GW", "O is not defined"},
        RefusalCase{"CE\nGW 1 5 0 0 1 0 0 1 zero\nGE\n", 2, "GW", "zero is not defined"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 0\nGC 0 0 1 .1 0\nGE\n", 3, "GC",
                    "RAD1 and RAD2 of the GC card must not be 0"},
        RefusalCase{"CE\nGC 0 0 1 .1 .1\nGE\n", 2, "GC",
                    "GC continues a GW card of radius 0 and stands nowhere else"},
        RefusalCase{"CE\nSC 0 0 1 1 1\nGE\n", 2, "SC",
                    "SC continues the SP or SM card before it and stands nowhere else"},
        RefusalCase{"CE\nGF\nGE\n", 2, "GF",
                    "GF takes the structure from a numerical Green's function file, which cannot "
                    "be shown"},
        RefusalCase{"CE\nSM 2 2 0 0 0 1 0 0\n", 2, "",
                    "the deck ends where the SM card before needs its SC card"},
        RefusalCase{"CE\nGW 1;1;0;0;0;0;0;1;.01\nGE\n", 2, "GW",
                    "the character ';' at column 5 is no part of a number in an integer field "
                    "(fields are separated by blanks, tabs or commas)"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\nGM 0 0 0 0 0 0 0 0 7\nGE\n", 3, "GM",
                    "no segment has the tag 7 that F7 names as the first one to move"},
        RefusalCase{"CE\nGW 1 2 0 0 0 1 0 0 .01\nGE 1\n", 3, "GE",
                    "segment 1 lies in the ground plane (GE gives a ground plane)"},
        RefusalCase{"CE\nGW 1 1 0 0 0 1E39 0 0 .01\nGE\n", 2, "GW",
                    "the card gives segment 1 a value beyond the 32-bit range of the wire table "
                    "(3.4E38)"},
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\nGE\nFR 0 1\nZZ 0\nZ\n", 6, "Z",
                    "a card needs a name of two characters"},
        // (A point in an integer field is the dialect's: the value rounded.)
        RefusalCase{"CE\nGW 1 1 0 0 0 0 0 1 .01\nGE\nEX 0 1 1 1;1 1\n", 4, "EX",
                    "the character ';' at column 11 is no part of a number in an integer field "
                    "(fields are separated by blanks, tabs or commas)"}));

TEST(ReadNec2Structure, KeepsTheProgramCardsUpToNxAndReadsTheNextStructure) {
  Nec2Reader r(
      "CE\n"
      "GW 1 3 0 0 0 0 0 1 .01\n"
      "GE\n"
      "EX 0 1 2 0 1 0\n"
      "# a note between them\n"
      "FR 0 1 0 0 14.2\n"
      "NX\n"
      "GW 5 1 0 0 0 1 0 0 .01\n"
      "GE\n"
      "EN\n"
      "GW garbage after the end\n");
  const StructureResult first = r.read();
  ASSERT_FALSE(first.stopped()) << deck_test::stop_message(first);
  EXPECT_TRUE(first.ended_at_nx);
  EXPECT_FALSE(first.end_of_deck);
  ASSERT_EQ(first.program_cards.size(), 2U);
  EXPECT_EQ(first.program_cards[0].line, 4);
  EXPECT_EQ(first.program_cards[0].name, "EX");
  EXPECT_EQ(first.program_cards[0].text, "EX 0 1 2 0 1 0");
  EXPECT_EQ(first.program_cards[1].line, 6);
  EXPECT_EQ(first.program_cards[1].name, "FR");
  // After NX the next structure may start with its geometry.
  const StructureResult second = r.read();
  ASSERT_FALSE(second.stopped()) << deck_test::stop_message(second);
  EXPECT_TRUE(second.end_of_deck);
  EXPECT_TRUE(second.program_cards.empty());
  ASSERT_EQ(r.reader.table.wire_count, 1);
  EXPECT_EQ(r.reader.wire(1).tag, 5);
}

TEST(ReadNec2Structure, PassesOverCardsAfterGeThatTheEnginesStopAt) {
  // Another modeller's card and a geometry card after GE are kept aside with their lines; the
  // program cards around them are read, and the check is told of both.
  Nec2Reader r(
      "CE\n"
      "GW 1 3 0 0 0 0 0 1 .01\n"
      "GE\n"
      "FR 0 1 0 0 14.2\n"
      "zo 1 2 x y\n"
      "GW 2 3 0 0 0 0 0 2 .01\n"
      "EX 0 1 2 0 1 0\n"
      "EN\n");
  CardNotes notes;
  r.reader.settings.notes = &notes;
  const StructureResult result = r.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  EXPECT_TRUE(result.end_of_deck);
  ASSERT_EQ(result.skipped_cards.size(), 2U);
  EXPECT_EQ(result.skipped_cards[0].line, 5);
  EXPECT_EQ(result.skipped_cards[0].name, "ZO");
  EXPECT_EQ(result.skipped_cards[0].reason, "not a NEC-2 program card");
  EXPECT_EQ(result.skipped_cards[1].line, 6);
  EXPECT_EQ(result.skipped_cards[1].name, "GW");
  EXPECT_EQ(result.skipped_cards[1].reason, "a geometry card after GE");
  ASSERT_EQ(result.program_cards.size(), 2U);
  EXPECT_EQ(result.program_cards[0].name, "FR");
  EXPECT_EQ(result.program_cards[1].name, "EX");
  ASSERT_EQ(r.reader.table.wire_count, 1);
  ASSERT_EQ(notes.notes.size(), 2U);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(notes.notes[k].kind, CardNoteKind::kUnknownCard);
    EXPECT_EQ(notes.notes[k].line, result.skipped_cards[k].line);
    EXPECT_EQ(notes.notes[k].text, result.skipped_cards[k].name);
  }
}

TEST(ReadNec2Structure, TheSystemsReadingOfTheSameDeckDiffers) {
  // Read by the system's own rules, GS ends the geometry unscaled and the card after it is lost.
  const std::string text = "CE\nGW 1 1 0 0 0 10 0 0 .1\nGS 0 0 .5\nGW 2 1 0 0 0 0 0 4 .1\nGE\n";
  TempDeck deck(text);
  deck_test::Reader own(deck.path());
  ASSERT_FALSE(own.read().stopped());
  ASSERT_EQ(own.table.wire_count, 1);
  EXPECT_EQ(own.wire(1).x2, 10.0F);
  Nec2Reader nec2(text);
  ASSERT_FALSE(nec2.read().stopped());
  ASSERT_EQ(nec2.reader.table.wire_count, 2);
  EXPECT_EQ(nec2.reader.wire(1).x2, 5.0F);
  EXPECT_EQ(nec2.reader.wire(2).z2, 4.0F);
}

}  // namespace
}  // namespace deck

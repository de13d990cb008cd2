#include "deck/deck_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "deck/card_table.h"
#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::data_path;
using deck_test::Reader;
using deck_test::TempDeck;

void expect_same_wire(const geometry::Wire& a, const geometry::Wire& b, int row) {
  EXPECT_EQ(a.tag, b.tag) << "row " << row;
  EXPECT_EQ(a.segs, b.segs) << "row " << row;
  EXPECT_EQ(a.x1, b.x1) << "row " << row;
  EXPECT_EQ(a.y1, b.y1) << "row " << row;
  EXPECT_EQ(a.z1, b.z1) << "row " << row;
  EXPECT_EQ(a.x2, b.x2) << "row " << row;
  EXPECT_EQ(a.y2, b.y2) << "row " << row;
  EXPECT_EQ(a.z2, b.z2) << "row " << row;
  EXPECT_EQ(a.rad, b.rad) << "row " << row;
}

TEST(ReadStructure, CommasSemicolonsAndBlanksSeparateFieldsAlike) {
  Reader reader(data_path("deck_separators.nec"));
  ASSERT_TRUE(reader.opened);
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(reader.table.wire_count, 5);
  const geometry::Wire expected{1, 5, 0.0F, 0.0F, -0.5F, 0.0F, 0.0F, 0.5F, 0.001F};
  for (int i = 1; i <= 5; ++i) expect_same_wire(reader.wire(i), expected, i);
  EXPECT_EQ(reader.table.extent, 0.25F);
  EXPECT_TRUE(result.end_of_deck);
  EXPECT_EQ(reader.position.card_line, "EN");
  EXPECT_EQ(reader.position.line_number, 9);
}

TEST(ReadStructure, RelaxedReadingOfWideFieldsStoresTheValuesOfNarrowOnes) {
  Reader narrow(data_path("deck_narrow_fields.nec"));
  Reader wide(data_path("deck_wide_fields.nec"));
  ASSERT_TRUE(narrow.opened && wide.opened);
  wide.settings.reading = Reading::kRelaxed;
  for (int structure = 1; structure <= 2; ++structure) {
    SCOPED_TRACE(structure);
    const StructureResult expected = narrow.read();
    const StructureResult result = wide.read();
    ASSERT_FALSE(expected.stopped()) << deck_test::stop_message(expected);
    ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
    ASSERT_EQ(wide.table.wire_count, narrow.table.wire_count);
    ASSERT_GE(wide.table.wire_count, 1);
    for (int i = 1; i <= wide.table.wire_count; ++i)
      expect_same_wire(wide.wire(i), narrow.wire(i), i);
    EXPECT_EQ(result.end_of_deck, expected.end_of_deck);
    EXPECT_EQ(wide.position.line_number, narrow.position.line_number);
  }
  EXPECT_EQ(wide.table.extent, narrow.table.extent);
}

TEST(ReadStructure, GeometryEndsAtGsAndItsScaleIsNotApplied) {
  Reader reader(data_path("deck_gs_before_ge.nec"));
  ASSERT_TRUE(reader.opened);
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped());
  ASSERT_EQ(reader.table.wire_count, 1) << "the GW after GS belongs to no geometry";
  EXPECT_EQ(reader.wire(1).x2, 1.0F);
  EXPECT_TRUE(result.end_of_deck);
  EXPECT_EQ(reader.position.card_line, "EN");
}

TEST(ReadStructure, WithoutGeTheNextStructuresCardsJoinTheFirst) {
  Reader reader(data_path("deck_missing_ge.nec"));
  ASSERT_TRUE(reader.opened);
  StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped());
  ASSERT_EQ(reader.table.wire_count, 2);
  EXPECT_EQ(reader.wire(1).tag, 1);
  EXPECT_EQ(reader.wire(2).tag, 2);
  EXPECT_FALSE(result.end_of_deck);
  EXPECT_EQ(reader.position.card_line, "NX");
  EXPECT_EQ(reader.position.line_number, 9);

  result = reader.read();
  ASSERT_FALSE(result.stopped());
  ASSERT_EQ(reader.table.wire_count, 1);
  EXPECT_EQ(reader.wire(1).tag, 3);
  EXPECT_TRUE(result.end_of_deck);
}

TEST(ReadStructure, CardsThatNeedAWireAreIgnoredBeforeTheFirstAndOddNamesAlways) {
  Reader reader(data_path("deck_before_first_wire.nec"));
  ASSERT_TRUE(reader.opened);
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped());
  // The GM, GX and GR cards before the wire did nothing; the GX after it mirrored it once.
  ASSERT_EQ(reader.table.wire_count, 2) << "gw, \" GW\" and \"G\" are no GW cards";
  EXPECT_EQ(reader.wire(1).tag, 1);
  EXPECT_EQ(reader.wire(1).x1, 1.0F);
  EXPECT_EQ(reader.wire(1).x2, 2.0F);
  EXPECT_EQ(reader.wire(2).tag, 2);
  EXPECT_EQ(reader.wire(2).x1, 1.0F);
  EXPECT_EQ(reader.wire(2).x2, 2.0F);
}

TEST(ReadStructure, TextAfterEnIsNeverRead) {
  Reader reader(data_path("deck_garbage_after_en.nec"));
  ASSERT_TRUE(reader.opened);
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  EXPECT_EQ(reader.table.wire_count, 1);
  EXPECT_TRUE(result.end_of_deck);
  EXPECT_EQ(reader.position.line_number, 4);
  EXPECT_FALSE(reader.file.at_end()) << "the lines after EN are still unread";
}

TEST(ReadStructure, NoCeOrNoGeometryGiveNoWires) {
  Reader no_ce(data_path("deck_no_ce.nec"));
  ASSERT_TRUE(no_ce.opened);
  StructureResult result = no_ce.read();
  ASSERT_FALSE(result.stopped());
  EXPECT_EQ(no_ce.table.wire_count, 0);
  EXPECT_TRUE(result.end_of_deck);

  Reader empty(data_path("deck_no_geometry.nec"));
  ASSERT_TRUE(empty.opened);
  result = empty.read();
  ASSERT_FALSE(result.stopped());
  EXPECT_EQ(empty.table.wire_count, 0);
  EXPECT_FALSE(result.end_of_deck);
  EXPECT_EQ(empty.position.card_line, "NX");
  result = empty.read();
  ASSERT_FALSE(result.stopped());
  EXPECT_EQ(empty.table.wire_count, 1);
}

TEST(ReadStructure, ExtentDescribesTheFirstStructureOnly) {
  Reader reader(data_path("deck_two_structures_extent.nec"));
  ASSERT_TRUE(reader.opened);
  ASSERT_FALSE(reader.read().stopped());
  EXPECT_EQ(reader.table.extent, 25.0F);
  ASSERT_TRUE(reader.next_structure_flag);
  ASSERT_FALSE(reader.read().stopped());
  ASSERT_EQ(reader.table.wire_count, 1);
  EXPECT_EQ(reader.wire(1).x1, 100.0F);
  EXPECT_EQ(reader.table.extent, 25.0F);
}

struct ErrorCase {
  std::string deck;
  geometry::RefusalKind kind;
  int line;
  std::string card;
  std::string message;
  int wires_before;  // wire_count when the reading stopped
};

class ReadStructureErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReadStructureErrors, StopAtTheCardWithItsLineAndReason) {
  const ErrorCase& c = GetParam();
  SCOPED_TRACE(c.deck);
  Reader reader(data_path(c.deck));
  ASSERT_TRUE(reader.opened);
  const StructureResult result = reader.read();
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, c.kind);
  EXPECT_EQ(result.refusal->line, c.line);
  EXPECT_EQ(result.refusal->card, c.card);
  EXPECT_EQ(result.refusal->message, c.message);
  EXPECT_EQ(reader.table.wire_count, c.wires_before);
}

INSTANTIATE_TEST_SUITE_P(
    Decks, ReadStructureErrors,
    ::testing::Values(ErrorCase{"deck_over_length.nec", geometry::RefusalKind::kOverLength, 3, "GW",
                                "XW2 parameter on GW card longer than 10 characters.", 1},
                      ErrorCase{"deck_ns_out_of_range.nec", geometry::RefusalKind::kRefused, 4,
                                "GW", "NS value 40000 does not fit a 16-bit integer", 1},
                      ErrorCase{"deck_infinite_coordinate.nec", geometry::RefusalKind::kRefused, 3,
                                "GW", "XW1 value 1E99 is not a finite 32-bit float", 1}));

TEST(ReadStructure, OverLongFieldStopsEvenOnACardIgnoredForWantOfWires) {
  TempDeck deck("CE\nGM 1 1 0 0 12345678901 0 0 0 1\nGW 1 1 0 0 0 1 0 0 .01\nGE\n");
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kOverLength);
  EXPECT_EQ(result.refusal->message, "ROZ parameter on GM card longer than 10 characters.");
  EXPECT_EQ(result.refusal->line, 2);
}

TEST(ReadStructure, RangeEndsOfTheFields) {
  TempDeck deck(
      "CE\nGW -99 32767 3.40282E38 0 0 0 0 0 .01\nGW 999 -3E4 -1.4E-45 0 0 0 0 0 1D-3\n"
      "GW 1 1 0 0 0 0 0 0 -1E99\nGE\n");
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  ASSERT_EQ(reader.table.wire_count, 2);
  EXPECT_EQ(reader.wire(1).tag, -99);
  EXPECT_EQ(reader.wire(1).segs, 32767);
  EXPECT_EQ(reader.wire(1).x1, 3.40282E38F);
  EXPECT_EQ(reader.wire(2).x1, -std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(reader.wire(2).segs, -30000);
  EXPECT_EQ(reader.wire(2).rad, 0.001F);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->message, "RAD value -1E99 is not a finite 32-bit float");
  EXPECT_EQ(result.refusal->line, 4);
}

// A deck of n GW wires in one structure, each wire tagged with its number modulo 1000.
std::string many_wires(int n) {
  std::string text = "CE\n";
  for (int i = 1; i <= n; ++i) {
    text += "GW " + std::to_string(i % 1000) + " 1 0 0 0 1 " + std::to_string(i) + " 0 .01\n";
  }
  return text + "GE\nEN\n";
}

TEST(ReadStructure, TwelveThousandWiresFitAndOneMoreIsRefused) {
  {
    TempDeck deck(many_wires(geometry::kTableCapacity));
    Reader reader(deck.path());
    const StructureResult result = reader.read();
    ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
    EXPECT_EQ(reader.table.wire_count, 12000);
    EXPECT_EQ(reader.wire(12000).y2, 12000.0F);
  }
  TempDeck deck(many_wires(geometry::kTableCapacity + 1));
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kRefused);
  EXPECT_EQ(result.refusal->message, "the wire table is full (12000 wires)");
  EXPECT_EQ(result.refusal->line, 12002);
  EXPECT_EQ(result.refusal->card, "GW");
  EXPECT_EQ(reader.table.wire_count, 12000);
  EXPECT_EQ(reader.table.wires.size(), 12001U) << "nothing is written past slot 12000";
  EXPECT_EQ(reader.wire(12000).y2, 12000.0F);
}

TEST(ReadStructure, CrLfDecksReadLikeLfDecks) {
  for (const char* name : {"deck_separators.nec", "deck_missing_ge.nec"}) {
    const std::string lf = deck_test::read_whole_file(data_path(name));
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TempDeck deck(crlf);
    Reader with_lf(data_path(name));
    Reader with_crlf(deck.path());
    for (int structure = 1; structure <= 2; ++structure) {
      const StructureResult a = with_lf.read();
      const StructureResult b = with_crlf.read();
      ASSERT_FALSE(a.stopped());
      ASSERT_FALSE(b.stopped());
      EXPECT_EQ(a.end_of_deck, b.end_of_deck) << name;
      EXPECT_EQ(with_lf.position.card_line, with_crlf.position.card_line) << name;
      EXPECT_EQ(with_lf.position.line_number, with_crlf.position.line_number) << name;
      ASSERT_EQ(with_lf.table.wire_count, with_crlf.table.wire_count) << name;
      for (int i = 1; i <= with_lf.table.wire_count; ++i) {
        expect_same_wire(with_lf.wire(i), with_crlf.wire(i), i);
      }
      if (a.end_of_deck) break;
    }
  }
}

struct EndCase {
  std::string after_ge;  // the deck's text after the first structure's GE line
  bool end_of_deck;
  std::string card_line;
};

class EndOfDeck : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfDeck, IsSetAtEnAndAtTheEndOfTheFile) {
  TempDeck deck("CM\nCE\nGW 1 1 0 0 0 1 0 0 .01\nGE\n" + GetParam().after_ge);
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped());
  EXPECT_EQ(reader.table.wire_count, 1);
  EXPECT_EQ(result.end_of_deck, GetParam().end_of_deck) << GetParam().after_ge;
  EXPECT_EQ(reader.position.card_line, GetParam().card_line) << GetParam().after_ge;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndOfDeck,
    ::testing::Values(EndCase{"FR 0 1 0 0 14.2\nEX 0 1 1\nNX\nCE\nGW 2\nGE\n", false, "NX"},
                      EndCase{"RP 0\nEN\nCE\n", true, "EN"}, EndCase{"", true, "GE"},
                      EndCase{"FR 0 1\n", true, "FR 0 1"}, EndCase{"NX\n", true, "NX"},
                      EndCase{"NX", true, "NX"}, EndCase{"NX\n\n", false, "NX"}));

TEST(ReadStructure, RewindStartsAgainAtTheFirstLine) {
  Reader reader(data_path("deck_missing_ge.nec"));
  ASSERT_TRUE(reader.opened);
  ASSERT_FALSE(reader.read().stopped());
  ASSERT_FALSE(reader.read().stopped());
  EXPECT_EQ(reader.position.line_number, 14);
  ASSERT_TRUE(rewind_deck(reader.position));
  EXPECT_EQ(reader.position.line_number, 0);
  ASSERT_FALSE(reader.read().stopped());
  EXPECT_EQ(reader.table.wire_count, 2);
  EXPECT_EQ(reader.wire(1).tag, 1);
  EXPECT_EQ(reader.position.line_number, 9);
}

TEST(ReadStructure, ReadFailuresCarryTheSystemsReason) {
  DeckPosition position;
  geometry::WireTable table;
  geometry::BuildContext context{table, false};
  StructureResult result = read_structure(position, context);
  ASSERT_TRUE(result.failure);
  EXPECT_FALSE(result.refusal);
  EXPECT_EQ(result.failure->operation, "read deck");
  EXPECT_EQ(result.failure->reason, std::strerror(EBADF));
  EXPECT_FALSE(rewind_deck(position));

  // Reading this file fails at its first byte (no memory is mapped at address 0).
  console::TextFile file;
  if (!file.open("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  position.file = &file;
  result = read_structure(position, context);
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->operation, "read deck");
  EXPECT_EQ(result.failure->reason, std::strerror(EIO));
}

// The dispatch, seen through a card table of recording handlers.
struct Recorded {
  std::vector<std::string> cards;  // the fixed cards the handlers were given, in order
};
// Handlers are plain functions, so the recording handlers find their record here; only the
// Dispatch fixture sets it, for the length of one test.
Recorded* g_recorded = nullptr;

// The rows of the program's card table, by their place in it.
constexpr std::size_t kGwRow = 0;
constexpr std::size_t kGaRow = 1;
constexpr std::size_t kGhRow = 2;
constexpr std::size_t kGxRow = 3;
constexpr std::size_t kGrRow = 4;
constexpr std::size_t kGmRow = 5;

std::string fixed_card_of(std::size_t row, const FieldTexts& texts) {
  std::string fixed_card;
  card_table()[row].write_fixed_card(texts, fixed_card);
  return fixed_card;
}

template <std::size_t Row>
geometry::Refused record(const FieldTexts& texts, geometry::BuildContext& context,
                         std::string& /*rewritten_card*/) {
  g_recorded->cards.push_back(fixed_card_of(Row, texts));
  if (Row == kGwRow) ++context.table.wire_count;
  return std::nullopt;
}

geometry::Refused rewrite_as_gm(const FieldTexts& texts, geometry::BuildContext&,
                                std::string& rewritten_card) {
  const std::string fixed_card = fixed_card_of(kGrRow, texts);
  g_recorded->cards.push_back(fixed_card);
  // The I1 columns go along unchanged; the ROZ field here is 11 characters wide when I2 is 9.
  const std::string roz = fixed_card.substr(5, 5) == "    9" ? "12.34567890" : "90";
  rewritten_card = "GM" + fixed_card.substr(2, 3) + "    3 0 0 " + roz + " 0 0 0 1.";
  return std::nullopt;
}

// A row of the program's table with another action (and so without the one-pass action, which
// calls the row's own handler).
CardKind with_action(std::size_t row, CardAction act) {
  CardKind kind = card_table()[row];
  kind.act = act;
  kind.act_plain = nullptr;
  return kind;
}

// The program's normalisers, with recording handlers.
const std::array<CardKind, 6> kRecordingKinds{
    {with_action(kGwRow, record<kGwRow>), with_action(kGaRow, record<kGaRow>),
     with_action(kGhRow, record<kGhRow>), with_action(kGxRow, record<kGxRow>),
     with_action(kGrRow, rewrite_as_gm), with_action(kGmRow, record<kGmRow>)}};

geometry::Refused rewrite_endlessly(const FieldTexts&, geometry::BuildContext&,
                                    std::string& rewritten_card) {
  rewritten_card = "GR  1    4";
  return std::nullopt;
}

geometry::Refused rewrite_unknown(const FieldTexts&, geometry::BuildContext&,
                                  std::string& rewritten_card) {
  rewritten_card = "ZZ 1";
  return std::nullopt;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { g_recorded = &recorded_; }
  void TearDown() override { g_recorded = nullptr; }

  StructureResult read(const std::string& text, std::span<const CardKind> kinds,
                       const ReadSettings& settings = {}) {
    deck_ = std::make_unique<TempDeck>(text);
    reader_ = std::make_unique<Reader>(deck_->path());
    geometry::BuildContext context{reader_->table, false};
    return read_structure(reader_->position, context, kinds, settings);
  }

  Recorded recorded_;
  std::unique_ptr<TempDeck> deck_;
  std::unique_ptr<Reader> reader_;
};

TEST_F(Dispatch, EveryCardReachesItsHandlerThroughItsNormaliser) {
  const StructureResult result = read(
      "CE\nGX 1 1\nGM 1 1\nGR 1 1\nGA 1 2 3 4 5 6\nGH 1\nGW 1\nGX 2 10\nGR,  1,4\n"
      "GM 0 1 0 0 0 0 0 0 1 2\nGE\n",
      kRecordingKinds);
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  const std::vector<std::string> expected = {
      "GA  1    2         3         4         5         6", "GH  1" + std::string(75, ' '),
      "GW  1" + std::string(75, ' '), "GX  2   10", "GR  1    4",
      // GR's rewritten card goes through GM's normaliser to GM's handler.
      "GM  1    3         0         0        90         0         0         0        1.",
      "GM  0    1         0         0         0         0         0         0         1" +
          std::string(9, ' ') + "2" + std::string(20, ' ')};
  EXPECT_EQ(recorded_.cards, expected);
}

TEST_F(Dispatch, AnOverLongFieldOfTheRewrittenCardIsReportedWithItsGmMessage) {
  const std::array<CardKind, 3> kinds{{with_action(kGwRow, record<kGwRow>),
                                       with_action(kGrRow, rewrite_as_gm),
                                       with_action(kGmRow, record<kGmRow>)}};
  const StructureResult result = read("CE\nGW 1\nGR 1 9\nGE\n", kinds);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kOverLength);
  EXPECT_EQ(result.refusal->message, "ROZ parameter on GM card longer than 10 characters.");
  EXPECT_EQ(result.refusal->card, "GR");
  EXPECT_EQ(result.refusal->line, 3);
}

TEST_F(Dispatch, RewritesThatLeadNowhereAreRefused) {
  const std::array<CardKind, 3> endless{{with_action(kGwRow, record<kGwRow>),
                                         with_action(kGrRow, rewrite_endlessly),
                                         with_action(kGxRow, rewrite_unknown)}};
  StructureResult result = read("CE\nGW 1\nGR 1 4\nGE\n", endless);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kRefused);
  EXPECT_EQ(result.refusal->message, "the card was rewritten too many times");
  result = read("CE\nGW 1\nGX 1 4\nGE\n", endless);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->message,
            "the card was rewritten into \"ZZ\", which is not a geometry card");
}

// Relaxed reading, card by card: the fixed card the handler is given (after "GW 1", so that every
// card is handled), or the over-length message the reading stops with.
struct RelaxedCase {
  std::string line;
  std::string fixed;    // empty when the reading stops
  std::string message;  // the over-length message, when it stops
};

using deck_test::blanks;
using deck_test::right;

std::string reals(std::initializer_list<std::string> fields) {
  std::string text;
  for (const std::string& field : fields) text += right(field, 10);
  return text;
}

class RelaxedDispatch : public Dispatch, public ::testing::WithParamInterface<RelaxedCase> {};

TEST_P(RelaxedDispatch, RewritesWideNumbersInTheirShortestText) {
  const RelaxedCase& c = GetParam();
  const StructureResult result =
      read("CE\nGW 1\n" + c.line + "\nGE\n", kRecordingKinds, ReadSettings{Reading::kRelaxed});
  if (c.message.empty()) {
    ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
    ASSERT_GE(recorded_.cards.size(), 2U);
    EXPECT_EQ(recorded_.cards[1], c.fixed);
  } else {
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kOverLength);
    EXPECT_EQ(result.refusal->message, c.message);
    EXPECT_EQ(result.refusal->line, 3);
  }
}

const std::string kTwelveColumnGw =
    "GW     1    25   0.00000E+00  5.09000E-01  0.00000E+00  0.00000E+00 -5.09000E-01  "
    "0.00000E+00  5.00000E-03";

INSTANTIATE_TEST_SUITE_P(
    Fields, RelaxedDispatch,
    ::testing::Values(
        // The values of a deck that writes every number in 12 columns.
        RelaxedCase{kTwelveColumnGw,
                    "GW  1   25" + reals({"0", ".509", "0", "0", "-.509", "0", ".005"}), ""},
        RelaxedCase{"GW 1 1 1.23456E-05", "GW  1    1" + reals({"1.23456E-5"}) + blanks(60), ""},
        // Integer fields: padding blanks are no part of a field; the value is the rounded one.
        RelaxedCase{"GW   25.0    2.50000E+01", "GW 25   25" + blanks(70), ""},
        RelaxedCase{"GW 2.50000 3.5000000", "GW  2    4" + blanks(70), ""},
        // A field that fits stays as written, shortest or not.
        RelaxedCase{"GW 1 1 0.0000E+00", "GW  1    1" + reals({"0.0000E+00"}) + blanks(60), ""},
        // Still too wide, not a number alone, or no value its handler stores: the stop.
        RelaxedCase{"GW 1 1 1.2345670E-05", "",
                    "XW1 parameter on GW card longer than 10 characters."},
        RelaxedCase{"GW 1 1 0 5.00000E-01m", "",
                    "YW1 parameter on GW card longer than 10 characters."},
        RelaxedCase{"GW 1 1 0 0 ABCDEFGHIJK", "",
                    "ZW1 parameter on GW card longer than 10 characters."},
        RelaxedCase{"GW 1 1 1.00000E+99", "",
                    "XW1 parameter on GW card longer than 10 characters."},
        RelaxedCase{"GW 1 4.00000E+04", "", "NS parameter on GW card longer than 5 characters."},
        // Tabs separate fields like blanks.
        RelaxedCase{"GW\t1\t25\t0.00000E+00 \t.5", "GW  1   25" + reals({"0", ".5"}) + blanks(50),
                    ""},
        RelaxedCase{"GA     3     8  1.25000E+00  0.00000E+00  9.00000E+01  2.00000E-03",
                    "GA  3    8" + reals({"1.25", "0", "90", ".002"}), ""},
        RelaxedCase{"GH     4    16  3.00000E-01  1.20000E+00  1.00000E-01  1.00000E-01  "
                    "1.50000E-01  1.50000E-01  1.00000E-03",
                    "GH  4   16" + reals({".3", "1.2", ".1", ".1", ".15", ".15", ".001"}), ""},
        // GM's F8 to F10 as well.
        RelaxedCase{"GM     0     0  3.00000E+01  0.00000E+00  0.00000E+00  0.00000E+00  "
                    "0.00000E+00  1.50000E+00  1.00000E+00  1.00000E+00  2.00000E+00  8.00000E+00",
                    "GM  0    0" + reals({"30", "0", "0", "0", "0", "1.5", "1", "1", "2", "8"}),
                    ""},
        // GX's I2 and GR's I1 are texts, never rewritten; their other fields are integers.
        RelaxedCase{"GX 1.00000 110", "GX  1  110", ""},
        RelaxedCase{"GX 1 0000110", "", "I2 parameter on GX card longer than 5 characters."},
        RelaxedCase{"GR 1 4.00000", "GR  1    4", ""},
        RelaxedCase{"GR 1.00 4", "", "I1 parameter on GR card longer than 3 characters."}));

TEST_F(Dispatch, WithoutRelaxedReadingWideNumbersAndTabsStop) {
  StructureResult result = read("CE\n" + kTwelveColumnGw + "\nGE\n", kRecordingKinds);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->message, "XW1 parameter on GW card longer than 10 characters.");
  result = read("CE\nGW\t1\t25\nGE\n", kRecordingKinds);
  ASSERT_TRUE(result.refusal);
  EXPECT_EQ(result.refusal->message, "ITG parameter on GW card longer than 3 characters.");
}

TEST(CardTable, ListsTheGeometryCardsInTheirTestingOrder) {
  std::vector<std::string> names;
  std::vector<bool> needs_wire;
  for (const CardKind& kind : card_table()) {
    names.emplace_back(kind.name);
    needs_wire.push_back(kind.needs_wire);
    EXPECT_NE(kind.take_texts, nullptr);
    EXPECT_NE(kind.write_fixed_card, nullptr);
    EXPECT_NE(kind.act, nullptr);
    EXPECT_NE(kind.note_fields, nullptr);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"GW", "GA", "GH", "GX", "GR", "GM"}));
  EXPECT_EQ(needs_wire, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_EQ(find_card_kind(card_table(), "GX 1 1"), &card_table()[3]);
  EXPECT_EQ(find_card_kind(card_table(), "GM"), &card_table()[5]);
  EXPECT_EQ(find_card_kind(card_table(), "G"), nullptr);
  EXPECT_EQ(find_card_kind(card_table(), "gw 1"), nullptr);
  EXPECT_EQ(find_card_kind(card_table(), " GW 1"), nullptr);
  EXPECT_EQ(find_card_kind(card_table(), "GE"), nullptr);
}

// A line longer than the limit stops the reading as a deck error at its line, naming the card
// its start names; a line of exactly the limit is read like any other.
TEST(ReadStructure, LineBeyondTheLimitStopsAtItsLine) {
  const std::string long_tail(console::kLineLimit - 2, 'x');
  struct Case {
    std::string line;
    std::string card;  // empty: the line's start names no card
    bool refused;
  };
  const Case cases[] = {
      {"CM" + long_tail, "CM", false},      {"CM" + long_tail + "x", "CM", true},
      {"GW" + long_tail + "x", "GW", true}, {std::string(console::kLineLimit + 1, '\0'), "", true},
      {" G" + long_tail + "x", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card + (c.refused ? " refused" : " read"));
    TempDeck deck("CE\nGW 1 1 0 0 0 1 0 0 .1\n" + c.line + "\nGE\n");
    Reader reader(deck.path());
    const StructureResult result = reader.read();
    EXPECT_EQ(reader.table.wire_count, 1);
    if (!c.refused) {
      EXPECT_FALSE(result.refusal);
      EXPECT_FALSE(result.failure);
      continue;
    }
    ASSERT_TRUE(result.refusal);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.refusal->kind, geometry::RefusalKind::kRefused);
    EXPECT_EQ(result.refusal->line, 3);
    EXPECT_EQ(result.refusal->card, c.card);
    EXPECT_EQ(result.refusal->message, "the line is longer than 16777216 characters");
  }
}

}  // namespace
}  // namespace deck

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "deck/control_cards.h"
#include "deck/markers.h"
#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::Reader;
using deck_test::TempDeck;

// A card's name and fields as one text, to compare a table of cases at once.
std::string described(const ControlCard& card) {
  std::string text = std::string(card_name_of(card)) + " line " +
                     std::visit([](const auto& c) { return std::to_string(c.line); }, card);
  const auto add = [&text](std::int32_t v) {
    text += ' ';
    text += std::to_string(v);
  };
  if (const auto* ex = std::get_if<ExcitationCard>(&card)) {
    add(ex->type);
    add(ex->tag);
    add(ex->segment);
  } else if (const auto* ld = std::get_if<LoadCard>(&card)) {
    add(ld->type);
    add(ld->tag);
    add(ld->first);
    add(ld->last);
  } else if (const auto* tl = std::get_if<TransmissionLineCard>(&card)) {
    add(tl->tag1);
    add(tl->segment1);
    add(tl->tag2);
    add(tl->segment2);
  }
  return text;
}

std::vector<std::string> scanned(const std::vector<std::string>& lines,
                                 Reading reading = Reading::kSystem) {
  ControlCards cards;
  int line_number = 0;
  for (const std::string& line : lines) {
    scan_control_line(line, ++line_number, ReadSettings{reading}, cards);
  }
  std::vector<std::string> seen;
  for (const ControlCard& card : cards.cards) seen.push_back(described(card));
  return seen;
}

TEST(ScanControlLine, TakesTheIntegerFieldsOfExLdAndTlInDeckOrder) {
  EXPECT_EQ(scanned({"EX 0 2 11 0 1.0 0.0", "FR 0 1 0 0 14.15 0", "LD 5 3 0 0 5.8E7",
                     "TL 1 3 2 3 50 .5", "RP 0 37 73 1000", "EX   5    1    3", "LD 0,4,2;7"}),
            (std::vector<std::string>{"EX line 1 0 2 11", "LD line 3 5 3 0 0", "TL line 4 1 3 2 3",
                                      "EX line 6 5 1 3", "LD line 7 0 4 2 7"}));
  // Absent fields read 0, as text without digits does; integers are rounded as the geometry
  // cards' are.
  EXPECT_EQ(
      scanned({"LD 4", "EX", "TL 1 x 2 2.5"}),
      (std::vector<std::string>{"LD line 1 4 0 0 0", "EX line 2 0 0 0", "TL line 3 1 0 2 2"}));
}

TEST(ScanControlLine, PassesOverOtherNamesAndCardsItCannotRead) {
  // Names compare as the geometry cards' do: capitals, from the first column.
  EXPECT_TRUE(
      scanned({"ex 0 1 1", " EX 0 1 1", "E", "", "XQ", "CM EX 0 1 1", "NT 1 1 2 2"}).empty());
  EXPECT_TRUE(scanned({"EX 0 1 3E9", "LD 0 1 1 -3E9"}).empty());
  // A tab separates fields in the relaxed reading and in NEC-2 engines' own, not in the system's.
  EXPECT_EQ(scanned({"EX\t0\t2\t3"}), (std::vector<std::string>{"EX line 1 0 0 0"}));
  EXPECT_EQ(scanned({"EX\t0\t2\t3"}, Reading::kRelaxed),
            (std::vector<std::string>{"EX line 1 0 2 3"}));
  EXPECT_EQ(scanned({"EX\t0\t2\t3"}, Reading::kNec2),
            (std::vector<std::string>{"EX line 1 0 2 3"}));
}

// The deck's tags 1, 2 and 1 with 5, 4 and 3 segments: absolute segments 1-5, 6-9 and 10-12.
constexpr const char* kGeometry =
    "CE\nGW 1 5 0 0 0 1 0 0 .001\nGW 2 4 0 1 0 1 1 0 .001\nGW 1 3 0 2 0 1 2 0 .001\nGE 0\n";

struct Placed {
  Markers markers;
  geometry::WireTable table;
};

Placed placed(const std::string& control) {
  TempDeck deck(std::string(kGeometry) + control + "EN\n");
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  EXPECT_FALSE(result.stopped()) << deck_test::stop_message(result);
  return {place_markers(result.control_cards, reader.table), reader.table};
}

using Places = std::vector<geometry::SegmentPlace>;

TEST(PlaceMarkers, FeedsSitOnTheSegmentsOfVoltageSourcesOnly) {
  const Placed p =
      placed("EX 0 2 3 0 1\nEX 5 0 11\nEX 1 10 1 0 0 90\nEX 4 0 0 0 0 .5\nEX 0 0 12 0 1\n");
  EXPECT_EQ(p.markers.feeds, (Places{{2, 3}, {3, 2}, {3, 3}}));
  EXPECT_TRUE(p.markers.skipped.empty());
}

TEST(PlaceMarkers, LoadsFollowTheRangeRulesOfTheLdCard) {
  struct Loaded {
    std::int32_t tag;
    std::int32_t first;
    std::int32_t last;
    bool operator==(const Loaded&) const = default;
  };
  const auto loads = [](const Markers& m) {
    std::vector<Loaded> seen;
    for (const LoadMarker& l : m.loads) seen.push_back({l.tag, l.first, l.last});
    return seen;
  };
  // A tag and its segments 2 to 4; absolute segment 3 (last blank: as the first); the whole of
  // tag 2; every segment; tag 1's segment 7 (the second wire of tag 1).
  const Placed p = placed(
      "LD 0 1 2 4 10\nLD 0 0 3 0 20\nLD 0 2 0 0 30\nLD 0 0 0 0 40\n"
      "LD 0 1 7 0 50\n");
  EXPECT_EQ(loads(p.markers),
            (std::vector<Loaded>{
                {1, 2, 4}, {0, 3, 3}, {2, 1, 2147483647}, {0, 1, 2147483647}, {1, 7, 7}}));
  EXPECT_TRUE(p.markers.skipped.empty());
  // LD -1 shorts every load before it.
  EXPECT_EQ(loads(placed("LD 0 1 2 4 10\nLD -1\nLD 4 2 1 1 50\n").markers),
            (std::vector<Loaded>{{2, 1, 1}}));
}

TEST(PlaceMarkers, TransmissionLinesJoinTwoSegments) {
  const Placed p = placed("TL 1 2 0 10 50 0\nTL 2 4 1 8 75 1\n");
  ASSERT_EQ(p.markers.lines.size(), 2U);
  EXPECT_EQ(p.markers.lines[0].from, (geometry::SegmentPlace{1, 2}));
  EXPECT_EQ(p.markers.lines[0].to, (geometry::SegmentPlace{3, 1}));
  EXPECT_EQ(p.markers.lines[1].from, (geometry::SegmentPlace{2, 4}));
  EXPECT_EQ(p.markers.lines[1].to, (geometry::SegmentPlace{3, 3}));
}

TEST(PlaceMarkers, ACardNamingASegmentTheStructureLacksIsSkippedWithItsLineAndWhy) {
  const Placed p = placed(
      "EX 0 2 5 0 1\nEX 0 0 13\nEX 0 7 1\nLD 0 1 9 12 1\nLD 0 5 0 0 1\nLD 0 1 4 2 1\n"
      "LD 0 1 7 10 1\nTL 1 1 3 1 50\nTL 1 1 0 0 50\nEX 0 1 0\n");
  EXPECT_TRUE(p.markers.feeds.empty());
  EXPECT_TRUE(p.markers.lines.empty());
  // The range running past the structure's last segment of tag 1 keeps the part it has.
  ASSERT_EQ(p.markers.loads.size(), 1U);
  EXPECT_EQ(p.markers.loads[0].first, 7);
  std::vector<std::string> skipped;
  for (const SkippedMarker& s : p.markers.skipped) {
    skipped.push_back(s.card + " " + std::to_string(s.line) + ": " + s.reason);
  }
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "EX 6: names segment 5 of tag 2, which the structure does not have",
                         "EX 7: names absolute segment 13, which the structure does not have",
                         "EX 8: names segment 1 of tag 7, which the structure does not have",
                         "LD 9: loads segment 9 of tag 1 to 12, none of which the structure has",
                         "LD 10: loads tag 5, which no segment has",
                         "LD 11: loads segments 4 to 2, a range that runs backwards",
                         "TL 13: names segment 1 of tag 3, which the structure does not have",
                         "TL 14: names absolute segment 0, which the structure does not have",
                         "EX 15: names segment 0 of tag 1, which the structure does not have"}));
}

TEST(ReadStructure, ControlCardsAreThoseBetweenTheGeometryAndNxOrEn) {
  // Cards before GE are geometry's business, cards of the next structure are its own; the
  // structure cycle reads on exactly as it would without them.
  TempDeck deck(
      "CM EX 0 1 1\nCE\nEX 0 1 1\nGW 1 5 0 0 0 1 0 0 .001\nGE 0\nEX 0 1 3\nLD 0 1 2\n"
      "NX\nCE\nGW 2 3 0 0 0 0 1 0 .001\nGE\nTL 2 1 2 3\nEN\nEX 0 2 2\n");
  Reader reader(deck.path());
  const StructureResult first = reader.read();
  ASSERT_FALSE(first.stopped()) << deck_test::stop_message(first);
  ASSERT_EQ(first.control_cards.cards.size(), 2U);
  EXPECT_EQ(described(first.control_cards.cards[0]), "EX line 6 0 1 3");
  EXPECT_EQ(described(first.control_cards.cards[1]), "LD line 7 0 1 2 0");
  EXPECT_EQ(reader.position.card_line, "NX");
  const StructureResult second = reader.read();
  ASSERT_FALSE(second.stopped()) << deck_test::stop_message(second);
  ASSERT_EQ(reader.table.wire_count, 1);
  EXPECT_EQ(reader.wire(1).tag, 2);
  ASSERT_EQ(second.control_cards.cards.size(), 1U);
  EXPECT_EQ(described(second.control_cards.cards[0]), "TL line 12 2 1 2 3");
  EXPECT_TRUE(second.end_of_deck);
}

}  // namespace
}  // namespace deck

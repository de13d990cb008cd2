// A deck read as NEC-2 engines read it for its wire table alone (the wire listing): GW's wires
// kept as runs while the structure holds nothing else, the junctions that move no listed end left
// unmet. Each deck is read both ways; the listing, the refusal and the program cards are the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "deck/deck_reader.h"
#include "deck_test_support.h"
#include "shell/wires_listing.h"

namespace deck {
namespace {

struct Read {
  std::vector<std::string> listings;  // of each structure read
  std::string stop;                   // why the reading stopped, if it did
  std::vector<int> excitation_segments;
  bool runs_kept = false;  // the last structure's wires kept as runs
  bool junctions_met = true;
};

Read read_all(const std::string& text, bool wire_table_only) {
  deck_test::TempDeck deck(text);
  deck_test::Reader reader(deck.path());
  reader.settings.reading = Reading::kNec2;
  reader.settings.wire_table_only = wire_table_only;
  Read read;
  for (int structure = 1; structure <= 4; ++structure) {
    const StructureResult result = reader.read();
    if (result.stopped()) {
      read.stop = deck_test::stop_message(result);
      break;
    }
    std::ostringstream out;
    shell::write_structure_listing(out, structure, reader.table);
    read.listings.push_back(out.str());
    for (const auto& card : result.control_cards.cards) {
      if (const auto* ex = std::get_if<ExcitationCard>(&card)) {
        read.excitation_segments.push_back(ex->segment);
      }
    }
    read.runs_kept = !reader.nec2.runs.empty();
    read.junctions_met = reader.nec2.junctions_met;
    if (result.end_of_deck) break;
  }
  return read;
}

TEST(ReadNec2ForWireTable, ListsAsTheWholeReadingDoes) {
  const struct Case {
    const char* name;
    std::string deck;
    bool runs_kept;      // read for the table, the last structure's wires stayed runs
    bool junctions_met;  // its junctions were met (and its runs made into segments for that)
  } cases[] = {
      {"a chain of wires", "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 5 1 0 0 1 1 .5 .01\nGE 0\nEN\n", true,
       false},
      {"wire ends that nearly meet",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 5 1.0002 0 0 1 1 .5 .01\nGE\n", false, true},
      {"crossing wires", "CE\nGW 1 2 -1 0 0 1 0 0 .01\nGW 2 2 0 -1 3E-4 0 1 3E-4 .01\nGE -1\nEN\n",
       true, false},
      {"a tapered wire",
       "CE\nGW 1 6 0 0 0 0 0 3 0\nGC 0 0 1.3 .01 .02\nGW 2 4 0 0 3 1 0 3 .01\nGE 0\nEN\n", true,
       false},
      {"wires turned and copied", "CE\nGW 1 3 0 0 0 1 0 0 .01\nGM 1 2 0 0 90 0 0 1\nGE 0\nEN\n",
       false, false},
      {"a wire after a copy",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGX 1 010\nGW 9 1 0 0 5 0 0 6 .01\nGE 0\nEN\n", false, false},
      {"a wire on the ground", "CE\nGW 1 4 0 0 .0004 0 0 2 .01\nGE 1\nEN\n", false, true},
      {"a wire ending on a patch", "CE\nGW 1 4 0 0 0 0 0 2 .01\nSP 0 0 0 0 0 90 0 .01\nGE 0\nEN\n",
       false, true},
      {"a feed half way along a tag",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 5 1 0 0 1 1 0 .01\nGW 1 4 1 1 0 0 1 0 .01\nGE 0\n"
       "EX 0 1 50% 0 1 0\nEX 0 2 100% 0 1 0\nXQ\nEN\n",
       true, false},
      {"two structures",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGE 0\nNX\nCE\nGW 1 7 0 0 0 0 1 0 .01\nGW 2 1 0 1.0001 0 0 1 "
       "1 .01\nGE 0\nEN\n",
       false, true},
      {"a value beyond the wire table",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 3 0 0 0 1E39 0 0 .01\nGE\n", true, true},
      {"a lone wire beyond the wire table", "CE\nGW 2 1 0 0 0 1E39 0 0 .01\nGE\n", true, true},
      {"a lone wire just within it", "CE\nGW 2 2 0 0 0 3E38 0 0 .01\nGE\n", true, false},
      {"a tag beyond the wire table",
       "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 40000 1 0 0 1 1 0 1 .01\nGE\n", true, true},
      {"a wire of no length", "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 2 3 3 3 3 3 3 .01\nGE 0\nEN\n",
       true, true},
      {"a wire of no radius", "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 2 3 3 3 4 3 3 -.01\nGE 0\nEN\n",
       true, true},
      {"too many segments", "CE\nGW 1 30000 0 0 0 1 0 0 .01\nGM 1 40 0 0 0 0 1 0\nGE 0\nEN\n", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read whole = read_all(c.deck, false);
    const Read for_table = read_all(c.deck, true);
    EXPECT_EQ(for_table.listings, whole.listings);
    EXPECT_EQ(for_table.stop, whole.stop);
    EXPECT_EQ(for_table.excitation_segments, whole.excitation_segments);
    EXPECT_FALSE(whole.runs_kept);
    EXPECT_TRUE(whole.junctions_met);
    if (whole.stop.empty()) {
      EXPECT_EQ(for_table.runs_kept, c.runs_kept);
      EXPECT_EQ(for_table.junctions_met, c.junctions_met);
    }
  }
}

// What the cases refuse, so that the comparison above compares refusals and not only listings.
TEST(ReadNec2ForWireTable, TheRefusalsOfTheCases) {
  EXPECT_EQ(read_all("CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 3 0 0 0 1E39 0 0 .01\nGE\n", true).stop,
            "the card gives segment 5 a value beyond the 32-bit range of the wire table (3.4E38)");
  EXPECT_EQ(read_all("CE\nGW 2 1 0 0 0 1E39 0 0 .01\nGE\n", true).stop,
            "the card gives segment 1 a value beyond the 32-bit range of the wire table (3.4E38)");
  EXPECT_EQ(read_all("CE\nGW 2 2 0 0 0 3E38 0 0 .01\nGE\n", true).listings.size(), 1U);
  EXPECT_EQ(read_all("CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 2 3 3 3 3 3 3 .01\nGE 0\nEN\n", true).stop,
            "segment 4 has length 0");
  EXPECT_EQ(read_all("CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 2 3 3 3 4 3 3 -.01\nGE 0\nEN\n", true).stop,
            "segment 4 has a radius of 0 or below");
  EXPECT_EQ(read_all("CE\nGW 1 30000 0 0 0 1 0 0 .01\nGM 1 40 0 0 0 0 1 0\nGE 0\nEN\n", true).stop,
            "the card would make 1230000 segments, more than 1000000 a structure may hold");
  const Read fed = read_all(
      "CE\nGW 1 3 0 0 0 1 0 0 .01\nGW 2 5 1 0 0 1 1 0 .01\nGW 1 4 1 1 0 0 1 0 .01\nGE 0\n"
      "EX 0 1 50% 0 1 0\nEX 0 2 100% 0 1 0\nXQ\nEN\n",
      true);
  EXPECT_EQ(fed.excitation_segments, (std::vector<int>{4, 5}));
}

}  // namespace
}  // namespace deck

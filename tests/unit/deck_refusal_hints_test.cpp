#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "deck/refusal_hints.h"

namespace {

struct HintCase {
  const char* deck;
  bool names_in_any_case;  // the NEC-2 reading
  std::optional<std::string> hint;
};

TEST(WhyNoWires, NamesWhatKeptTheCardsFromTheTable) {
  const std::string no_ce = "(the deck has no CE card: its cards were taken as comments)";
  const std::string lower = "(card names are in lower case: --nec2 reads them)";
  const HintCase cases[] = {
      {"CM a dipole\nGW 1 5 0 0 0 0 0 1 .001\nGE\n", false, no_ce},
      // Words of a comment that start like a card are no cards.
      {"CM Ghost of a Gain figure\nGhosts\nGE\n", false, std::nullopt},
      {"CM x\nCE\ngw 1 5 0 0 0 0 0 1 .001\nge\n", false, lower},
      {"CM x\nCE\nGw 1 5 0 0 0 0 0 1 .001\nGE\n", false, lower},
      // The NEC-2 reading takes names in any case: no reason there.
      {"CM x\nCE\ngw 1 5 0 0 0 0 0 1 .001\nge\n", true, std::nullopt},
      {"CM x\nCE\n\tGA 1 5 1 0 90 .001\nGE\n", false,
       "(the card on line 3 is indented: a card's name starts in its first column)"},
      {"CM x\nCE\nGW 1 5 0 0 0 0 0 1 .001\n GH 2\nGE\n", false, std::nullopt},
      {"GW 1 5 0 0 0 0 0 1 .001\nCE\nGE\n", false,
       "(the deck's GW, GA and GH cards stand before its CE card and were taken as comments)"},
      {"CM x\nCE\nGE\n", false, std::nullopt},
      // A byte-order mark is no part of the CE card.
      {"\xEF\xBB\xBF"
       "CE\ngw 1 5 0 0 0 0 0 1 .001\n",
       false, lower},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.deck);
    console::TextFile deck;
    deck.open_bytes(c.deck);
    std::string first;
    ASSERT_TRUE(deck.read_line(first));  // the hint reads from the first line, wherever the deck is
    EXPECT_EQ(deck::why_no_wires(deck, c.names_in_any_case), c.hint);
  }
}

TEST(TextFile, PassesOverAByteOrderMarkBeforeTheFirstLineOnly) {
  console::TextFile deck;
  deck.open_bytes(
      "\xEF\xBB\xBF"
      "CE\n\xEF\xBB\xBF"
      "GW\n");
  std::string line;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(deck.read_line(line));
    EXPECT_EQ(line, "CE");
    ASSERT_TRUE(deck.read_line(line));
    EXPECT_EQ(line,
              "\xEF\xBB\xBF"
              "GW");
    ASSERT_TRUE(deck.rewind());
  }
}

}  // namespace

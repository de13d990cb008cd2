#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/control_cards.h"
#include "deck/ground_cards.h"

namespace deck {
namespace {

struct GroundCase {
  std::vector<std::string> lines;
  bool relaxed;
  bool gn;
  int radials;
  double radial_length;
  bool cliff;
  double cliff_distance;
};

class GroundCardsTest : public ::testing::TestWithParam<GroundCase> {};

TEST_P(GroundCardsTest, ReadsTheGroundOfTheProgramCards) {
  const GroundCase& c = GetParam();
  ControlCards cards;
  ReadSettings settings;
  settings.reading = c.relaxed ? Reading::kRelaxed : Reading::kSystem;
  int line = 10;
  for (const std::string& text : c.lines) scan_control_line(text, ++line, settings, cards);
  EXPECT_EQ(cards.ground.gn, c.gn);
  EXPECT_EQ(cards.ground.radials, c.radials);
  EXPECT_EQ(cards.ground.radial_length, c.radial_length);
  EXPECT_EQ(cards.ground.cliff, c.cliff);
  EXPECT_EQ(cards.ground.cliff_distance, c.cliff_distance);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, GroundCardsTest,
    ::testing::Values(
        GroundCase{{"EX 0 1 1 0 1 0"}, false, false, 0, 0.0, false, 0.0},
        GroundCase{{"GN 2 0 0 0 13 .005"}, false, true, 0, 0.0, false, 0.0},
        GroundCase{{"GN 1"}, false, true, 0, 0.0, false, 0.0},
        // A radial screen: NRADL radials, F3 their length (a float, as the engine holds it).
        GroundCase{{"GN 0 8 0 0 13 .005 4 .001"}, false, true, 8, 4.0, false, 0.0},
        GroundCase{{"GN,0,12,0,0,13,.005,2.5,.001"}, false, true, 12, 2.5, false, 0.0},
        GroundCase{{"GN\t0\t12\t0\t0\t13\t.005\t2.5"}, true, true, 12, 2.5, false, 0.0},
        GroundCase{{"GD 0 0 0 0 13 .005 6 2"}, false, false, 0, 0.0, true, 6.0},
        GroundCase{{"GN 2 0 0 0 13 .005", "GD 0 0 0 0 13 .005 .1 2"},
                   false,
                   true,
                   0,
                   0.0,
                   true,
                   static_cast<double>(0.1F)},
        // Kind -1 takes the ground of the cards before it away.
        GroundCase{{"GN 0 8 0 0 13 .005 4 .001", "GD 0 0 0 0 13 .005 6 2", "GN -1"},
                   false,
                   false,
                   0,
                   0.0,
                   false,
                   6.0},
        // The last GN holds.
        GroundCase{{"GN 0 8 0 0 13 .005 4", "GN 2 0 0 0 13 .005"}, false, true, 0, 0.0, false, 0.0},
        // A number that does not fit passes the card over.
        GroundCase{{"GN 2 99999999999 0 0 13"}, false, false, 0, 0.0, false, 0.0},
        GroundCase{{"GD 0 0 0 0 13 .005 1e99 2"}, false, false, 0, 0.0, false, 0.0}));

}  // namespace
}  // namespace deck

// The check listing: the cells of a row (`-` for an empty one, VALUE in six significant digits,
// notes that never hold a tab), and the order of the rows: the cards first in deck-line order,
// then the wires by WIRE, SEG, KIND, OTHER_WIRE and OTHER_SEG, each pair once per kind at its
// first pair of segments, under its lower-numbered wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/listing.h"
#include "check_test_support.h"

namespace check {
namespace {

using check_test::check_deck;

std::vector<std::string> listing_of(const std::string& deck) {
  std::vector<std::string> rows;
  for (const Finding& f : check_deck(deck)) rows.push_back(listing_row(f));
  return rows;
}

TEST(CheckListing, RowsComeInTheirOrder) {
  EXPECT_EQ(listing_of("CE\n"
                       "GW 1 4 0 0 0 4 0 0 0\n"
                       "GW 2 1 2 -1 0 2 1 0 .001\n"
                       "GW 3 1 .5 0 -1 .5 0 1 .001m\n"
                       "XY\n"
                       "GE 1\n"),
            (std::vector<std::string>{
                "warning\tfield-text\t-\t-\t4\t-\t-\t-\t-\tGW RAD \".001m\" read as 0.001",
                "warning\tunknown-card\t-\t-\t5\t-\t-\t-\t-\tcard \"XY\" is not read",
                "warning\tradius\t1\t-\t2\t-\t-\t-\t-\t-",
                "error\tcrossing\t1\t1\t2\t3\t1\t4\t0\t-",
                // Wire 2 runs through the end of wire 1's segment 2, where segment 3 begins.
                "error\tcrossing\t1\t2\t2\t2\t1\t3\t0\t-",
                "error\tbelow-ground\t3\t1\t4\t-\t-\t-\t-\t-",
            }));
}

TEST(CheckListing, APairAlongManySegmentsIsOneRowAtItsFirstPair) {
  // Wire 2 lies along wire 1 from the middle of its second segment on.
  EXPECT_EQ(listing_of("CE\nGW 1 8 0 0 0 0 0 8 .001\nGW 2 6 0 0 1.5 0 0 7.5 .001\nGE 0\n"),
            (std::vector<std::string>{"error\toverlap\t1\t2\t2\t2\t1\t3\t0.5\t-"}));
}

TEST(CheckListing, ValuesHaveSixSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0.0, "0"},
                                         {0.5, "0.5"},
                                         {4.3231543, "4.32315"},
                                         {0.0099999905, "0.00999999"},
                                         {123456.7, "123457"},
                                         {1234567.0, "1.23457e+06"},
                                         {1.5e-7, "1.5e-07"}}) {
    EXPECT_EQ(value_text(c.value), c.text) << c.value;
  }
}

TEST(CheckListing, NotesQuoteTheDecksTextWithoutTabsOrLineEnds) {
  EXPECT_EQ(listing_of("CE\nGW 1 1 0 0 0 0 0 1 .001\t\"\\\x7f\nGE 0\n"),
            (std::vector<std::string>{"warning\tfield-text\t-\t-\t2\t-\t-\t-\t-\t"
                                      "GW RAD \".001\\t\\\"\\\\\\x7F\" read as 0.001"}));
}

}  // namespace
}  // namespace check

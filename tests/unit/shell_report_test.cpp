#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/report.h"

namespace shell {
namespace {

struct ReportCase {
  deck::DeckError error;
  bool relaxed;
  std::string text;  // all that is written
  ExitStatus status;
};

class ReportDeckError : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportDeckError, WritesTheErrorAndOnlyAfterAStrictOverLengthStopTheHint) {
  const ReportCase& c = GetParam();
  std::ostringstream err;
  EXPECT_EQ(report_deck_error(err, "tolvane", "deck.nec", c.error, deck::ReadSettings{c.relaxed}),
            c.status);
  EXPECT_EQ(err.str(), c.text);
}

const deck::DeckError kOverLength{deck::DeckErrorKind::kOverLength, 3, "GW",
                                  "XW1 parameter on GW card longer than 10 characters."};
const deck::DeckError kRefused{deck::DeckErrorKind::kRefused, 4, "GW",
                               "NS value 40000 does not fit a 16-bit integer"};
const deck::DeckError kNoWires{deck::DeckErrorKind::kNoWires, 0, {}, {}};

INSTANTIATE_TEST_SUITE_P(
    Errors, ReportDeckError,
    ::testing::Values(
        ReportCase{kOverLength, false,
                   "\nXW1 parameter on GW card longer than 10 characters.\n\n"
                   "At deck.nec, line 3, GW card.\n"
                   "The option --relaxed reads fields wider than their columns.\n",
                   ExitStatus::kDeckError},
        ReportCase{kOverLength, true,
                   "\nXW1 parameter on GW card longer than 10 characters.\n\n"
                   "At deck.nec, line 3, GW card.\n",
                   ExitStatus::kDeckError},
        ReportCase{kRefused, false,
                   "deck.nec, line 4, GW card: NS value 40000 does not fit a 16-bit integer\n",
                   ExitStatus::kDeckError},
        ReportCase{kNoWires, false, "No GW, GA, or GH cards!\n", ExitStatus::kDeckError}));

}  // namespace
}  // namespace shell

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "shell/report.h"

namespace shell {
namespace {

struct ReportCase {
  geometry::Refusal refusal;
  bool relaxed;
  std::string text;  // all that is written
  ExitStatus status;
};

class ReportRefusal : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportRefusal, WritesTheRefusalAndOnlyAfterAStrictOverLengthStopTheHint) {
  const ReportCase& c = GetParam();
  std::ostringstream err;
  EXPECT_EQ(report_read_stop(err, "tolvane", "deck.nec", c.refusal, deck::ReadSettings{c.relaxed}),
            c.status);
  EXPECT_EQ(err.str(), c.text);
}

const geometry::Refusal kOverLength{geometry::RefusalKind::kOverLength, "GW", 3,
                                    "XW1 parameter on GW card longer than 10 characters."};
const geometry::Refusal kRefused{geometry::RefusalKind::kRefused, "GW", 4,
                                 "NS value 40000 does not fit a 16-bit integer"};
const geometry::Refusal kNoWires{geometry::RefusalKind::kNoWires, {}, 0, {}};

INSTANTIATE_TEST_SUITE_P(
    Errors, ReportRefusal,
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

TEST(ReportPlatformFailure, NamesTheOperationTheFileAndTheReason) {
  std::ostringstream err;
  const console::PlatformFailure failure{"read deck", "deck.nec", "Input/output error"};
  EXPECT_EQ(report_read_stop(err, "velmira", "deck.nec", failure, deck::ReadSettings{}),
            ExitStatus::kPlatformFailure);
  EXPECT_EQ(err.str(), "velmira: cannot read deck deck.nec: Input/output error\n");
}

}  // namespace
}  // namespace shell

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>

#include "console/output_descriptor.h"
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
  const deck::ReadSettings settings{c.relaxed ? deck::Reading::kRelaxed : deck::Reading::kSystem};
  EXPECT_EQ(report_read_stop(err, "tolvane", "deck.nec", c.refusal, settings), c.status);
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
                   "The option --relaxed reads fields wider than their columns; --nec2 reads "
                   "the deck as NEC-2 engines do.\n",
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

TEST(Printable, WritesControlsAndBytesOutsideUtf8EscapedAndKeepsValidUtf8) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"GW 1 1", "GW 1 1"},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\0b"s, "a\\x00b"},
      {"\t\n\r\x1f\x7f", "\\x09\\x0a\\x0d\\x1f\\x7f"},
      {" ~\\", " ~\\"},
      // Valid UTF-8 passes; the C1 controls, as UTF-8 or as bare bytes, and every byte that is
      // not part of valid UTF-8 are escaped byte by byte.
      {"M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa1 \xc2\xa0",
       "M\xc3\xbcller \xe2\x82\xac \xf0\x9f\x93\xa1 \xc2\xa0"},
      {"\xc3\xa9\x9b", "\xc3\xa9\\x9b"},
      {"\xc2\x9b"
       "2J \xc2\x80 \xc2\x9f",
       "\\xc2\\x9b"
       "2J \\xc2\\x80 \\xc2\\x9f"},
      {"\x80\x9f \xa0 \xff", "\\x80\\x9f \\xa0 \\xff"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown);
}

// Everything a message quotes from outside reaches the terminal escaped: the deck name, the
// card's text in the reason, an option's value, a file name and a system reason.
TEST(Printable, EveryMessageQuotesItsTextEscaped) {
  std::ostringstream err;
  report_refusal(err, "deck\x1b.nec",
                 geometry::Refusal{geometry::RefusalKind::kRefused, "GW", 2,
                                   "RAD value 1E99\x1b[2J is not a finite 32-bit float"},
                 deck::ReadSettings{});
  report_refusal(err, "deck.nec",
                 geometry::Refusal{geometry::RefusalKind::kOverLength, "GW", 3, "X\x07"},
                 deck::ReadSettings{deck::Reading::kRelaxed});
  report_usage_error(err, "tolvane", "unknown display 'e\x1bga': use vga, ega or none");
  report_platform_failure(err, "tolvane",
                          console::PlatformFailure{"save picture", "a\nb.pcx", "why\x1b"});
  EXPECT_EQ(err.str(),
            "deck\\x1b.nec, line 2, GW card: RAD value 1E99\\x1b[2J is not a finite 32-bit "
            "float\n"
            "\nX\\x07\n\nAt deck.nec, line 3, GW card.\n"
            "tolvane: unknown display 'e\\x1bga': use vga, ega or none\n"
            "Try 'tolvane --help' for the options.\n"
            "tolvane: cannot save picture a\\x0ab.pcx: why\\x1b\n");
}

// The end of every run that wrote to standard output: a failure is reported in the system's
// words, a reader that went away only by the status.
TEST(FinishOutput, AWriteThatFailedEndsTheRunWithItsReason) {
  std::signal(SIGPIPE, SIG_IGN);
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  struct Case {
    int descriptor;
    std::string message;
  };
  for (const Case& c :
       {Case{full, "tolvane: cannot write standard output: No space left on device\n"},
        Case{pipe_ends[1], ""}}) {
    console::OutputDescriptor buffer(c.descriptor);
    std::ostream out(&buffer);
    std::ostringstream err;
    out << "# structure 1\n";
    EXPECT_EQ(finish_output(out, err, "tolvane"), ExitStatus::kPlatformFailure);
    EXPECT_EQ(err.str(), c.message);
  }
  std::ostringstream fine;
  std::ostringstream err;
  fine << "listing\n";
  EXPECT_EQ(finish_output(fine, err, "tolvane", ExitStatus::kDeckError), ExitStatus::kDeckError);
  EXPECT_EQ(err.str(), "");
  ::close(full);
  ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace shell

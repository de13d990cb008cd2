#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "console/script_front_end.h"
#include "console/text_overlay.h"
#include "console_test_support.h"

namespace console {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const char kPrompt[] = "Enter segment number? ";

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A console on the graphics screen, its keys from a script.
class Entry {
 public:
  explicit Entry(const std::string& keys, ScreenMode mode = ScreenMode::kVga)
      : front_(console_test::script_of(keys), DisplayOffer::kVga) {
    console_.front = &front_;
    console_.screen.set_mode(mode);
  }
  Console& console() { return console_; }
  Screen& screen() { return console_.screen; }
  // What follows the prompt in its row, trailing blanks removed.
  std::string typed(int row, int column) { return console_test::text_from(screen(), row, column); }

 private:
  ScriptFrontEnd front_;
  Console console_;
};

struct NumberCase {
  const char* keys;
  std::optional<std::int32_t> value;
  const char* echo;  // what stands after the prompt once the entry ends
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << "\"" << c.keys << "\""; }

class WholeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberTest, ReadsTypedNumberWithEcho) {
  const NumberCase& c = GetParam();
  Entry entry(c.keys);
  locate(entry.screen(), 20, 10);
  write_text(entry.screen(), kPrompt);
  EXPECT_EQ(enter_whole_number(entry.console()), c.value) << c.keys;
  EXPECT_EQ(entry.typed(20, 10), trimmed(std::string(kPrompt) + c.echo)) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WholeNumberTest,
    ::testing::Values(
        NumberCase{"1 2 ENTER", 12, "12"}, NumberCase{"ENTER", 0, ""},
        NumberCase{"- 5 ENTER", -5, "-5"}, NumberCase{"- ENTER", 0, "-"},
        NumberCase{"0 0 7 ENTER", 7, "007"},
        // A minus counts only in front; letters, blanks and extended keys are not taken.
        NumberCase{"5 - 3 ENTER", 53, "53"}, NumberCase{"- - 4 ENTER", -4, "-4"},
        NumberCase{"a 7 SPACE x + . ENTER", 7, "7"}, NumberCase{"UP 4 F1 HOME ENTER", 4, "4"},
        NumberCase{"TAB 6 INS ENTER", 6, "6"},
        // Backspace takes back the last character, and nothing of the prompt.
        NumberCase{"1 2 BKSP 3 ENTER", 13, "13"}, NumberCase{"BKSP BKSP 8 ENTER", 8, "8"},
        NumberCase{"- BKSP 5 ENTER", 5, "5"}, NumberCase{"- 1 BKSP BKSP - 2 ENTER", -2, "-2"},
        NumberCase{"9 BKSP BKSP BKSP ENTER", 0, ""},
        // Beyond 32 bits the value is held at the nearest end.
        NumberCase{"2 1 4 7 4 8 3 6 4 7 ENTER", kMax, "2147483647"},
        NumberCase{"2 1 4 7 4 8 3 6 4 8 ENTER", kMax, "2147483648"},
        NumberCase{"- 2 1 4 7 4 8 3 6 4 8 ENTER", kMin, "-2147483648"},
        NumberCase{"- 2 1 4 7 4 8 3 6 4 9 ENTER", kMin, "-2147483649"},
        NumberCase{"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 ENTER", kMax, "99999999999999999999"},
        // ESC abandons, also when the script has run out.
        NumberCase{"1 2 ESC", std::nullopt, "12"}, NumberCase{"3", std::nullopt, "3"}),
    [](const ::testing::TestParamInfo<NumberCase>& param_info) {
      // The keys, as far as a test name can spell them.
      std::string name = std::to_string(param_info.index) + "_";
      for (const char* c = param_info.param.keys; *c != '\0'; ++c) {
        const bool letter_or_digit =
            (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
        name += letter_or_digit ? *c : (*c == '-' ? 'M' : '_');
      }
      return name;
    });

TEST(WholeNumber, EntryEndsWithTheCursorAfterTheEcho) {
  Entry entry("4 2 ENTER 9");
  locate(entry.screen(), 20, 10);
  ASSERT_EQ(enter_whole_number(entry.console()), 42);
  EXPECT_EQ(entry.screen().cursor.row, 20);
  EXPECT_EQ(entry.screen().cursor.column, 12);
  // ENTER ends the entry: the next key is left for the caller.
  EXPECT_EQ(wait_key(entry.console()), "9");
}

TEST(WholeNumber, WorksInTheLowerModeToo) {
  Entry entry("- 3 0 ENTER", ScreenMode::kEga);
  locate(entry.screen(), 20, 10);
  EXPECT_EQ(enter_whole_number(entry.console()), -30);
  EXPECT_EQ(entry.typed(20, 10), "-30");
}

// The echo keeps to the cursor's row up to the last column: a key that would not fit is refused
// as typed, so nothing past that column, nor on the next row, is written.
TEST(WholeNumber, EntryNeverWritesPastItsLastColumn) {
  struct Case {
    int column;  // where the entry starts
    int last_column;
    std::size_t fits;  // digits taken of the 64 typed
    std::int32_t value;
  };
  const Case cases[] = {
      {32, 66, 35, kMax}, {32, 80, 49, kMax}, {75, 80, 6, 111112}, {80, 80, 1, 2}, {67, 66, 0, 0}};
  std::string keys;
  for (int i = 0; i < 64; ++i) keys += "1 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    Entry entry(keys + "BKSP 2 ENTER");
    locate(entry.screen(), 21, 68);
    write_text(entry.screen(), "PANEL");
    locate(entry.screen(), 20, c.column);
    const std::optional<std::int32_t> value = enter_whole_number(entry.console(), c.last_column);
    const std::string digits = c.fits == 0 ? std::string() : std::string(c.fits - 1, '1') + "2";
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(entry.typed(20, c.column), digits);
    EXPECT_EQ(console_test::text_from(entry.screen(), 21, 1), std::string(67, ' ') + "PANEL");
  }
}

TEST(WholeNumber, TakesNoMoreThan64Characters) {
  std::string keys;
  for (int i = 0; i < 65; ++i) keys += "9 ";
  Entry entry(keys + "ENTER");
  locate(entry.screen(), 3, 5);
  EXPECT_EQ(enter_whole_number(entry.console()), kMax);
  EXPECT_EQ(entry.typed(3, 5), std::string(64, '9'));
}

// Backspace at the end of a row: the cursor stands in the row's last cell (after the 80th
// column's character, before the wrap) or at the start of the next row.
TEST(WholeNumber, BackspaceReachesBackAcrossTheRowStart) {
  struct Case {
    const char* keys;
    std::int32_t value;
    const char* row_5;  // from column 79
    const char* row_6;  // from column 1
  };
  const Case cases[] = {
      // The first two digits fill the row's last two cells; the third does not fit the row and
      // is refused as typed.
      {"1 2 3 BKSP BKSP 4 5 ENTER", 45, "45", ""},
      {"1 2 BKSP 3 ENTER", 13, "13", ""},
  };
  for (const Case& c : cases) {
    Entry entry(c.keys);
    locate(entry.screen(), 5, 79);
    EXPECT_EQ(enter_whole_number(entry.console()), c.value) << c.keys;
    EXPECT_EQ(entry.typed(5, 79), c.row_5) << c.keys;
    EXPECT_EQ(entry.typed(6, 1), c.row_6) << c.keys;
  }
}

TEST(ReadStreamLine, SplitsOnLfAndCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"", {}},
      {"\n", {""}},
      {"abc\ndef\n", {"abc", "def"}},
      {"abc\r\n\r\nlast", {"abc", "", "last"}},
      {"  name with blanks  \r\n", {"  name with blanks  "}},
      // A CR is part of a line end only in front of an LF.
      {"a\rb\n", {"a\rb"}},
      {"one\r\ntwo\r", {"one", "two\r"}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::vector<std::string> lines;
    while (auto line = read_stream_line(in)) lines.push_back(*line);
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_FALSE(read_stream_line(in).has_value());
  }
}

TEST(ReadStreamLine, AnAnswerLongerThanTheLimitIsRefused) {
  const std::string limit(kLineLimit, 'n');
  struct Case {
    std::string text;
    bool read;
  };
  const Case cases[] = {{limit + "\r\n", true},
                        {limit, true},
                        {limit + "x\n", false},
                        {limit + "xy", false},
                        {limit + "\r", false}};  // no line end follows: the CR is its own
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    bool too_long = true;
    const std::optional<std::string> line = read_stream_line(in, &too_long);
    EXPECT_EQ(line.has_value(), c.read);
    EXPECT_EQ(too_long, !c.read);
    if (line) {
      EXPECT_EQ(*line, limit);
    }
  }
}

}  // namespace
}  // namespace console

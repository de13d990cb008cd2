#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "console/text_file.h"
#include "scratch_folder.h"

namespace console {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    auto path = folder_.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::vector<std::string> all_lines(TextFile& file) {
    std::vector<std::string> lines;
    std::string line;
    while (!file.at_end()) {
      EXPECT_TRUE(file.read_line(line));
      lines.push_back(line);
    }
    return lines;
  }

  ScratchFolder folder_;
};

TEST_F(TextFileTest, LineEndsAreLfOrCrLfAndBelongToNoLine) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another: "CE\nGW\n" has two lines, and empty input
  // has none.
  const Case cases[] = {
      {"", {}},
      {"CE\nGW\n", {"CE", "GW"}},
      {"CE\r\nGW\r\n", {"CE", "GW"}},
      {"CE\r\nGW\nEN", {"CE", "GW", "EN"}},  // mixed, and no line end at the end
      {"\n\nA\n", {"", "", "A"}},
      {"A\rB\n", {"A\rB"}},  // a lone CR is part of the line
      {std::string("N\0L\n", 4), {std::string("N\0L", 3)}},
  };
  for (const auto& c : cases) {
    TextFile file;
    ASSERT_TRUE(file.open(write("deck.nec", c.bytes)));
    EXPECT_EQ(all_lines(file), c.lines);
    // The same bytes held in memory read as the same lines.
    TextFile bytes;
    bytes.open_bytes(c.bytes);
    ASSERT_TRUE(bytes.is_open());
    EXPECT_EQ(all_lines(bytes), c.lines);
  }
}

TEST_F(TextFileTest, BytesInMemoryRewindAndClose) {
  TextFile file;
  file.open_bytes("CE\r\nGW\nEN");
  EXPECT_EQ(all_lines(file), (std::vector<std::string>{"CE", "GW", "EN"}));
  EXPECT_TRUE(file.at_end());
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(all_lines(file), (std::vector<std::string>{"CE", "GW", "EN"}));
  file.close();
  EXPECT_FALSE(file.is_open());
  // A closed file counts as being at its end, so a loop that runs until at_end stops instead of
  // reading on.
  EXPECT_TRUE(file.at_end());
  std::string line;
  EXPECT_FALSE(file.read_line(line));
}

TEST_F(TextFileTest, LongLinesCrossTheReadBufferAndRewindStartsAgain) {
  // The line is made long so that it arrives in several pieces, which have to be joined without
  // loss.
  const std::string long_line(300000, 'x');
  TextFile file;
  ASSERT_TRUE(file.open(write("long.nec", "first\r\n" + long_line + "\r\nlast")));
  EXPECT_EQ(all_lines(file), (std::vector<std::string>{"first", long_line, "last"}));
  ASSERT_TRUE(file.rewind());
  std::string line;
  ASSERT_FALSE(file.at_end());
  ASSERT_TRUE(file.read_line(line));
  EXPECT_EQ(line, "first");
}

TEST_F(TextFileTest, AFolderIsNotADeck) {
  TextFile file;
  // On Linux a folder can often be opened for reading and fails only when it is read, so open has
  // to find this out itself.
  EXPECT_FALSE(file.open(folder_.path().string()));
  EXPECT_FALSE(file.is_open());
}

TEST_F(TextFileTest, FileTestTrimsBlanksAndTellsWhyItFailed) {
  const std::string deck = write("deck.nec", "CE\n");
  struct Case {
    std::string name;
    FileTest result;
    const char* reason;  // of a failure
  };
  const Case cases[] = {
      {deck, FileTest::kOpens, ""},
      {"  " + deck + "   ", FileTest::kOpens, ""},
      {(folder_.path() / "missing.nec").string(), FileTest::kNoSuchFile,
       "No such file or directory"},
      {(folder_.path() / "no-such-folder" / "deck.nec").string(), FileTest::kNoSuchPath,
       "No such file or directory"},
      {(std::filesystem::path(deck) / "deck.nec").string(), FileTest::kNoSuchPath,
       "Not a directory"},
      {folder_.path().string(), FileTest::kCannotOpen, "is a folder"},
      {"", FileTest::kNoSuchFile, "No such file or directory"},
      {std::string(5000, 'a'), FileTest::kCannotOpen, "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 200));
    std::string reason = "untouched";
    EXPECT_EQ(file_test(c.name, &reason), c.result);
    EXPECT_EQ(reason, c.result == FileTest::kOpens ? "untouched" : c.reason);
    EXPECT_EQ(file_test(c.name), c.result);
  }
}

// A line is read up to kLineLimit bytes without its line end; one byte more stops the reading
// with line_too_long(), in memory and from a file alike, and what was held stays near the limit.
TEST_F(TextFileTest, LinesLongerThanTheLimitAreRefused) {
  const std::string limit(kLineLimit, 'x');
  struct Case {
    std::string bytes;
    bool read;
  };
  // In the last case the first CR belongs to the line, because only the CR directly before the LF
  // is part of the line end. That makes the line one byte longer than the limit.
  const Case cases[] = {
      {limit + "\nnext\n", true},
      {limit + "\r\nnext\n", true},
      {limit, true},  // the last line, without a line end
      {limit + "y\nnext\n", false},
      {limit + "yz", false},
      {limit + "\r\r\n", false},  // a CR that is not part of the line end counts
  };
  for (const Case& c : cases) {
    for (const bool from_file : {false, true}) {
      // The label gives the number of bytes beyond the limit, such as 6 for the first case, since
      // the text itself is too long to print.
      SCOPED_TRACE(std::to_string(c.bytes.size() - kLineLimit) + (from_file ? " file" : " memory"));
      TextFile file;
      if (from_file) {
        ASSERT_TRUE(file.open(write("long.nec", c.bytes)));
      } else {
        file.open_bytes(c.bytes);
      }
      std::string line;
      EXPECT_EQ(file.read_line(line), c.read);
      EXPECT_EQ(file.line_too_long(), !c.read);
      if (c.read) {
        EXPECT_EQ(line, limit);
      } else {
        // One byte over the limit is enough to know that the line is too long, so no more than
        // that may be kept.
        EXPECT_LE(line.size(), kLineLimit + 1);
      }
    }
  }
}

// The views read_line_view hands out are the lines read_line copies, whatever the line ends,
// wherever a line falls against the read buffer (of 64 KiB), and for every result and error.
TEST_F(TextFileTest, ViewsOfTheLinesAreTheLinesReadLineReads) {
  constexpr std::size_t kBuffer = std::size_t{1} << 16;
  std::string across;  // lines that end just before, at and just after the buffer's end
  while (across.size() < 3 * kBuffer) across += std::string(across.size() % 97 + 60, 'g') + "\r\n";
  const std::string mark = "\xEF\xBB\xBF";
  const std::string cases[] = {
      "",
      "CE\nGW  1    3    0.0000\nGE\n",
      "CE\r\nGW\r\nEN",
      mark + "CE\nGW\n",  // a byte-order mark belongs to no line
      mark,
      "\xEF\xBB\n" + mark + "\n",  // half a mark; a mark on the second line is text
      "\n\n\r\n\r",
      "A\rB\n\r\r\n",
      std::string("N\0L\n\0\n", 6),
      std::string(kBuffer - 1, 'a') + "\n" + std::string(kBuffer, 'b') + "\r\n" + "c",
      std::string(kBuffer - 2, 'a') + "\r\n" + "d\r",
      std::string(kBuffer, 'a') + "\n",
      std::string(300000, 'x') + "\r\nlast\n",
      across,
  };
  for (const std::string& bytes : cases) {
    for (const bool from_file : {false, true}) {
      SCOPED_TRACE(bytes.substr(0, 20) + (from_file ? " file" : " memory"));
      TextFile copies;
      TextFile views;
      if (from_file) {
        ASSERT_TRUE(copies.open(write("copies.nec", bytes)));
        ASSERT_TRUE(views.open(write("views.nec", bytes)));
      } else {
        copies.open_bytes(bytes);
        views.open_bytes(bytes);
      }
      for (int pass = 0; pass < 2; ++pass) {
        std::size_t lines = 0;
        for (;;) {
          const bool copies_end = copies.at_end();
          ASSERT_EQ(views.at_end(), copies_end);
          std::string copy = "stale";
          std::string_view view = "stale";
          ASSERT_EQ(views.read_line_view(view), copies.read_line(copy));
          ASSERT_EQ(view, copy) << "line " << lines;
          if (copies_end) break;
          ++lines;
        }
        TextFile count;
        count.open_bytes(bytes);
        EXPECT_EQ(lines, all_lines(count).size());
        ASSERT_TRUE(copies.rewind());
        ASSERT_TRUE(views.rewind());
      }
      views.close();
      std::string_view view = "stale";
      EXPECT_FALSE(views.read_line_view(view));
      EXPECT_TRUE(view.empty());
    }
  }
}

// The over-long line is refused by both alike, with the same part of it held.
TEST_F(TextFileTest, ViewsOfOverLongLinesAreRefusedAsCopiesAre) {
  const std::string limit(kLineLimit, 'x');
  for (const std::string& bytes : {limit + "y\nnext\n", limit + "\r\nnext", limit + "\r\r\n"}) {
    for (const bool from_file : {false, true}) {
      TextFile copies;
      TextFile views;
      if (from_file) {
        ASSERT_TRUE(copies.open(write("copies.nec", bytes)));
        ASSERT_TRUE(views.open(write("views.nec", bytes)));
      } else {
        copies.open_bytes(bytes);
        views.open_bytes(bytes);
      }
      std::string copy;
      std::string_view view;
      EXPECT_EQ(views.read_line_view(view), copies.read_line(copy));
      EXPECT_EQ(views.line_too_long(), copies.line_too_long());
      EXPECT_EQ(view, copy);
    }
  }
}

// The view of the last line still holds after at_end has found the end: the reader keeps it
// only then.
TEST_F(TextFileTest, TheLastViewHoldsThroughTheEndTest) {
  const std::string bytes = std::string(70000, 'a') + "\nGW 1\nGE";
  for (const std::string& deck : {bytes, bytes + "\n"}) {
    TextFile file;
    ASSERT_TRUE(file.open(write("deck.nec", deck)));
    std::string_view view;
    while (!file.at_end()) ASSERT_TRUE(file.read_line_view(view));
    EXPECT_EQ(view, "GE");
  }
}

}  // namespace
}  // namespace console

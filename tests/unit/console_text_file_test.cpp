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
  EXPECT_TRUE(file.at_end());
  std::string line;
  EXPECT_FALSE(file.read_line(line));
}

TEST_F(TextFileTest, LongLinesCrossTheReadBufferAndRewindStartsAgain) {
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
        EXPECT_LE(line.size(), kLineLimit + 1);
      }
    }
  }
}

}  // namespace
}  // namespace console

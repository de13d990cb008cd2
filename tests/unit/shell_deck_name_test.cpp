#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "shell/deck_name.h"

namespace shell {
namespace {

std::string count_prompts(const std::string& text) {
  std::string counted;
  for (std::size_t at = text.find(kDeckPrompt); at != std::string::npos;
       at = text.find(kDeckPrompt, at + 1)) {
    counted += '*';
  }
  return counted;
}

class DeckName : public ::testing::Test {
 protected:
  void SetUp() override {
    deck_ = scratch_.file("deck.nec");
    std::ofstream(deck_) << "CE\nGW 1 1 0 0 0 1 0 0 .1\nEN\n";
  }

  ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path();
  std::string deck_;
};

TEST_F(DeckName, AGoodCommandLineNameAsksNothing) {
  std::istringstream in("never read\n");
  std::ostringstream out;
  EXPECT_EQ(obtain_deck_name(deck_, in, out), deck_);
  EXPECT_EQ(out.str(), "");
}

TEST_F(DeckName, PromptRepeatsUntilAFileOpens) {
  // An empty answer, a missing file and a folder each bring the prompt back; the answer may end
  // in CR LF.
  // Appended to a string that holds the first answer: g++ 12 at -O3 takes a string literal put
  // in front of a string for an overlapping copy (a false -Wrestrict).
  std::string answers = "\n";
  answers += (folder_ / "missing.nec").string() + "\n" + folder_.string() + "\r\n" + deck_ +
             "\r\nnot read\n";
  std::istringstream in(answers);
  std::ostringstream out;
  EXPECT_EQ(obtain_deck_name("", in, out), deck_);
  EXPECT_EQ(count_prompts(out.str()), "****");
  EXPECT_EQ(out.str().rfind(kDeckPrompt, 0), 0U) << "the prompt comes at once";
}

TEST_F(DeckName, ANameWithBlanksAroundItPassesAsTyped) {
  std::istringstream in("  " + deck_ + "  \n");
  std::ostringstream out;
  EXPECT_EQ(obtain_deck_name("nothing here", in, out), "  " + deck_ + "  ");
}

TEST_F(DeckName, EndOfInputWhileAskingGivesNothing) {
  std::istringstream in("missing-one.nec\n");
  std::ostringstream out;
  EXPECT_FALSE(obtain_deck_name("missing-too.nec", in, out));
  EXPECT_EQ(count_prompts(out.str()), "**");
}

}  // namespace
}  // namespace shell

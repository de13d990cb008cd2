/*
 * Checks how the deck's file name is obtained: a name from the command line is tried first, and
 * while no file opens the user is prompted for another. String streams stand in for the terminal,
 * so prompts on the output and reasons on the error stream are compared separately. Real files in
 * a scratch folder decide which names open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "shell/deck_name.h"

namespace shell {
namespace {

// Gives one star per prompt found, so two prompts compare as "**".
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

  // Must stay declared before folder_, which binds to this object's path while the fixture is
  // being constructed.
  ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path();
  std::string deck_;
};

TEST_F(DeckName, AGoodCommandLineNameAsksNothing) {
  std::istringstream in("never read\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(obtain_deck_name(deck_, in, out, err, "tolvane"), deck_);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST_F(DeckName, PromptRepeatsUntilAFileOpensAndSaysWhyANameDidNot) {
  // An empty answer, a missing file and a folder each bring the prompt back; the answer may end
  // in CR LF. Only a name that was given has a reason, named as it was tried, without blanks.
  const std::string missing = (folder_ / "missing.nec").string();
  std::istringstream in("\n " + missing + "  \n" + folder_.string() + "\r\n" + deck_ +
                        "\r\nnot read\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(obtain_deck_name("", in, out, err, "velmira"), deck_);
  // Four prompts for four answers: the blank line, the missing file, the folder and the deck. The
  // last line stays unread because the deck opened.
  EXPECT_EQ(count_prompts(out.str()), "****");
  EXPECT_EQ(out.str().rfind(kDeckPrompt, 0), 0U) << "the prompt comes at once";
  EXPECT_EQ(err.str(), "velmira: cannot open " + missing + ": No such file or directory\n" +
                           "velmira: cannot open " + folder_.string() + ": is a folder\n");
}

TEST_F(DeckName, ANameWithBlanksAroundItPassesAsTyped) {
  std::istringstream in("  " + deck_ + "  \n");
  std::ostringstream out;
  std::ostringstream err;
  // The blanks are ignored for opening the file but kept in the name returned.
  EXPECT_EQ(obtain_deck_name("nothing here", in, out, err, "tolvane"), "  " + deck_ + "  ");
  EXPECT_EQ(err.str(), "tolvane: cannot open nothing here: No such file or directory\n");
}

TEST_F(DeckName, EndOfInputWhileAskingGivesNothing) {
  std::istringstream in("missing-one.nec\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_FALSE(obtain_deck_name("missing-too.nec", in, out, err, "tolvane"));
  // The first prompt is answered with a name that does not open; the second meets the end of
  // input, which gives an empty result instead of asking again.
  EXPECT_EQ(count_prompts(out.str()), "**");
  EXPECT_EQ(err.str(),
            "tolvane: cannot open missing-too.nec: No such file or directory\n"
            "tolvane: cannot open missing-one.nec: No such file or directory\n");
}

}  // namespace
}  // namespace shell

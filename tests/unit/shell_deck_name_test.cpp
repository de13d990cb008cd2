#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
    folder_ = std::filesystem::temp_directory_path() /
              ("deck_name_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder_);
    deck_ = (folder_ / "deck.nec").string();
    std::ofstream(deck_) << "CE\nGW 1 1 0 0 0 1 0 0 .1\nEN\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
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
  std::istringstream in("\n" + (folder_ / "missing.nec").string() + "\n" + folder_.string() +
                        "\r\n" + deck_ + "\r\nnot read\n");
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

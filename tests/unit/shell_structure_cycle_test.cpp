#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch_folder.h"
#include "shell/structure_cycle.h"

namespace shell {
namespace {

// Each structure's first wire carries a tag that names the structure.
constexpr const char* kThreeEndingAtEn =
    "CM first\nCE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\n"
    "CM second\nCE\nGW 2 1 0 0 0 50 0 0 .1\nGW 2 1 0 0 0 1 1 0 .1\nGE\nNX\n"
    "CM third\nCE\nGW 3 1 0 0 0 1 0 0 .1\nGE\nEN\nGW 9 1 0 0 0 1 0 0 .1\n";
constexpr const char* kTwoEndingAtEof =
    "CE\nGW 1 1 0 0 0 2 0 0 .1\nGE\nNX\nCE\nGW 2 1 0 0 0 1 0 0 .1\nGE\n";
constexpr const char* kSingle = "CE\nGW 1 1 0 0 0 2 0 0 .1\nGE\nEN\n";

class StructureCycle : public ::testing::Test {
 protected:
  void open(const char* text) {
    path_ = scratch_.file("cycle.nec");
    std::ofstream(path_) << text;
    state_.deck_name = path_ + "  ";  // the trimmed name is opened
    ASSERT_FALSE(open_deck(state_));
  }

  // Reads the next structure and gives the tag of its first wire.
  int next_tag() {
    const auto stop = read_next_structure(state_);
    EXPECT_FALSE(stop) << (stop && std::holds_alternative<geometry::Refusal>(*stop)
                               ? std::get<geometry::Refusal>(*stop).message
                               : "");
    return state_.table.wires[1].tag;
  }

  // HOME: honoured only after NX; rewinds after the last structure.
  bool home() {
    if (!state_.next_structure_flag) return false;
    EXPECT_FALSE(prepare_next_structure(state_));
    return true;
  }

  ScratchFolder scratch_;
  ProgramState state_;
  std::string path_;
};

TEST_F(StructureCycle, ThreeStructuresEndedByEnComeRoundAgain) {
  open(kThreeEndingAtEn);
  const int expected[] = {1, 2, 3, 1, 2, 3, 1};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    if (i > 0) {
      ASSERT_TRUE(home());
    }
    EXPECT_EQ(next_tag(), expected[i]) << "structure read " << i + 1;
    EXPECT_EQ(state_.end_of_deck_flag, expected[i] == 3);
    EXPECT_EQ(state_.structure_number, expected[i]);
  }
  EXPECT_EQ(state_.table.wire_count, 1);
}

TEST_F(StructureCycle, ExtentIsTakenFromTheFirstStructureOnly) {
  open(kThreeEndingAtEn);
  next_tag();
  EXPECT_EQ(state_.table.extent, 1.0F);
  ASSERT_TRUE(home());
  next_tag();  // the second structure reaches x = 50, yet the extent stands
  EXPECT_EQ(state_.table.extent, 1.0F);
  EXPECT_EQ(state_.table.wire_count, 2);
}

TEST_F(StructureCycle, ALastStructureEndingAtTheEndOfTheFileRewinds) {
  open(kTwoEndingAtEof);
  EXPECT_EQ(next_tag(), 1);
  EXPECT_FALSE(state_.end_of_deck_flag);
  ASSERT_TRUE(home());
  EXPECT_EQ(next_tag(), 2);
  EXPECT_TRUE(state_.end_of_deck_flag);
  ASSERT_TRUE(home());
  EXPECT_EQ(next_tag(), 1);
}

TEST_F(StructureCycle, HomeIsNotHonouredWithoutAnNxCard) {
  open(kSingle);
  EXPECT_EQ(next_tag(), 1);
  EXPECT_TRUE(state_.end_of_deck_flag);
  EXPECT_FALSE(home());
}

// Two structures whose numbers are written in 12 columns.
constexpr const char* kTwelveColumns =
    "CE\nGW     1     1  0.00000E+00  0.00000E+00  0.00000E+00  2.00000E+00  0.00000E+00  "
    "0.00000E+00  1.00000E-01\nGE\nNX\nCE\nGW     2     1  0.00000E+00  0.00000E+00  "
    "0.00000E+00  1.00000E+00  0.00000E+00  0.00000E+00  1.00000E-01\nGE\n";

TEST_F(StructureCycle, EveryStructureIsReadWithTheStatesReadSettings) {
  state_.read_settings.reading = deck::Reading::kRelaxed;
  open(kTwelveColumns);
  for (const int tag : {1, 2, 1}) {
    EXPECT_EQ(next_tag(), tag);
    EXPECT_EQ(state_.table.wires[1].x2, tag == 1 ? 2.0F : 1.0F);
    ASSERT_TRUE(home());
  }

  state_.read_settings.reading = deck::Reading::kSystem;
  open(kTwelveColumns);
  const auto stop = read_next_structure(state_);
  ASSERT_TRUE(stop);
  const auto& refusal = std::get<geometry::Refusal>(*stop);
  EXPECT_EQ(refusal.kind, geometry::RefusalKind::kOverLength);
  EXPECT_EQ(refusal.message, "XW1 parameter on GW card longer than 10 characters.");
}

TEST_F(StructureCycle, AStructureWithoutWiresIsAnError) {
  open("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCM empty\nCE\nGM 0 1 0 0 90 0 0 0\nGE\nEN\n");
  EXPECT_EQ(next_tag(), 1);
  ASSERT_TRUE(home());
  const auto stop = read_next_structure(state_);
  ASSERT_TRUE(stop);
  EXPECT_EQ(std::get<geometry::Refusal>(*stop).kind, geometry::RefusalKind::kNoWires);
}

}  // namespace
}  // namespace shell

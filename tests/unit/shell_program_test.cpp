// The structure cycle on the graphics screen: each structure read, set up and shown, the view
// state kept from one structure to the next, the selection back at wire 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "console/script_front_end.h"
#include "console/text_overlay.h"
#include "output/printer_setting.h"
#include "scratch_folder.h"
#include "shell/program.h"
#include "shell/structure_cycle.h"
#include "viewer/panel.h"
#include "viewer_test_support.h"

namespace shell {
namespace {

// Structure 1: wire 11 from (1, 0, 0) and wire 12 from the origin to (0, 3, 0), so the extent
// is 9 (only a first end counts, or the second when the first is the origin) and the scale 3.3.
// Structures 2 and 3 are larger and change nothing of it.
constexpr const char* kThree =
    "CE\nGW 11 1 1 0 0 2 0 0 .1\nGW 12 1 0 0 0 0 3 0 .1\nGE\nNX\n"
    "CE\nGW 21 3 -4 0 0 5 0 0 .2\nGE\nNX\n"
    "CE\nGW 31 1 0 0 0 0 0 90 .1\nGE\nEN\n";

struct Run {
  ExitStatus status = ExitStatus::kOk;
  console::Console console;
  std::unique_ptr<console::ScriptFrontEnd> front;
  std::unique_ptr<ProgramState> state;
  std::string err;

  std::string row(int r) const { return viewer_test::text_from(console.screen, r, 1); }
  std::string data_line() const { return row(state->display.values.data_row + 1); }
  const viewer::ViewState& view() const { return state->session.view; }
};

// The deck is the file at `path`, or, when `bytes` are given, those bytes held in memory.
std::unique_ptr<Run> run_deck(const std::string& path, const std::string& keys,
                              Mirror mirror = Mirror::kNone,
                              const std::optional<std::string>& bytes = std::nullopt) {
  auto r = std::make_unique<Run>();
  r->front = std::make_unique<console::ScriptFrontEnd>(viewer_test::script_of(keys),
                                                       console::DisplayOffer::kVga);
  r->console.front = r->front.get();
  r->state = std::make_unique<ProgramState>();
  r->state->deck_name = path;
  r->state->mirror = mirror;
  if (bytes) open_deck_bytes(*r->state, *bytes);
  std::ostringstream err;
  r->status = run_display(*r->state, r->console,
                          {mirror == Mirror::kX ? "velmira" : "tolvane", mirror}, err);
  r->err = err.str();
  return r;
}

class Program : public ::testing::Test {
 protected:
  std::string deck(const char* text) {
    std::string path = scratch_.file("deck.nec");
    std::ofstream(path) << text;
    return path;
  }
  ScratchFolder scratch_;
};

TEST_F(Program, FirstStructureSetsTheScaleAndThePanel) {
  const auto r = run_deck(deck(kThree), "ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_FLOAT_EQ(r->view().scale, 3.3F);
  EXPECT_EQ(r->row(4).substr(67), "    0.825");
  EXPECT_EQ(r->row(16).substr(67), " 320  60");
  EXPECT_EQ(r->row(60).substr(57), "HOME FOR NEXT STRUCTURE");  // ended by NX
  EXPECT_EQ(r->row(57) + "   ", viewer::kListingHeader);        // it ends in three blanks
  EXPECT_EQ(r->data_line(),
            "   1  11   1   1.0000   0.0000   0.0000   2.0000   0.0000   0.0000   0.1000");
}

TEST_F(Program, NextStructureKeepsTheViewAndSelectsWireOne) {
  const auto r = run_deck(deck(kThree), "RIGHT PGUP 6 + HOME ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  const float scale = static_cast<float>(std::pow(2.0, 0.25) * static_cast<double>(3.3F));
  EXPECT_EQ(r->view().phi, 330.0F);
  EXPECT_FLOAT_EQ(r->view().scale, scale);
  EXPECT_FLOAT_EQ(r->view().axis_shift_x, -scale / 10.0F);
  EXPECT_EQ(r->state->session.selected_wire, 1);
  EXPECT_EQ(r->state->table.wire_count, 1);
  EXPECT_EQ(r->data_line(),
            "   1  21   3  -4.0000   0.0000   0.0000   5.0000   0.0000   0.0000   0.2000");
  EXPECT_EQ(r->row(16).substr(67), " 330  60");  // the panel is not written again
}

TEST_F(Program, HomeAfterTheLastStructureShowsTheFirstAgain) {
  const auto r = run_deck(deck(kThree), "PGUP HOME HOME + HOME ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_EQ(r->state->table.wire_count, 2);
  EXPECT_EQ(r->state->table.wires[1].tag, 11);
  EXPECT_EQ(r->state->session.selected_wire, 1);
  // The scale is the user's, not the first structure's again.
  EXPECT_FLOAT_EQ(r->view().scale,
                  static_cast<float>(std::pow(2.0, 0.25) * static_cast<double>(3.3F)));

  // The same at the end of the file, without EN.
  const auto eof = run_deck(deck("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCE\nGW 2 1 0 0 0 1 0 0 .1\n"),
                            "HOME HOME ESC");
  ASSERT_EQ(eof->status, ExitStatus::kOk) << eof->err;
  EXPECT_EQ(eof->state->table.wires[1].tag, 1);
}

// Wire 1's line is 85 characters long and wraps into row 59: neither the next wire's line nor
// the next structure's shows anything of it.
TEST_F(Program, DataLineOfTheNextWireOrStructureShowsNothingOfALongerOne) {
  const std::string path = deck(
      "CE\nGW 1 1 -1234567.5 0 0 1 0 0 -98765.25\nGW 2 1 0 0 0 1 0 0 .001\nGE\nNX\n"
      "CE\nGW 3 1 0 0 0 1 0 0 .001\nGE\nEN\n");
  const std::string wide =
      "   1   1   1 %-1234567.5000   0.0000   0.0000   1.0000   0.0000   0.0000 %-98765.2500";
  const auto first = run_deck(path, "ESC");
  EXPECT_EQ(first->data_line() + first->row(59), wide);
  struct Case {
    const char* keys;
    const char* line;
  };
  const Case cases[] = {
      {"+ ESC", "   2   2   1   0.0000   0.0000   0.0000   1.0000   0.0000   0.0000   0.0010"},
      {"HOME ESC", "   1   3   1   0.0000   0.0000   0.0000   1.0000   0.0000   0.0000   0.0010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto r = run_deck(path, c.keys);
    ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
    EXPECT_EQ(r->data_line(), c.line);
    EXPECT_EQ(r->row(59), "");
  }
}

TEST_F(Program, SingleStructureIgnoresHomeAndShowsNoHomeLine) {
  const auto r = run_deck(deck("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nEN\n"), "+ HOME HOME ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_EQ(r->row(60), "");
  EXPECT_EQ(r->state->table.wires[1].tag, 1);
}

TEST_F(Program, MirroringProgramListsTheDecksValues) {
  const std::string path = deck(kThree);
  const auto plain = run_deck(path, "+ -", Mirror::kNone);
  const auto mirrored = run_deck(path, "+ -", Mirror::kX);
  ASSERT_EQ(mirrored->status, ExitStatus::kOk) << mirrored->err;
  EXPECT_EQ(mirrored->data_line(), plain->data_line());
  EXPECT_EQ(mirrored->data_line().substr(12, 9), "   1.0000");
  EXPECT_EQ(mirrored->state->table.wires[1].x1, -1.0F);  // shown mirrored
  EXPECT_NE(mirrored->console.screen.pixels(), plain->console.screen.pixels());
}

TEST_F(Program, ADeckHeldInMemoryRunsAsItsFileDoes) {
  const std::string keys = "RIGHT PGUP HOME HOME HOME + ESC";
  const auto from_file = run_deck(deck(kThree), keys, Mirror::kX);
  const auto from_bytes = run_deck("in-memory.nec", keys, Mirror::kX, std::string(kThree));
  ASSERT_EQ(from_bytes->status, ExitStatus::kOk) << from_bytes->err;
  EXPECT_EQ(from_bytes->console.screen.pixels(), from_file->console.screen.pixels());
  EXPECT_EQ(from_bytes->state->table.wire_count, 2);  // the first structure again
  EXPECT_FLOAT_EQ(from_bytes->view().scale, from_file->view().scale);

  // A deck error is reported under the state's deck name, as for a file.
  const auto refused = run_deck("in-memory.nec", "ESC", Mirror::kNone,
                                std::string("CE\nGW 1 1 0 0 0 1 0 0 1E99\nGE\n"));
  EXPECT_EQ(refused->status, ExitStatus::kDeckError);
  EXPECT_EQ(refused->err,
            "in-memory.nec, line 2, GW card: RAD value 1E99 is not a finite 32-bit float\n");
}

TEST_F(Program, LaterStructureWithoutGeometryEndsTheRun) {
  const auto r =
      run_deck(deck("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCM nothing\nCE\nGE\nEN\n"), "HOME ESC");
  EXPECT_EQ(r->status, ExitStatus::kDeckError);
  EXPECT_EQ(r->err, "No GW, GA, or GH cards!\n");
}

TEST_F(Program, APictureFileThatCannotBeSavedEndsTheRunAsAPlatformFailure) {
  const std::string path = deck("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nEN\n");
  InWorkingFolder in(scratch_.path());
  std::filesystem::create_directory("RAVIRO.PCX");
  const auto r = run_deck(path, "t c t ESC");
  EXPECT_EQ(r->status, ExitStatus::kPlatformFailure);
  EXPECT_EQ(r->err, "tolvane: cannot save picture RAVIRO.PCX: Is a directory\n");
  EXPECT_FALSE(r->state->deck_file.is_open());
  EXPECT_TRUE(std::filesystem::exists("NEC00000.BMP"));
  EXPECT_FALSE(std::filesystem::exists("NEC00001.BMP"));  // the run ended at the failure
}

TEST_F(Program, PrinterSettingIsReadWhenThePanelIsWritten) {
  const std::string path = deck("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nEN\n");
  struct Case {
    const char* printer;  // nullptr: unset
    const char* row_48;
  };
  const Case cases[] = {
      {"hp LaserJet 4", "O TO PRINT"}, {"8pin", "O TO PRINT"}, {"EPSON", ""}, {nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer == nullptr ? "unset" : c.printer);
    if (c.printer == nullptr) {
      ::unsetenv("PRINTER");
    } else {
      ::setenv("PRINTER", c.printer, 1);
    }
    const auto r = run_deck(path, "ESC");
    ::unsetenv("PRINTER");
    EXPECT_EQ(r->row(48).substr(std::min<std::size_t>(67, r->row(48).size())), c.row_48);
    EXPECT_EQ(r->state->session.printer_setting,
              c.printer == nullptr ? "" : output::printer_setting_of(c.printer));
  }
}

}  // namespace
}  // namespace shell

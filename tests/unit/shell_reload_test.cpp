// Reading the deck again when its file changes (the window's watch, RELOAD in a key script): the
// structure shown redrawn with the view kept, a save that is refused or a deck that has gone
// keeping the picture with the reason on the first free row, and a shrunk deck holding the
// selection and the structure within the new counts. The file is rewritten between two inputs,
// as an editor beside the window writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/key_script.h"
#include "scratch_folder.h"
#include "shell/program.h"
#include "viewer/finding_walk.h"
#include "viewer/screen_layout.h"
#include "viewer_test_support.h"

namespace shell {
namespace {

// One input, and what happens to the deck's file just before it is handed over.
struct Step {
  console::Input input;
  std::function<void()> before;
};

// A window as the shell sees it: its inputs in order (then ESC), the file it was asked to watch,
// and the notes it was asked to add to its title.
class EditedWindow final : public console::FrontEnd {
 public:
  explicit EditedWindow(std::deque<Step> steps) : steps_(std::move(steps)) {}

  bool open_mode(console::ScreenMode /*mode*/) override { return true; }
  void show(const console::Screen& /*screen*/) override {}
  std::string read_key() override { return next().key; }
  std::string wait_key(const console::Screen& /*screen*/) override { return read_key(); }
  console::Input wait_input(const console::Screen& /*screen*/) override { return next(); }
  void beep() override {}
  void close() override {}
  void set_title(const std::string& title) override { titles.push_back(title); }
  void watch_deck(const std::string& path) override { watched.push_back(path); }
  void note_in_title(const std::string& note, int milliseconds) override {
    notes.push_back(note);
    note_ms = milliseconds;
  }

  std::vector<std::string> titles;
  std::vector<std::string> watched;
  std::vector<std::string> notes;
  int note_ms = 0;

 private:
  console::Input next() {
    if (steps_.empty()) return console::Input{"\x1b", {}, {}};
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.before) step.before();
    return step.input;
  }
  std::deque<Step> steps_;
};

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Steps from a key script; "RELOAD:n" is the deck changed, rewritten first with texts[n] (or
// removed, for an empty text).
std::deque<Step> steps_of(const std::string& tokens, const std::string& path,
                          const std::vector<std::string>& texts) {
  std::deque<Step> steps;
  std::istringstream words(tokens);
  std::string word;
  while (words >> word) {
    if (word.rfind("RELOAD:", 0) == 0) {
      const std::string text = texts.at(std::stoul(word.substr(7)));
      steps.push_back({console::Input{{}, {}, {}, true}, [path, text] {
                         if (text.empty()) {
                           std::filesystem::remove(path);
                         } else {
                           write_file(path, text);
                         }
                       }});
      continue;
    }
    for (const std::string& key : viewer_test::script_of(word).keys) {
      steps.push_back({console::Input{key, {}, {}}, {}});
    }
  }
  return steps;
}

struct Run {
  ExitStatus status = ExitStatus::kOk;
  console::Console console;
  std::unique_ptr<EditedWindow> window;
  std::unique_ptr<ProgramState> state;
  std::string err;

  std::string row(int r) const { return viewer_test::text_from(console.screen, r, 1); }
};

std::unique_ptr<Run> run_edited(const std::string& path, const std::string& tokens,
                                const std::vector<std::string>& texts = {},
                                Mirror mirror = Mirror::kNone, bool watch = true) {
  auto r = std::make_unique<Run>();
  r->window = std::make_unique<EditedWindow>(steps_of(tokens, path, texts));
  r->console.front = r->window.get();
  r->state = std::make_unique<ProgramState>();
  r->state->deck_name = path;
  r->state->mirror = mirror;
  r->state->watch_deck = watch;
  std::ostringstream err;
  r->status = run_display(*r->state, r->console,
                          {mirror == Mirror::kX ? "velmira" : "tolvane", mirror}, err);
  r->err = err.str();
  return r;
}

// Wire 1's first end sets the first scale; the save moves wire 2 alone.
constexpr const char* kBefore = "CE\nGW 1 1 4 0 0 0 0 0 .1\nGW 2 1 0 0 0 0 2 0 .1\nGE\nEN\n";
constexpr const char* kAfter = "CE\nGW 1 1 4 0 0 0 0 0 .1\nGW 2 1 0 0 0 0 2 1.5 .1\nGE\nEN\n";
// A field too wide for its column: the system's reading refuses the card.
constexpr const char* kRefused = "CE\nGW 1 1 0 0 0 2.000000000 0 0 .1\nGE\nEN\n";

TEST(Reload, AChangedWireIsDrawnWithTheViewKept) {
  for (const Mirror mirror : {Mirror::kNone, Mirror::kX}) {
    ScratchFolder folder;
    const std::string deck = folder.file("edited.nec");
    const std::string fresh = folder.file("fresh.nec");
    write_file(deck, kBefore);
    write_file(fresh, kAfter);
    // The view changed in every way the keys change it, then the file saved.
    const std::string keys = "PGUP RIGHT UP 6 8 + a e l b d";
    const auto reloaded = run_edited(deck, keys + " RELOAD:0", {kAfter}, mirror);
    const auto direct = run_edited(fresh, keys, {}, mirror);
    ASSERT_EQ(reloaded->status, ExitStatus::kOk) << reloaded->err;
    EXPECT_EQ(reloaded->err, "");
    EXPECT_EQ(reloaded->state->session.selected_wire, 2);
    EXPECT_EQ(reloaded->state->table.wires[2].z2, 1.5F);
    EXPECT_TRUE(reloaded->console.screen.pixels() == direct->console.screen.pixels());
    // The title names the deck again, and says for two seconds that it was read again.
    EXPECT_EQ(
        reloaded->window->titles.back(),
        std::string(mirror == Mirror::kX ? "velmira" : "tolvane") + " - edited.nec - structure 1");
    ASSERT_EQ(reloaded->window->notes.size(), 1U);
    EXPECT_TRUE(std::regex_match(reloaded->window->notes[0],
                                 std::regex(" - reloaded [0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << reloaded->window->notes[0];
    EXPECT_EQ(reloaded->window->note_ms, 2000);
    EXPECT_EQ(reloaded->window->watched, std::vector<std::string>{deck});
  }
}

TEST(Reload, ARefusedSaveKeepsThePictureAndSaysWhyUntilAGoodOne) {
  ScratchFolder folder;
  const std::string deck = folder.file("edited.nec");
  write_file(deck, kBefore);
  const auto before = run_edited(deck, "PGUP +");
  write_file(deck, kBefore);
  const auto refused = run_edited(deck, "PGUP + RELOAD:0", {kRefused});
  ASSERT_EQ(refused->status, ExitStatus::kOk) << refused->err;
  EXPECT_EQ(refused->state->table.wire_count, 2);
  EXPECT_EQ(refused->state->session.selected_wire, 2);
  // The picture and the data line stand; the reason is on the first free row below the data
  // line (D's, which D does not hold) and on standard error.
  const viewer::ModeValues mode = viewer::mode_values_of(console::ScreenMode::kVga);
  const int row = mode.data_row + 2;
  EXPECT_EQ(refused->row(row), "NOT RELOADED: XW2 parameter on GW card longer than 10 characters.");
  EXPECT_NE(refused->err.find("XW2 parameter on GW card longer than 10 characters."),
            std::string::npos)
      << refused->err;
  const auto& a = before->console.screen.pixels();
  const auto& b = refused->console.screen.pixels();
  const auto upto = static_cast<std::ptrdiff_t>(640 * (row - 1) * 8);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + upto, b.begin()));
  EXPECT_TRUE(refused->window->notes.empty());
  // The next good save takes the row away: the screen is that of the good deck read at once.
  write_file(deck, kBefore);
  const auto mended = run_edited(deck, "PGUP + RELOAD:0 RELOAD:1", {kRefused, kAfter});
  const std::string fresh = folder.file("fresh.nec");
  write_file(fresh, kAfter);
  const auto direct = run_edited(fresh, "PGUP +");
  EXPECT_EQ(mended->row(row), "");
  EXPECT_TRUE(mended->console.screen.pixels() == direct->console.screen.pixels());
}

TEST(Reload, ADeckThatHasGoneKeepsThePictureAndSaysSo) {
  ScratchFolder folder;
  const std::string deck = folder.file("edited.nec");
  write_file(deck, kBefore);
  const auto gone = run_edited(deck, "PGUP RELOAD:0", {""});
  ASSERT_EQ(gone->status, ExitStatus::kOk) << gone->err;
  EXPECT_EQ(gone->state->table.wire_count, 2);
  const viewer::ModeValues mode = viewer::mode_values_of(console::ScreenMode::kVga);
  // Cut at the row's 80 columns.
  EXPECT_EQ(gone->row(mode.data_row + 2),
            ("NOT RELOADED: tolvane: cannot open deck " + deck + ": No such file or directory")
                .substr(0, 80));
  EXPECT_NE(gone->err.find("cannot open deck " + deck + ": No such file or directory"),
            std::string::npos);
}

TEST(Reload, AShrunkDeckHoldsTheSelectionAndTheStructureWithinItsCounts) {
  ScratchFolder folder;
  const std::string deck = folder.file("edited.nec");
  const std::string three =
      "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\n"
      "CE\nGW 1 1 0 0 0 1 0 0 .1\nGW 2 1 0 0 0 0 1 0 .1\nGE\nNX\n"
      "CE\nGW 1 1 0 0 0 1 0 0 .1\nGW 2 1 0 0 0 0 1 0 .1\nGW 3 1 0 0 0 0 0 1 .1\nGE\nEN\n";
  const std::string two =
      "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\n"
      "CE\nGW 1 1 0 0 0 2 0 0 .1\nGW 2 1 0 0 0 0 2 0 .1\nGE\nEN\n";
  write_file(deck, three);
  const auto shrunk = run_edited(deck, "HOME HOME n 3 ENTER RELOAD:0", {two});
  ASSERT_EQ(shrunk->status, ExitStatus::kOk) << shrunk->err;
  EXPECT_EQ(shrunk->state->structure_number, 2);
  EXPECT_EQ(shrunk->state->table.wire_count, 2);
  EXPECT_EQ(shrunk->state->session.selected_wire, 2);
  EXPECT_EQ(shrunk->window->titles.back(), "tolvane - edited.nec - structure 2");
  // HOME goes on from there: past the last structure, the first again.
  write_file(deck, three);
  const auto on = run_edited(deck, "HOME HOME RELOAD:0 HOME", {two});
  EXPECT_EQ(on->state->structure_number, 1);
  EXPECT_EQ(on->window->titles.back(), "tolvane - edited.nec - structure 1");
}

TEST(Reload, NoWatchAsksForNone) {
  ScratchFolder folder;
  const std::string deck = folder.file("edited.nec");
  write_file(deck, kBefore);
  const auto run = run_edited(deck, "PGUP", {}, Mirror::kNone, false);
  EXPECT_TRUE(run->window->watched.empty());
}

TEST(Reload, TheKeyScriptTokenStandsWhereItIsWritten) {
  std::string error;
  const auto script = console::parse_key_script("a RELOAD reload DRAG(1,2) b", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->keys.size(), 2U);
  ASSERT_EQ(script->pointer.size(), 3U);
  EXPECT_TRUE(script->pointer[0].deck_changed);
  EXPECT_TRUE(script->pointer[1].deck_changed);
  EXPECT_FALSE(script->pointer[2].deck_changed);
  for (const auto& p : script->pointer) EXPECT_EQ(p.keys_before, 1U);
}

}  // namespace
}  // namespace shell

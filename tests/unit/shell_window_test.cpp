// What the shell does with a window beside the keys: it names the deck and the structure in the
// title, shows a deck dropped on the window in place of the one shown (or says why not and
// keeps it), and puts every error that ends a run in front of the user before the window
// closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/key_script.h"
#include "scratch_folder.h"
#include "shell/program.h"
#include "viewer_test_support.h"

namespace shell {
namespace {

// A window as the shell sees it: inputs handed over in order (then ESC), the titles it was
// given and the errors it showed, each noted with whether the window was still open.
class FakeWindow final : public console::FrontEnd {
 public:
  explicit FakeWindow(std::deque<console::Input> inputs) : inputs_(std::move(inputs)) {}

  bool open_mode(console::ScreenMode mode) override {
    open_ = mode != console::ScreenMode::kText;
    return true;
  }
  void show(const console::Screen& /*screen*/) override {}
  std::string read_key() override {
    while (!inputs_.empty() && inputs_.front().key.empty()) inputs_.pop_front();
    return next().key;
  }
  std::string wait_key(const console::Screen& /*screen*/) override { return read_key(); }
  console::Input wait_input(const console::Screen& /*screen*/) override { return next(); }
  void beep() override {}
  void close() override { open_ = false; }
  void set_title(const std::string& title) override { titles.push_back(title); }
  void show_error(const std::string& title, const std::string& text) override {
    errors.push_back({title, text, open_});
  }

  struct Shown {
    std::string title;
    std::string text;
    bool window_open;
    bool operator==(const Shown&) const = default;
  };
  std::vector<std::string> titles;
  std::vector<Shown> errors;

 private:
  console::Input next() {
    if (inputs_.empty()) return console::Input{"\x1b", {}, {}};
    console::Input input = std::move(inputs_.front());
    inputs_.pop_front();
    return input;
  }
  std::deque<console::Input> inputs_;
  bool open_ = false;
};

void PrintTo(const FakeWindow::Shown& s, std::ostream* os) {
  *os << "\"" << s.title << "\": \"" << s.text << "\"" << (s.window_open ? "" : " (closed)");
}

// Inputs from a key script, with "DROP:path" tokens for a dropped file.
std::deque<console::Input> inputs_of(const std::string& tokens) {
  std::deque<console::Input> inputs;
  std::istringstream words(tokens);
  std::string word;
  while (words >> word) {
    if (word.rfind("DROP:", 0) == 0) {
      inputs.push_back({{}, {}, word.substr(5)});
      continue;
    }
    const console::KeyScript script = viewer_test::script_of(word);
    for (const auto& p : script.pointer) inputs.push_back({{}, p.action, {}});
    for (const auto& k : script.keys) inputs.push_back({k, {}, {}});
  }
  return inputs;
}

struct Run {
  ExitStatus status = ExitStatus::kOk;
  console::Console console;
  std::unique_ptr<FakeWindow> window;
  std::unique_ptr<ProgramState> state;
  std::string err;

  std::string row(int r) const { return viewer_test::text_from(console.screen, r, 1); }
  // The screen above its last text row, where only the HOME line can differ.
  std::vector<std::uint8_t> above_last_row() const {
    const auto& p = console.screen.pixels();
    return {p.begin(), p.begin() + std::ptrdiff_t{640} * 472};
  }
};

std::unique_ptr<Run> run_in_window(const std::string& path, const std::string& tokens,
                                   Mirror mirror = Mirror::kNone) {
  auto r = std::make_unique<Run>();
  r->window = std::make_unique<FakeWindow>(inputs_of(tokens));
  r->console.front = r->window.get();
  r->state = std::make_unique<ProgramState>();
  r->state->deck_name = path;
  r->state->mirror = mirror;
  std::ostringstream err;
  r->status = run_display(*r->state, r->console,
                          {mirror == Mirror::kX ? "velmira" : "tolvane", mirror}, err);
  r->err = err.str();
  return r;
}

constexpr const char* kTwo =
    "CE\nGW 11 1 1 0 0 2 0 0 .1\nGW 12 1 0 0 0 0 3 0 .1\nGE\nNX\n"
    "CE\nGW 21 3 -4 0 0 5 0 0 .2\nGE\nEN\n";
constexpr const char* kOther =
    "CE\nGW 7 5 0 -2 1 0 2 1 .01\nGW 8 5 1 -2 1 1 2 1 .01\nGW 9 5 0 0 0 0 0 4 .01\nGE\nEN\n";
constexpr const char* kOtherWithNx =
    "CE\nGW 7 5 0 -2 1 0 2 1 .01\nGE\nNX\nCE\nGW 70 5 0 0 0 0 0 4 .01\nGE\nEN\n";

// Should the program wait on the pipe after all, a writer comes and goes after a while, so that
// the test fails on what the program then reads instead of waiting for ever.
class PipeWriterLater {
 public:
  explicit PipeWriterLater(std::string path)
      : thread_([this, path = std::move(path)] {
          std::unique_lock lock(mutex_);
          if (done_changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            return;
          }
          const int descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
          if (descriptor >= 0) ::close(descriptor);
        }) {}
  ~PipeWriterLater() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }
  PipeWriterLater(const PipeWriterLater&) = delete;
  PipeWriterLater& operator=(const PipeWriterLater&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;  // last: it starts once the rest is set up
};

class Window : public ::testing::Test {
 protected:
  std::string deck(const std::string& name, const std::string& text) {
    std::string path = scratch_.file(name);
    std::ofstream(path) << text;
    return path;
  }
  ScratchFolder scratch_;
};

TEST_F(Window, TheTitleNamesTheDeckFileAndTheStructure) {
  const auto r = run_in_window(deck("two.nec", kTwo), "HOME HOME ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_EQ(r->window->titles, (std::vector<std::string>{"tolvane - two.nec - structure 1",
                                                         "tolvane - two.nec - structure 2",
                                                         "tolvane - two.nec - structure 1"}));
  const auto v = run_in_window(deck("two.nec", kTwo), "ESC", Mirror::kX);
  EXPECT_EQ(v->window->titles, std::vector<std::string>{"velmira - two.nec - structure 1"});
}

TEST_F(Window, AnErrorThatEndsTheRunIsShownBeforeTheWindowCloses) {
  struct Case {
    const char* deck;
    const char* keys;
    ExitStatus status;
    std::string shown;  // the error as the box shows it: standard error's text, less line ends
  };
  const std::string name = scratch_.file("bad.nec");
  const Case cases[] = {
      {"CE\nGW 1 1 0 0 0 1 0 0 1E99\nGE\n", "ESC", ExitStatus::kDeckError,
       name + ", line 2, GW card: RAD value 1E99 is not a finite 32-bit float"},
      {"CE\nGE\n", "ESC", ExitStatus::kDeckError, "No GW, GA, or GH cards!"},
      {"CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCE\nGW 1 1 0 0 0 1 0 0 1.000000000001\nGE\n", "HOME",
       ExitStatus::kDeckError,
       "RAD parameter on GW card longer than 10 characters.\n\nAt " + name +
           ", line 6, GW card.\nThe option --relaxed reads fields wider than their columns; --nec2 "
           "reads the deck as NEC-2 engines do."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    const auto r = run_in_window(deck("bad.nec", c.deck), c.keys);
    EXPECT_EQ(r->status, c.status);
    ASSERT_EQ(r->window->errors.size(), 1U) << r->err;
    EXPECT_EQ(r->window->errors[0], (FakeWindow::Shown{"tolvane", c.shown, true}));
    EXPECT_NE(r->err.find(c.shown), std::string::npos) << r->err;  // standard error as well
    EXPECT_FALSE(r->state->deck_file.is_open());
  }
  // A run that ends with ESC shows nothing.
  const auto ok = run_in_window(deck("good.nec", kTwo), "HOME ESC");
  EXPECT_TRUE(ok->window->errors.empty());
}

TEST_F(Window, APictureThatCannotBeSavedIsShownToo) {
  const std::string path = deck("one.nec", "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nEN\n");
  InWorkingFolder in(scratch_.path());
  std::filesystem::create_directory("RAVIRO.PCX");
  const auto r = run_in_window(path, "c");
  EXPECT_EQ(r->status, ExitStatus::kPlatformFailure);
  EXPECT_EQ(r->window->errors,
            (std::vector<FakeWindow::Shown>{
                {"tolvane", "tolvane: cannot save picture RAVIRO.PCX: Is a directory", true}}));
}

// A dropped deck is read as HOME after the last structure would read it: the same picture as
// the structure that HOME shows in a deck holding both, the view as the user left it.
TEST_F(Window, ADroppedDeckIsShownAsHomeWouldShowIt) {
  const std::string first = deck("first.nec", kTwo);
  const std::string other = deck("other.nec", kOther);
  const std::string both =
      deck("both.nec", std::string(kTwo).substr(0, std::string(kTwo).find("CE\nGW 21")) + kOther);
  for (const Mirror mirror : {Mirror::kNone, Mirror::kX}) {
    SCOPED_TRACE(mirror == Mirror::kX ? "velmira" : "tolvane");
    const auto dropped =
        run_in_window(first, "RIGHT PGUP 6 B + DRAG(5,7) DROP:" + other + " ESC", mirror);
    const auto home = run_in_window(both, "RIGHT PGUP 6 B + DRAG(5,7) HOME ESC", mirror);
    ASSERT_EQ(dropped->status, ExitStatus::kOk) << dropped->err;
    ASSERT_EQ(home->status, ExitStatus::kOk) << home->err;
    EXPECT_EQ(dropped->above_last_row(), home->above_last_row());
    EXPECT_EQ(dropped->state->session.selected_wire, 1);
    EXPECT_EQ(dropped->state->table.wire_count, 3);
    EXPECT_EQ(dropped->state->structure_number, 1);
    EXPECT_EQ(dropped->state->deck_name, other);
    EXPECT_EQ(dropped->err, "");
    EXPECT_TRUE(dropped->window->errors.empty());
    const std::string program = mirror == Mirror::kX ? "velmira" : "tolvane";
    EXPECT_EQ(dropped->window->titles,
              (std::vector<std::string>{program + " - first.nec - structure 1",
                                        program + " - other.nec - structure 1"}));
    // The dropped deck has one structure: no HOME line now, and HOME does nothing.
    EXPECT_EQ(dropped->row(60), "");
  }
}

TEST_F(Window, TheDroppedDecksOwnStructuresFollowOnHome) {
  const std::string other = deck("other.nec", kOtherWithNx);
  const auto r = run_in_window(deck("one.nec", "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nEN\n"),
                               "DROP:" + other + " HOME");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_EQ(r->state->table.wires[1].tag, 70);
  EXPECT_EQ(r->row(60).substr(57), "HOME FOR NEXT STRUCTURE");
  EXPECT_EQ(r->window->titles.back(), "tolvane - other.nec - structure 2");
}

TEST_F(Window, ADeckThatCannotBeShownIsReportedAndTheDeckShownStays) {
  const std::string shown =
      deck("three.nec",
           "CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCE\nGW 2 1 0 0 0 1 0 0 .1\nGE\n"
           "NX\nCE\nGW 3 1 0 0 0 1 0 0 .1\nGE\nEN\n");
  const std::string refused =
      deck("refused.nec", "CE\nGW 1 1 0 0 0 1 0 0 .1\nGA 2 0 1 0 90 .1\nGE\n");
  const std::string empty = deck("empty.nec", "CE\nGE\nEN\n");
  const std::string missing = scratch_.file("missing.nec");
  const std::string fifo = scratch_.file("pipe.nec");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const PipeWriterLater unblock(fifo);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {refused, refused + ", line 3, GA card: NS is 0: an arc needs at least one chord"},
      {empty, "No GW, GA, or GH cards!"},
      {missing, "tolvane: cannot open deck " + missing + ": No such file or directory"},
      {scratch_.path().string(),
       "tolvane: cannot open deck " + scratch_.path().string() + ": Is a directory"},
      // Not regular files: refused without being opened for reading, so that a pipe with no
      // writer cannot hold the window.
      {fifo, "tolvane: cannot open deck " + fifo + ": not a regular file"},
      {"/dev/null", "tolvane: cannot open deck /dev/null: not a regular file"},
  };
  const auto plain = run_in_window(shown, "PGUP HOME + HOME ESC");
  ASSERT_EQ(plain->status, ExitStatus::kOk) << plain->err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Dropped while structure 2 is shown: HOME goes on to structure 3 of the deck shown.
    const auto r = run_in_window(shown, "PGUP HOME + DROP:" + c.path + " HOME ESC");
    ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
    ASSERT_EQ(r->window->errors.size(), 1U);
    EXPECT_EQ(r->window->errors[0].text, c.message);
    EXPECT_TRUE(r->window->errors[0].window_open);
    EXPECT_EQ(r->err, c.message + "\n");
    EXPECT_EQ(r->state->table.wires[1].tag, 3);
    EXPECT_EQ(r->state->deck_name, shown);
    EXPECT_EQ(r->console.screen.pixels(), plain->console.screen.pixels());
    EXPECT_EQ(r->window->titles, plain->window->titles);
  }
}

// The reading of a refused deck fills the card notes before it stops; the J key on the deck still
// shown finds what that deck's own cards hold.
TEST_F(Window, ARefusedDeckLeavesTheShownDecksCardFindings) {
  const std::string shown = deck("noted.nec", "CE\nGW 1 1 0 0 0 1 0 0 .1m\nGE\nEN\n");
  const std::string refused =
      deck("refused.nec", "CE\nGW 1 1 0 0 0 1 0 0 2.5.\nGA 2 0 1 0 90 .1\nGE\n");
  const auto plain = run_in_window(shown, "j ESC");
  const auto r = run_in_window(shown, "DROP:" + refused + " j ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  ASSERT_EQ(r->window->errors.size(), 1U);
  EXPECT_EQ(r->console.screen.pixels(), plain->console.screen.pixels());
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A model dropped on the window is read as the NEC-2 deck it stands for; a deck dropped after it
// by the run's own reading again.
TEST_F(Window, ADroppedModelIsReadAsItsDeckAndTheNextDeckByTheRunsReading) {
  const std::string model =
      deck("dipole.maa",
           "Dipole\n*\n14.1\n*** Wires ***\n1\n"
           "0, -5, 10, 0, 5, 10, 0.001, 9\n*** Source ***\n1, 1\n"
           "w1c, 0, 1\n*** Load ***\n0, 1\n*** Segmentation ***\n"
           "400, 40, 2, 1\n*** G/H/M/R/AzEl/X ***\n0, 0, 0, 50, 120, 60, 0\n");
  const std::string plain = deck("plain.nec", "CE\nGW 3 1 0 0 0 1 0 0 .1\nGE\nEN\n");
  const std::string broken = deck("broken.maa", "Dipole\n*\n14.1\n*** Wires ***\n2\n");
  const auto r = run_in_window(plain, "DROP:" + model + " ESC");
  ASSERT_EQ(r->status, ExitStatus::kOk) << r->err;
  EXPECT_EQ(r->state->table.wire_count, 1);
  EXPECT_EQ(r->state->table.wires[1].segs, 9);
  EXPECT_EQ(r->state->read_settings.reading, deck::Reading::kNec2);
  const auto back = run_in_window(plain, "DROP:" + model + " DROP:" + plain + " ESC");
  ASSERT_EQ(back->status, ExitStatus::kOk) << back->err;
  EXPECT_EQ(back->state->table.wires[1].tag, 3);
  EXPECT_EQ(back->state->read_settings.reading, deck::Reading::kSystem);
  // A model that cannot be read is reported, and the deck shown stays, with its reading.
  const auto refused = run_in_window(plain, "DROP:" + broken + " ESC");
  ASSERT_EQ(refused->status, ExitStatus::kOk) << refused->err;
  EXPECT_EQ(refused->state->table.wires[1].tag, 3);
  EXPECT_EQ(refused->state->read_settings.reading, deck::Reading::kSystem);
  EXPECT_NE(refused->err.find(broken + ", line 5: the file ends where wire 1 of 2 should follow"),
            std::string::npos)
      << refused->err;
}

}  // namespace
}  // namespace shell

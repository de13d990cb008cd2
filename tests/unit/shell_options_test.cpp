#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "console/key_script.h"
#include "console/printer_device.h"
#include "scratch_folder.h"
#include "shell/options.h"

namespace shell {
namespace {

TEST(Options, DeckNameIsTheRemainingArgumentsJoinedBySingleBlanks) {
  struct Case {
    std::vector<std::string> args;
    std::string deck_name;
  };
  const Case cases[] = {
      {{}, ""},
      {{"dipole.nec"}, "dipole.nec"},
      {{"my", "Deck.NEC"}, "my Deck.NEC"},
      {{"  lead.nec", "x"}, "lead.nec x"},
      {{"--wires", "a.nec", "--display", "ega", "b"}, "a.nec b"},
      {{"--", "--wires", "-x"}, "--wires -x"},
      {{"-"}, "-"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->deck_name, c.deck_name);
  }
}

// The usage text names the keys of the key table and the printer device of the run, wherever its
// lines break.
TEST(Options, UsageNamesTheKeyTableAndTheDefaultPrinterDevice) {
  std::string usage = usage_text("tolvane");
  for (char& c : usage) {
    if (c == '\n') c = ' ';
  }
  std::string words;
  for (const char c : usage) {
    if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
  }
  EXPECT_NE(words.find("in any case: " + console::key_names_text() + ";"), std::string::npos)
      << words;
  EXPECT_EQ(console::key_names_text(),
            "ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN HOME END INS DEL F1..F10");
  EXPECT_NE(words.find("(default " + std::string(console::kDefaultPrinterDevice) + " in"),
            std::string::npos)
      << words;
}

TEST(Options, ReadsEachOption) {
  const auto parsed =
      parse_options({"--keys", "PGUP n 1 ENTER", "--display=ega", "--screenshot", "out.png",
                     "--zoom", "3", "--relaxed", "--printer", "/dev/usb/lp0", "deck.nec"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& o = *parsed.options;
  ASSERT_TRUE(o.keys);
  EXPECT_EQ(o.keys->keys.size(), 4U);
  EXPECT_EQ(o.display, console::DisplayOffer::kEga);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.zoom, 3);
  EXPECT_FALSE(o.wires);
  EXPECT_TRUE(parse_options({"--wires", "--relaxed", "deck.nec"}).options->wires);
  EXPECT_TRUE(o.relaxed);
  EXPECT_EQ(o.printer, "/dev/usb/lp0");
  EXPECT_EQ(o.deck_name, "deck.nec");
  EXPECT_FALSE(parse_options({"deck.nec"}).options->relaxed);
  const auto nec2 = parse_options({"deck.nec", "--segments", "--nec2"});
  ASSERT_TRUE(nec2.options) << nec2.error;
  EXPECT_TRUE(nec2.options->nec2);
  EXPECT_TRUE(nec2.options->segments);
  EXPECT_FALSE(parse_options({"deck.nec"}).options->nec2);
  EXPECT_FALSE(parse_options({"deck.nec"}).options->segments);
  EXPECT_EQ(parse_options({"--display", "none"}).options->display, console::DisplayOffer::kNone);
  EXPECT_EQ(parse_options({}).options->display, console::DisplayOffer::kVga);
  EXPECT_EQ(parse_options({}).options->printer, "LPT1.PRN");
  const auto widest = parse_options({"--zoom", "16"});  // the largest factor taken
  ASSERT_TRUE(widest.options) << widest.error;
  EXPECT_EQ(widest.options->zoom, 16);
}

TEST(Options, RefusesBadCommandLinesWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the reason must mention
  };
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"-x", "deck.nec"}, "-x"},
      {{"--keys", "UP WARP"}, "WARP"},
      {{"--keys"}, "--keys"},
      {{"--display", "cga"}, "cga"},
      {{"--zoom", "0"}, "0"},
      {{"--zoom", "17"}, "17"},
      {{"--zoom", "two"}, "two"},
      {{"--screenshot"}, "--screenshot"},
      {{"--printer"}, "--printer"},
      {{"--printer="}, "--printer"},
      {{"--keys-file", "/nonexistent/keys.txt"}, "/nonexistent/keys.txt"},
      {{"--wires=yes"}, "--wires"},
      {{"--relaxed=no"}, "--relaxed"},
      {{"--check=yes"}, "--check"},
      {{"--freq"}, "--freq"},
      {{"--freq", "0"}, "0"},
      {{"--freq", "-14"}, "-14"},
      {{"--freq", "14MHz"}, "14MHz"},
      {{"--freq", "inf"}, "inf"},
      {{"--freq", "nan"}, "nan"},
      {{"--nec2=1"}, "--nec2"},
      {{"--segments=all"}, "--segments"},
      // One listing at a time.
      {{"--wires", "--segments", "deck.nec"}, "--wires and --segments"},
      {{"--check", "--wires", "deck.nec"}, "--check cannot be given with --wires or --segments"},
      {{"--segments", "--check", "deck.nec"}, "--check cannot be given with --wires or --segments"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.args);
    EXPECT_FALSE(parsed.options) << c.named;
    EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
  }
}

TEST(Options, ViewTakesTheFirstAnglesPhiModuloAFullTurn) {
  struct Case {
    const char* value;
    float phi, theta;
  };
  const Case cases[] = {{"320,60", 320, 60},
                        {"0,0", 0, 0},
                        {"360,180", 0, 180},
                        {"-30,90", 330, 90},
                        {"725.5,12.25", 5.5F, 12.25F},
                        {" 45 , 30 ", 45, 30},
                        {"-0,-0", 0, 0},
                        {"1e2,1.5e1", 100, 15},
                        {"-720,0.5", 0, 0.5F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto parsed = parse_options({"--view", c.value, "deck.nec"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& angles = parsed.options->view;
    ASSERT_TRUE(angles);
    EXPECT_EQ(angles->phi, c.phi);
    EXPECT_EQ(angles->theta, c.theta);
    EXPECT_FALSE(std::signbit(angles->phi));
    EXPECT_FALSE(std::signbit(angles->theta));
  }
  const auto plain = parse_options({"deck.nec"});
  EXPECT_FALSE(plain.options->view);
  EXPECT_FALSE(plain.options->fit);
  EXPECT_TRUE(parse_options({"--fit", "deck.nec"}).options->fit);
}

TEST(Options, BatchTakesDecksAndFoldersUnjoined) {
  const auto parsed =
      parse_options({"--batch", "out", "--fit", "a deck.nec", "folder", "--keys", "PGUP"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->batch, "out");
  EXPECT_EQ(parsed.options->arguments, (std::vector<std::string>{"a deck.nec", "folder"}));
  EXPECT_EQ(parsed.options->jobs, 0);
  EXPECT_EQ(parse_options({"--batch", "o", "--jobs=3", "a"}).options->jobs, 3);
}

TEST(Options, RefusesViewAnglesAndBatchesThatCannotBe) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const Case cases[] = {
      {{"--view", "320"}, "'320'"},
      {{"--view", "320,"}, "'320,'"},
      {{"--view", "a,60"}, "'a,60'"},
      {{"--view", "320,60,1"}, "'320,60,1'"},
      {{"--view", "inf,60"}, "'inf,60'"},
      {{"--view", "nan,60"}, "'nan,60'"},
      {{"--view", "1e999,60"}, "'1e999,60'"},
      {{"--view", "320,180.5"}, "180.5"},
      {{"--view", "320,-1"}, "-1"},
      {{"--view"}, "--view"},
      {{"--fit=yes"}, "--fit"},
      {{"--batch"}, "--batch"},
      {{"--batch", "out"}, "decks or folders"},
      {{"--batch", "out", "--wires", "a.nec"}, "--wires"},
      {{"--batch", "out", "--screenshot", "x.png", "a.nec"}, "--screenshot"},
      {{"--batch", "out", "--keys", "PGUP HOME", "a.nec"}, "HOME"},
      {{"--batch", "out", "--keys", "G", "a.nec"}, "HOME"},
      {{"--batch", "out", "--jobs", "0", "a.nec"}, "'0'"},
      {{"--batch", "out", "--jobs", "many", "a.nec"}, "'many'"},
      {{"--jobs", "2", "a.nec"}, "--batch"},
      {{"--html"}, "--html"},
      {{"--html", "", "a.nec"}, "--html"},
      {{"--html", "p.html"}, "deck"},
      {{"--html", "p.html", "--batch", "out", "a.nec"}, "--batch"},
      {{"--html", "p.html", "--wires", "a.nec"}, "listing"},
      {{"--html", "p.html", "--segments", "a.nec"}, "listing"},
      {{"--html", "p.html", "--keys", "PGUP G", "a.nec"}, "HOME"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_options(c.args);
    EXPECT_FALSE(parsed.options) << c.named;
    EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
  }
}

// A listing ends before any screen is drawn: a screenshot beside it is refused, not skipped
// in silence.
TEST(Options, AScreenshotWithAListingIsAUsageError) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--wires", "--screenshot", "x.png", "a.nec"}, "--wires"},
      {{"--screenshot=x.png", "a.nec", "--segments"}, "--segments"},
      {{"--check", "--nec2", "--screenshot", "x.png", "a.nec"}, "--check"},
  };
  for (const auto& [args, listing] : cases) {
    const auto parsed = parse_options(args);
    EXPECT_FALSE(parsed.options) << listing;
    EXPECT_EQ(parsed.error,
              "--screenshot cannot be given with " + listing + ": a listing draws no screen");
  }
  EXPECT_TRUE(parse_options({"--keys", "ESC", "--screenshot", "x.png", "a.nec"}).options);
  EXPECT_TRUE(parse_options({"--wires", "a.nec"}).options);
}

TEST(Options, HtmlTakesItsFileBesideTheDeckAndTheViewOptions) {
  const auto parsed =
      parse_options({"--html", "page.html", "--check", "--fit", "--keys", "PGUP", "a deck.nec"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->html, "page.html");
  EXPECT_EQ(parsed.options->deck_name, "a deck.nec");
  EXPECT_TRUE(parsed.options->check);
  EXPECT_TRUE(parsed.options->fit);
}

TEST(Options, CheckAndItsFrequency) {
  const auto parsed = parse_options({"--check", "--freq", "14.2", "deck.nec"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_TRUE(parsed.options->check);
  EXPECT_EQ(parsed.options->frequency_mhz, 14.2);
  EXPECT_FALSE(parsed.options->wires);
  const auto inline_value = parse_options({"--freq=1e3"});
  ASSERT_TRUE(inline_value.options) << inline_value.error;
  EXPECT_EQ(inline_value.options->frequency_mhz, 1000.0);
  EXPECT_FALSE(parse_options({"deck.nec"}).options->check);
  EXPECT_FALSE(parse_options({"deck.nec"}).options->frequency_mhz);
}

// A key script file is read up to its limit; what it cannot be read for is said in the system's
// words after its name.
TEST(Options, KeyScriptFileIsReadWithinItsLimitOrRefusedWithTheReason) {
  ScratchFolder folder;
  const std::string at_limit = folder.file("at_limit.txt");
  std::ofstream(at_limit) << "PGUP" << std::string(console::kKeyScriptLimit - 4, ' ');
  const std::string beyond = folder.file("beyond.txt");
  std::ofstream(beyond) << "PGUP" << std::string(console::kKeyScriptLimit - 3, ' ');
  const auto parsed = parse_options({"--keys-file", at_limit});
  ASSERT_TRUE(parsed.options) << parsed.error;
  ASSERT_TRUE(parsed.options->keys);
  EXPECT_EQ(parsed.options->keys->keys.size(), 1U);

  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {beyond, "longer than 1048576 bytes"},
      {"/dev/zero", "longer than 1048576 bytes"},
      {folder.path().string(), "Is a directory"},
      {folder.file("none.txt"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto refused = parse_options({"--keys-file", c.path, "deck.nec"});
    EXPECT_FALSE(refused.options) << c.path;
    EXPECT_EQ(refused.error, "cannot read key script file " + c.path + ": " + c.reason);
  }
}

}  // namespace
}  // namespace shell

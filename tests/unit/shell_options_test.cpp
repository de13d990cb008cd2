#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/key_script.h"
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

TEST(Options, ReadsEachOption) {
  const auto parsed = parse_options({"--keys", "PGUP n 1 ENTER", "--display=ega", "--screenshot",
                                     "out.png", "--zoom", "3", "--wires", "--relaxed", "--printer",
                                     "/dev/usb/lp0", "deck.nec"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& o = *parsed.options;
  ASSERT_TRUE(o.keys);
  EXPECT_EQ(o.keys->keys.size(), 4U);
  EXPECT_EQ(o.display, console::DisplayOffer::kEga);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.zoom, 3);
  EXPECT_TRUE(o.wires);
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

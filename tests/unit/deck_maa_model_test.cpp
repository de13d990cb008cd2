// Models of the MININEC modeller turned into NEC-2 decks: the automatic segmentation codes, the
// designators, the name line's code page and the detection by layout.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "deck/maa_model.h"

namespace deck {
namespace {

// One wire of `length` metres at 299.792458 MHz (a wavelength of 1 m) with the segment code,
// and DM1 80, DM2 10, SC 2: pieces of at most 0.1 m, tapered ends from 0.0125 m doubling.
std::string one_wire(double length, int code, const std::string& source = "w1c") {
  return "one wire\n*\n299.792458\n*** Wires ***\n1\n0, 0, 0, 0, 0, " + std::to_string(length) +
         ", 0.001, " + std::to_string(code) + "\n*** Source ***\n1, 1\n" + source +
         ", 0, 1\n*** Load ***\n0, 1\n*** Segmentation ***\n80, 10, 2.0, 1\n"
         "*** G/H/M/R/AzEl/X ***\n0, 0, 0, 50, 120, 60, 0\n";
}

std::string gw_card(const std::string& model_text) {
  const auto converted = convert_maa(model_text, "m.maa");
  if (const auto* refused = std::get_if<MaaRefusal>(&converted)) return refused->message;
  const std::string& text = std::get<MaaDeck>(converted).text;
  const auto at = text.find("GW ");
  return text.substr(at, text.find('\n', at) - at);
}

std::string ex_card(const std::string& model_text) {
  const auto converted = convert_maa(model_text, "m.maa");
  if (const auto* refused = std::get_if<MaaRefusal>(&converted)) return refused->message;
  const std::string& text = std::get<MaaDeck>(converted).text;
  const auto at = text.find("EX ");
  return text.substr(at, text.find('\n', at) - at);
}

TEST(MaaSegmentation, TheAutomaticCodes) {
  struct Case {
    double length;
    int code;
    int segments;
  };
  for (const Case c : {
           Case{1.0, 7, 7},   // a count of its own
           Case{1.0, 0, 10},  // even pieces of at most a tenth of a wavelength
           Case{1.05, 0, 11},
           // Both ends tapered: 0.0125, 0.025, 0.05 at each end (0.175 m), then 0.825 m in 9.
           Case{1.0, -1, 15},
           Case{1.0, -5, 15},  // below -3 as -1
           // One end tapered: 0.0875 m in 3, then 0.9125 m in 10.
           Case{1.0, -2, 13},
           Case{1.0, -3, 13},
           // Shorter than its tapers: their pieces until the wire is used up.
           Case{0.03, -1, 3},
       }) {
    const std::string gw = gw_card(one_wire(c.length, c.code));
    EXPECT_EQ(gw.substr(0, gw.find(' ', 5)), "GW 1 " + std::to_string(c.segments))
        << c.length << " m, code " << c.code << ": " << gw;
  }
}

TEST(MaaDesignators, EveryForm) {
  struct Case {
    const char* designator;
    const char* ex;
  };
  // 10 segments.
  for (const Case c : {Case{"w1c", "EX 0 1 5 0 1 0"}, Case{"W1B", "EX 0 1 1 0 1 0"},
                       Case{"w1e", "EX 0 1 10 0 1 0"}, Case{"w1c-1", "EX 0 1 4 0 1 0"},
                       Case{"w1b+2", "EX 0 1 3 0 1 0"}, Case{"w1e-9", "EX 0 1 1 0 1 0"},
                       Case{"7", "EX 0 1 7 0 1 0"}}) {
    EXPECT_EQ(ex_card(one_wire(1.0, 0, c.designator)), c.ex) << c.designator;
  }
  EXPECT_EQ(ex_card(one_wire(1.0, 0, "11")),
            "the designator \"11\" names a segment beyond the model's last");
  EXPECT_EQ(ex_card(one_wire(1.0, 0, "w1e+1")),
            "the designator \"w1e+1\" names segment 11 of wire 1, which has 10");
}

TEST(MaaName, Windows1251OrUtf8) {
  EXPECT_EQ(name_as_utf8("\xC4\xE8\xEF\xEE\xEB\xFC \xA8"), "Диполь Ё");
  EXPECT_EQ(name_as_utf8("Диполь"), "Диполь");  // already UTF-8
  EXPECT_EQ(name_as_utf8("plain"), "plain");
}

TEST(MaaDetection, ByNameOrLayout) {
  EXPECT_TRUE(is_maa_model("a/b/YAGI.MAA", ""));
  EXPECT_TRUE(is_maa_model("x.txt", "name\r\n*\r\n14.1\r\n***Wires***\r\n1\r\n"));
  EXPECT_TRUE(is_maa_model("x", "name\n*\n14.1\n2\n0,0,0,0,0,1,0.001,9\n"));
  EXPECT_FALSE(is_maa_model("x.nec", "CM name\n*\n14.1\nGW 1 9 0 0 0 0 0 1 .01\nGE\n"));
  EXPECT_FALSE(is_maa_model("deck.nec", "CE\nGW 1 9 0 0 0 0 0 1 .01\nGE\nEN\n"));
}

}  // namespace
}  // namespace deck

namespace deck {
namespace {

// Damaged models, from a fixed seed: each is read whole or refused at a line the file has, never
// anything between (the sanitizer build watches the reading).
TEST(MaaDamage, EveryDamagedModelIsReadOrRefusedAtOneOfItsLines) {
  const std::string good = one_wire(1.0, -1, "w1c");
  const std::array<const char*, 12> pieces{"",
                                           "0",
                                           "-1",
                                           "1e999",
                                           "w9c",
                                           "*** Wires ***",
                                           ",,",
                                           "x",
                                           "99999999999",
                                           "-7",
                                           "$$$ Taper wire set $$$",
                                           "w1c+99"};
  std::uint32_t seed = 20270102;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525U + 1013904223U;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= good.size(); ++i) {
      if (i == good.size() || good[i] == '\n') {
        lines.push_back(good.substr(start, i - start));
        start = i + 1;
      }
    }
    for (int edit = 0, edits = 1 + static_cast<int>(next(3)); edit < edits; ++edit) {
      const std::size_t at = next(static_cast<std::uint32_t>(lines.size()));
      switch (next(4)) {
        case 0:
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
          break;
        case 2:
          lines[at] = pieces[next(pieces.size())];
          break;
        default:
          lines[at] += std::string(", ") + pieces[next(pieces.size())];
          break;
      }
      if (lines.empty()) lines.emplace_back();
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const auto converted = convert_maa(text, "damaged.maa");
    if (const auto* refused = std::get_if<MaaRefusal>(&converted)) {
      EXPECT_GE(refused->line, 1) << text;
      EXPECT_LE(refused->line, static_cast<int>(lines.size())) << text;
      EXPECT_FALSE(refused->message.empty()) << text;
    } else {
      const MaaDeck& deck = std::get<MaaDeck>(converted);
      EXPECT_EQ(deck.text.substr(0, 3), "CM ") << text;
      EXPECT_EQ(deck.text.substr(deck.text.size() - 3), "EN\n") << text;
    }
  }
}

}  // namespace
}  // namespace deck

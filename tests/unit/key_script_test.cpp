#include "console/key_script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/front_end.h"

namespace console {
namespace {

std::string ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

struct NamedKey {
  const char* name;
  std::string key;
};

void PrintTo(const NamedKey& key, std::ostream* os) { *os << key.name; }

class KeyNameTest : public ::testing::TestWithParam<NamedKey> {};

TEST_P(KeyNameTest, NameGivesItsPcKeyString) {
  std::string error;
  const auto script = parse_key_script(GetParam().name, error);
  ASSERT_TRUE(script.has_value()) << error;
  ASSERT_EQ(script->keys.size(), 1U);
  EXPECT_EQ(script->keys[0], GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(AllNames, KeyNameTest,
                         ::testing::Values(NamedKey{"ESC", "\x1b"}, NamedKey{"ENTER", "\r"},
                                           NamedKey{"SPACE", " "}, NamedKey{"TAB", "\t"},
                                           NamedKey{"BKSP", "\b"}, NamedKey{"UP", ext(72)},
                                           NamedKey{"DOWN", ext(80)}, NamedKey{"LEFT", ext(75)},
                                           NamedKey{"RIGHT", ext(77)}, NamedKey{"PGUP", ext(73)},
                                           NamedKey{"PGDN", ext(81)}, NamedKey{"HOME", ext(71)},
                                           NamedKey{"END", ext(79)}, NamedKey{"INS", ext(82)},
                                           NamedKey{"DEL", ext(83)}, NamedKey{"F1", ext(59)},
                                           NamedKey{"F2", ext(60)}, NamedKey{"F5", ext(63)},
                                           NamedKey{"F9", ext(67)}, NamedKey{"F10", ext(68)}),
                         [](const ::testing::TestParamInfo<NamedKey>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(KeyScript, ExtendedKeysAreTwoCharactersWithALeadingZero) {
  std::string error;
  const auto script = parse_key_script("HOME F10", error);
  ASSERT_TRUE(script.has_value()) << error;
  for (const std::string& key : script->keys) {
    ASSERT_EQ(key.size(), 2U);
    EXPECT_EQ(key[0], '\0');
  }
}

TEST(KeyScript, SingleCharactersAreTheirOwnKeysInOrder) {
  std::string error;
  const auto script = parse_key_script("PGUP RIGHT RIGHT n 1 2 ENTER c ESC", error);
  ASSERT_TRUE(script.has_value()) << error;
  const std::vector<std::string> expected{ext(73), ext(77), ext(77), "n",   "1",
                                          "2",     "\r",    "c",     "\x1b"};
  EXPECT_EQ(script->keys, expected);
}

TEST(KeyScript, AnyWhiteSpaceSeparatesAndCapitalsAndSignsStay) {
  std::string error;
  const auto script = parse_key_script("  G\t+\n\n-\r\nO  E  ", error);
  ASSERT_TRUE(script.has_value()) << error;
  const std::vector<std::string> expected{"G", "+", "-", "O", "E"};
  EXPECT_EQ(script->keys, expected);
}

TEST(KeyScript, EmptyOrBlankScriptHasNoKeys) {
  for (const char* text : {"", "   ", "\n\t "}) {
    std::string error;
    const auto script = parse_key_script(text, error);
    ASSERT_TRUE(script.has_value()) << "script '" << text << "': " << error;
    EXPECT_TRUE(script->keys.empty()) << "script '" << text << "'";
  }
}

TEST(KeyScript, NamesAreReadInAnyCaseAndSingleCharactersKeepTheirs) {
  struct Case {
    const char* script;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"esc", {"\x1b"}},
      {"Esc eSC", {"\x1b", "\x1b"}},
      {"Pgup pgdn PgDn", {ext(73), ext(81), ext(81)}},
      {"enter Space tab bksp", {"\r", " ", "\t", "\b"}},
      {"up Down left rIGHT home End ins del",
       {ext(72), ext(80), ext(75), ext(77), ext(71), ext(79), ext(82), ext(83)}},
      {"f1 f10 F9", {ext(59), ext(68), ext(67)}},
      {"g G h H o O", {"g", "G", "h", "H", "o", "O"}},  // G, H and O act unlike g, h and o
  };
  for (const Case& c : cases) {
    std::string error;
    const auto script = parse_key_script(c.script, error);
    ASSERT_TRUE(script.has_value()) << c.script << ": " << error;
    EXPECT_EQ(script->keys, c.keys) << c.script;
  }
}

TEST(KeyScript, UnknownNameIsRefusedAndNamed) {
  // Near misses are not guessed at.
  for (const char* token : {"FOO", "escape", "Entr", "F0", "f11", "PGUPX", "ab", "é"}) {
    std::string error;
    const auto script = parse_key_script(std::string("UP ") + token + " ESC", error);
    EXPECT_FALSE(script.has_value()) << token;
    EXPECT_NE(error.find(std::string("\"") + token + "\""), std::string::npos)
        << token << ": " << error;
  }
}

// What the pointer does, written among the keys: each action, and how many keys come before it.
TEST(KeyScript, PointerTokensStandAmongTheKeys) {
  using Kind = PointerAction::Kind;
  struct Case {
    const char* token;
    Kind kind;
    int dx, dy, notches, x, y;
  };
  const Case cases[] = {
      {"DRAG(10,0)", Kind::kDrag, 10, 0, 0, 0, 0},
      {"DRAG(-3,-32768)", Kind::kDrag, -3, -32768, 0, 0, 0},
      {"RDRAG(32767,5)", Kind::kRightDrag, 32767, 5, 0, 0, 0},
      {"WHEEL(1)", Kind::kWheel, 0, 0, 1, 0, 0},
      {"WHEEL(-4)", Kind::kWheel, 0, 0, -4, 0, 0},
      {"WHEEL(2,300,-7)", Kind::kWheel, 0, 0, 2, 300, -7},
      {"CLICK(270,225)", Kind::kClick, 0, 0, 0, 270, 225},
      {"CLICK(-1,0)", Kind::kClick, 0, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    std::string error;
    const auto script = parse_key_script(std::string("UP ") + c.token + " n " + c.token, error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->keys, (std::vector<std::string>{ext(72), "n"}));
    ASSERT_EQ(script->pointer.size(), 2U);
    EXPECT_EQ(script->pointer[0].keys_before, 1U);
    EXPECT_EQ(script->pointer[1].keys_before, 2U);
    const PointerAction& a = script->pointer[0].action;
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.dx, c.dx);
    EXPECT_EQ(a.dy, c.dy);
    EXPECT_EQ(a.notches, c.notches);
    EXPECT_EQ(a.x, c.x);
    EXPECT_EQ(a.y, c.y);
    // Only WHEEL(n,x,y) names a pixel to turn over.
    EXPECT_EQ(a.at_point, std::string(c.token).rfind("WHEEL(2,", 0) == 0);
  }
  std::string error;
  const auto first = parse_key_script("WHEEL(2) ESC", error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_EQ(first->pointer.at(0).keys_before, 0U);
  // Their names are read in any case, as the key names are.
  const auto lower = parse_key_script("drag(1,2) Wheel(-1) rDrag(3,4) click(5,6)", error);
  ASSERT_TRUE(lower.has_value()) << error;
  ASSERT_EQ(lower->pointer.size(), 4U);
  EXPECT_EQ(lower->pointer[0].action.kind, PointerAction::Kind::kDrag);
  EXPECT_EQ(lower->pointer[1].action.notches, -1);
  EXPECT_EQ(lower->pointer[2].action.kind, PointerAction::Kind::kRightDrag);
  EXPECT_EQ(lower->pointer[3].action.y, 6);
}

TEST(KeyScript, MalformedPointerTokensAreRefusedWithTheirForm) {
  struct Case {
    const char* token;
    const char* form;  // named in the message
  };
  const Case cases[] = {
      {"DRAG(1)", "DRAG(dx,dy)"},
      {"DRAG(1,2,3)", "DRAG(dx,dy)"},
      {"DRAG(1,)", "DRAG(dx,dy)"},
      {"DRAG(,1)", "DRAG(dx,dy)"},
      {"DRAG(1,2", "DRAG(dx,dy)"},
      {"DRAG()", "DRAG(dx,dy)"},
      {"DRAG(", "DRAG(dx,dy)"},
      {"DRAG(1.5,2)", "DRAG(dx,dy)"},
      {"DRAG(+1,2)", "DRAG(dx,dy)"},
      {"DRAG(32768,0)", "DRAG(dx,dy)"},
      {"DRAG(0,-32769)", "DRAG(dx,dy)"},
      {"RDRAG(x,1)", "RDRAG(dx,dy)"},
      {"WHEEL(1,1)", "WHEEL(n) or WHEEL(n,x,y)"},
      {"WHEEL(99999999999)", "WHEEL(n)"},
      {"WHEEL(1,2,3,4)", "WHEEL(n,x,y)"},
      {"CLICK(1)", "CLICK(x,y)"},
      {"CLICK(1,2)x", "CLICK(x,y)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_key_script(std::string("UP ") + c.token + " ESC", error).has_value())
        << c.token;
    EXPECT_NE(error.find(std::string("\"") + c.token + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.form), std::string::npos) << error;
  }
  // Blanks separate tokens, so an action is written without them.
  for (const char* text : {"DRAG(1, 2)", "SCROLL(1)", "DRAGS(1,2)"}) {
    std::string error;
    EXPECT_FALSE(parse_key_script(text, error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(KeyScript, AScriptLongerThanTheLimitIsRefused) {
  std::string error;
  const std::string at_limit = "ESC" + std::string(kKeyScriptLimit - 3, ' ');
  const auto script = parse_key_script(at_limit, error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->keys.size(), 1U);
  EXPECT_FALSE(parse_key_script(at_limit + " ", error).has_value());
  EXPECT_EQ(error, "the key script is longer than 1048576 bytes");
}

}  // namespace
}  // namespace console

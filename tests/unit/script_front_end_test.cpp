#include "console/script_front_end.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.h"
#include "console/key_script.h"

namespace console {
namespace {

const std::string kEsc(1, kEscKey);

struct OfferCase {
  const char* name;
  DisplayOffer offer;
  bool vga;
  bool ega;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class DisplayOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(DisplayOfferTest, ModesOpenAsTheDisplayOffers) {
  const OfferCase& c = GetParam();
  EXPECT_EQ(offers(c.offer, ScreenMode::kVga), c.vga);
  EXPECT_EQ(offers(c.offer, ScreenMode::kEga), c.ega);
  ScriptFrontEnd front(KeyScript{}, c.offer);
  EXPECT_EQ(front.open_mode(ScreenMode::kVga), c.vga);
  EXPECT_EQ(front.open_mode(ScreenMode::kEga), c.ega);
}

INSTANTIATE_TEST_SUITE_P(Offers, DisplayOfferTest,
                         ::testing::Values(OfferCase{"Vga", DisplayOffer::kVga, true, true},
                                           OfferCase{"Ega", DisplayOffer::kEga, false, true},
                                           OfferCase{"None", DisplayOffer::kNone, false, false}),
                         [](const ::testing::TestParamInfo<OfferCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(ExtendedKey, IsZeroThenScanCode) {
  const std::string key = extended_key(scan::kPgDn);
  ASSERT_EQ(key.size(), 2U);
  EXPECT_EQ(key[0], '\0');
  EXPECT_EQ(key[1], 81);
}

TEST(ScriptFrontEnd, KeysComeInOrderThenEscForever) {
  ScriptFrontEnd front(KeyScript{{"a", extended_key(scan::kUp), "\r"}}, DisplayOffer::kVga);
  EXPECT_EQ(front.read_key(), "a");
  EXPECT_EQ(front.read_key(), extended_key(scan::kUp));
  EXPECT_EQ(front.read_key(), "\r");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(front.read_key(), kEsc);
}

TEST(ScriptFrontEnd, PointerActionsComeInTheirPlaceAndWaitsForAKeyPassOverThem) {
  std::string error;
  const auto script = parse_key_script("WHEEL(1) a DRAG(2,3) CLICK(4,5) b RDRAG(6,7)", error);
  ASSERT_TRUE(script.has_value()) << error;
  ScriptFrontEnd front(*script, DisplayOffer::kVga);
  Screen screen;
  const Input wheel = front.wait_input(screen);
  ASSERT_TRUE(wheel.pointer);
  EXPECT_EQ(wheel.pointer->kind, PointerAction::Kind::kWheel);
  EXPECT_EQ(wheel.key, "");
  EXPECT_EQ(front.wait_input(screen).key, "a");
  const Input drag = front.wait_input(screen);
  ASSERT_TRUE(drag.pointer);
  EXPECT_EQ(drag.pointer->dx, 2);
  EXPECT_EQ(front.shows(), 3);
  // A number being typed takes keys only: the click goes by unseen.
  EXPECT_EQ(front.wait_key(screen), "b");
  const Input right = front.wait_input(screen);
  ASSERT_TRUE(right.pointer);
  EXPECT_EQ(right.pointer->kind, PointerAction::Kind::kRightDrag);
  for (int i = 0; i < 2; ++i) {
    const Input end = front.wait_input(screen);
    EXPECT_EQ(end.key, kEsc);
    EXPECT_FALSE(end.pointer);
  }
}

TEST(ScriptFrontEnd, TheNextKeyIsTheOneTheNextWaitGives) {
  std::string error;
  const auto script = parse_key_script("a CLICK(4,5) b", error);
  ASSERT_TRUE(script.has_value()) << error;
  ScriptFrontEnd front(*script, DisplayOffer::kVga);
  Screen screen;
  ASSERT_NE(front.next_key(), nullptr);
  EXPECT_EQ(*front.next_key(), "a");
  EXPECT_EQ(front.wait_input(screen).key, "a");
  EXPECT_EQ(front.next_key(), nullptr);  // the click comes first
  EXPECT_TRUE(front.wait_input(screen).pointer);
  ASSERT_NE(front.next_key(), nullptr);
  EXPECT_EQ(*front.next_key(), "b");
  EXPECT_EQ(front.wait_input(screen).key, "b");
  EXPECT_EQ(front.next_key(), nullptr);  // the script's end: an ESC, not one of its keys
  EXPECT_EQ(front.wait_input(screen).key, kEsc);
}

TEST(ScriptFrontEnd, AFrontEndWithoutAPointerGivesKeysAsInputs) {
  // The interface's own wait_input, as a front end of keys alone has it.
  class KeysOnly final : public FrontEnd {
   public:
    bool open_mode(ScreenMode /*mode*/) override { return true; }
    void show(const Screen& /*screen*/) override {}
    std::string read_key() override { return "k"; }
    std::string wait_key(const Screen& /*screen*/) override { return "w"; }
    void beep() override {}
    void close() override {}
  } front;
  const Input input = front.wait_input(Screen{});
  EXPECT_EQ(input.key, "w");
  EXPECT_FALSE(input.pointer);
  EXPECT_EQ(input.dropped_file, "");
  Console console;
  EXPECT_EQ(wait_input(console).key, kEsc);  // no front end at all
}

TEST(ScriptFrontEnd, EmptyScriptGivesEscAtOnce) {
  ScriptFrontEnd front(KeyScript{}, DisplayOffer::kVga);
  Screen screen;
  EXPECT_EQ(front.wait_key(screen), kEsc);
}

TEST(ScriptFrontEnd, WaitingShowsTheScreenFirst) {
  ScriptFrontEnd front(KeyScript{{"x", "y"}}, DisplayOffer::kVga);
  Screen screen;
  EXPECT_EQ(front.wait_key(screen), "x");
  EXPECT_EQ(front.shows(), 1);
  EXPECT_EQ(front.read_key(), "y");
  EXPECT_EQ(front.shows(), 1);
  EXPECT_EQ(front.wait_key(screen), kEsc);
  EXPECT_EQ(front.shows(), 2);
}

TEST(ConsoleKeys, GoThroughTheFrontEnd) {
  ScriptFrontEnd front(KeyScript{{"1", "2"}}, DisplayOffer::kVga);
  Console console;
  console.front = &front;
  EXPECT_EQ(wait_key(console), "1");
  EXPECT_EQ(wait_key(console), "2");
  EXPECT_EQ(front.shows(), 2);
  EXPECT_EQ(wait_key(console), kEsc);
}

TEST(ConsoleKeys, WithoutAFrontEndWaitingEndsAsEsc) {
  Console console;
  EXPECT_EQ(wait_key(console), kEsc);
}

TEST(ConsoleBeep, IsCountedHeadlessAndWithoutAFrontEnd) {
  ScriptFrontEnd front(KeyScript{{"q"}}, DisplayOffer::kVga);
  Console console;
  console.front = &front;
  beep(console);
  beep(console);
  EXPECT_EQ(console.beeps, 2);
  // The bell takes no key from the script.
  EXPECT_EQ(front.read_key(), "q");

  Console bare;
  beep(bare);
  EXPECT_EQ(bare.beeps, 1);
}

}  // namespace
}  // namespace console

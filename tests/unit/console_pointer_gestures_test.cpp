// The window's gestures without a window: buttons and motion into drags and clicks, the wheel,
// the joining of waiting actions, the placement of the screen, window points to screen pixels,
// and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/pointer_gestures.h"

namespace console {
namespace {

// A gesture event of a table: press, move (with the buttons the motion reports), release.
struct Event {
  enum class Type { kPress, kMove, kRelease } type;
  PointerButton button = PointerButton::kLeft;
  ScreenPoint at{};
  bool left_down = false;
  bool other_down = false;
};

Event press(PointerButton button, int x, int y) { return {Event::Type::kPress, button, {x, y}}; }
Event move(int x, int y, bool left_down, bool other_down) {
  return {Event::Type::kMove, PointerButton::kLeft, {x, y}, left_down, other_down};
}
Event release(PointerButton button) { return {Event::Type::kRelease, button}; }

// Each step as text: the action ("drag 2 3", "right 1 0", "click 10 10", "-" for none) and the
// capture ("+" started, "x" released, "" kept).
std::string described(const GestureStep& step) {
  std::string text = "-";
  if (step.action) {
    const PointerAction& a = *step.action;
    switch (a.kind) {
      case PointerAction::Kind::kDrag:
        text = "drag " + std::to_string(a.dx) + " " + std::to_string(a.dy);
        break;
      case PointerAction::Kind::kRightDrag:
        text = "right " + std::to_string(a.dx) + " " + std::to_string(a.dy);
        break;
      case PointerAction::Kind::kClick:
        text = "click " + std::to_string(a.x) + " " + std::to_string(a.y);
        break;
      case PointerAction::Kind::kWheel:
        text = "wheel";
        break;
    }
  }
  if (step.capture == Capture::kStart) text += " +";
  if (step.capture == Capture::kRelease) text += " x";
  return text;
}

struct GestureCase {
  std::string name;
  std::vector<Event> events;
  std::vector<std::string> steps;
};

using B = PointerButton;

class Gestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, BecomeDragsAndClicksInScreenPixels) {
  PointerGestures gestures;
  std::vector<std::string> steps;
  for (const Event& e : GetParam().events) {
    switch (e.type) {
      case Event::Type::kPress:
        steps.push_back(described(gestures.press(e.button, e.at)));
        break;
      case Event::Type::kMove:
        steps.push_back(described(gestures.move(e.at, e.left_down, e.other_down)));
        break;
      case Event::Type::kRelease:
        steps.push_back(described(gestures.release(e.button)));
        break;
    }
  }
  EXPECT_EQ(steps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gestures,
    ::testing::Values(
        GestureCase{
            "click", {press(B::kLeft, 10, 12), release(B::kLeft)}, {"- +", "click 10 12 x"}},
        // A motion within the pixel pressed on leaves it a click.
        GestureCase{"click_with_jitter",
                    {press(B::kLeft, 10, 12), move(10, 12, true, false), release(B::kLeft)},
                    {"- +", "-", "click 10 12 x"}},
        GestureCase{"drag",
                    {press(B::kLeft, 10, 12), move(12, 15, true, false), move(12, 15, true, false),
                     move(11, 15, true, false), release(B::kLeft)},
                    {"- +", "drag 2 3", "-", "drag -1 0", "- x"}},
        GestureCase{"right_and_middle_drag",
                    {press(B::kRight, 0, 0), move(1, 0, false, true), release(B::kRight),
                     press(B::kMiddle, 5, 5), move(5, 7, false, true), release(B::kMiddle)},
                    {"- +", "right 1 0", "- x", "- +", "right 0 2", "- x"}},
        // No click for the right button, and no click after a drag came back to its pixel.
        GestureCase{"no_click",
                    {press(B::kRight, 3, 3), release(B::kRight), press(B::kLeft, 3, 3),
                     move(4, 3, true, false), move(3, 3, true, false), release(B::kLeft)},
                    {"- +", "- x", "- +", "drag 1 0", "drag -1 0", "- x"}},
        // One button at a time: another press, or another button's release, is passed over.
        GestureCase{"one_button",
                    {press(B::kLeft, 1, 1), press(B::kRight, 9, 9), release(B::kRight),
                     move(2, 1, true, true), release(B::kLeft)},
                    {"- +", "-", "-", "drag 1 0", "- x"}},
        // A release the window never saw ends the hold at the next motion.
        GestureCase{"unseen_release",
                    {press(B::kLeft, 1, 1), move(5, 5, false, true), move(6, 6, true, false),
                     release(B::kLeft)},
                    {"- +", "- x", "-", "-"}},
        GestureCase{"nothing_held", {move(5, 5, true, false), release(B::kLeft)}, {"-", "-"}}),
    [](const ::testing::TestParamInfo<GestureCase>& param) { return param.param.name; });

TEST(Gestures, ResetForgetsTheButtonHeld) {
  PointerGestures gestures;
  gestures.press(B::kLeft, {4, 4});
  gestures.reset();
  EXPECT_EQ(described(gestures.release(B::kLeft)), "-");
  EXPECT_EQ(described(gestures.press(B::kRight, {4, 4})), "- +");
}

TEST(WheelAction, TurnsOverThePixelUnderThePointer) {
  EXPECT_FALSE(wheel_action(0, {3, 4}));
  const auto wheel = wheel_action(-2, {3, 4});
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->kind, PointerAction::Kind::kWheel);
  EXPECT_EQ(wheel->notches, -2);
  EXPECT_EQ(wheel->x, 3);
  EXPECT_EQ(wheel->y, 4);
  EXPECT_TRUE(wheel->at_point);
}

TEST(QueuePointer, JoinsDragStepsAndNotchesOverOnePixel) {
  const auto drag = [](PointerAction::Kind kind, int dx, int dy) {
    PointerAction a;
    a.kind = kind;
    a.dx = dx;
    a.dy = dy;
    return a;
  };
  std::deque<Input> pending;
  queue_pointer(pending, drag(PointerAction::Kind::kDrag, 1, 2));
  queue_pointer(pending, drag(PointerAction::Kind::kDrag, 3, -1));
  queue_pointer(pending, drag(PointerAction::Kind::kRightDrag, 1, 1));
  queue_pointer(pending, *wheel_action(1, {5, 5}));
  queue_pointer(pending, *wheel_action(2, {5, 5}));
  queue_pointer(pending, *wheel_action(1, {6, 5}));
  pending.push_back(Input{"x", {}, {}});
  queue_pointer(pending, *wheel_action(1, {6, 5}));
  ASSERT_EQ(pending.size(), 6U);
  EXPECT_EQ(pending[0].pointer->dx, 4);
  EXPECT_EQ(pending[0].pointer->dy, 1);
  EXPECT_EQ(pending[1].pointer->kind, PointerAction::Kind::kRightDrag);
  EXPECT_EQ(pending[2].pointer->notches, 3);
  EXPECT_EQ(pending[3].pointer->notches, 1);
  EXPECT_EQ(pending[3].pointer->x, 6);
  EXPECT_EQ(pending[4].key, "x");
  EXPECT_EQ(pending[5].pointer->notches, 1);
}

TEST(PlacementIn, IsTheLargestCentredFourByThreeRectangle) {
  struct Case {
    int width, height, rows;
    Placement placement;
  };
  const Case cases[] = {
      {640, 480, 480, {0, 0, 640, 480, true}},
      {1280, 960, 480, {0, 0, 1280, 960, true}},
      // The 350-row screen on a 4:3 rectangle has pixels taller than wide.
      {1280, 960, 350, {0, 0, 1280, 960, false}},
      {800, 480, 480, {80, 0, 640, 480, true}},
      {1000, 1000, 480, {0, 125, 1000, 750, false}},
      {0, 10, 480, {0, 0, 0, 0, true}},
      {640, 480, 0, {0, 0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement_in(c.width, c.height, c.rows), c.placement)
        << c.width << " x " << c.height << ", " << c.rows << " rows";
  }
}

TEST(ScreenPointOf, FindsThePixelUnderTheWindowPoint) {
  struct Case {
    WindowGeometry geometry;
    int x, y;
    ScreenPoint at;
  };
  const WindowGeometry plain{640, 480, 640, 480, 480};
  const WindowGeometry wide{800, 480, 800, 480, 480};
  // A display of twice the density, showing the 350-row screen.
  const WindowGeometry dense{640, 480, 1280, 960, 350};
  const Case cases[] = {
      {plain, 0, 0, {0, 0}},
      {plain, 639, 479, {639, 479}},
      {wide, 80, 0, {0, 0}},
      {wide, 79, 0, {-1, 0}},
      {wide, 720, 0, {640, 0}},
      {dense, 100, 100, {100, 73}},
      {{0, 480, 640, 480, 480}, 5, 5, {-1, -1}},
      {{640, 480, 0, 0, 480}, 5, 5, {-1, -1}},
  };
  for (const Case& c : cases) {
    const ScreenPoint at = screen_point_of(c.x, c.y, c.geometry);
    EXPECT_EQ(at, c.at) << c.x << "," << c.y << " gives " << at.x << "," << at.y;
  }
}

TEST(KeyAction, GivesThePcKeyOrSwitchesTheFullScreen) {
  struct Case {
    KeyPress press;
    std::string key;
    bool toggle;
  };
  const Case cases[] = {
      {{WindowKey::kEscape}, "\x1b", false},
      {{WindowKey::kEnter}, "\r", false},
      {{WindowKey::kKeypadEnter}, "\r", false},
      {{.key = WindowKey::kEnter, .alt = true}, "", true},
      {{.key = WindowKey::kKeypadEnter, .alt = true}, "", true},
      {{WindowKey::kBackspace}, "\b", false},
      {{WindowKey::kTab}, "\t", false},
      {{WindowKey::kUp}, extended_key(72), false},
      {{WindowKey::kPageDown}, extended_key(81), false},
      {{WindowKey::kDelete}, extended_key(83), false},
      {{WindowKey::kFunction, 1}, extended_key(59), false},
      {{WindowKey::kFunction, 10}, extended_key(68), false},
      {{WindowKey::kFunction, 11}, "", true},
      {{WindowKey::kFunction, 12}, "", false},
      // Keypad keys with Num Lock off are the navigation keys under their digits.
      {{WindowKey::kKeypad, 0, '8'}, extended_key(72), false},
      {{WindowKey::kKeypad, 0, '1'}, extended_key(79), false},
      {{WindowKey::kKeypad, 0, '.'}, extended_key(83), false},
      {{WindowKey::kKeypad, 0, '5'}, "", false},
      {{.key = WindowKey::kKeypad, .keypad = '8', .keypad_gives_text = true}, "", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const KeyAction action = key_action(c.press);
    EXPECT_EQ(action.key, c.key) << "case " << n;
    EXPECT_EQ(action.toggle_full_screen, c.toggle) << "case " << n;
    ++n;
  }
}

}  // namespace
}  // namespace console

#include "console/pointer_gestures.h"

#include <cmath>

#include "console/screen.h"

namespace console {

using Kind = PointerAction::Kind;

GestureStep PointerGestures::press(PointerButton button, ScreenPoint at) {
  if (held_ != Held::kNone) return {};
  held_ = button == PointerButton::kLeft ? Held::kLeft : Held::kOther;
  pressed_at_ = last_at_ = at;
  dragged_ = false;
  return {std::nullopt, Capture::kStart};
}

GestureStep PointerGestures::move(ScreenPoint at, bool left_down, bool other_down) {
  if (held_ == Held::kNone) return {};
  if (!(held_ == Held::kLeft ? left_down : other_down)) {
    held_ = Held::kNone;
    return {std::nullopt, Capture::kRelease};
  }
  if (at == last_at_) return {};
  PointerAction drag;
  drag.kind = held_ == Held::kLeft ? Kind::kDrag : Kind::kRightDrag;
  drag.dx = at.x - last_at_.x;
  drag.dy = at.y - last_at_.y;
  last_at_ = at;
  dragged_ = true;
  return {drag, Capture::kKeep};
}

GestureStep PointerGestures::release(PointerButton button) {
  const bool left = button == PointerButton::kLeft;
  if (held_ == Held::kNone || (held_ == Held::kLeft) != left) return {};
  GestureStep step{std::nullopt, Capture::kRelease};
  if (held_ == Held::kLeft && !dragged_) {
    PointerAction click;
    click.kind = Kind::kClick;
    click.x = pressed_at_.x;
    click.y = pressed_at_.y;
    step.action = click;
  }
  held_ = Held::kNone;
  return step;
}

std::optional<PointerAction> wheel_action(int notches, ScreenPoint at) {
  if (notches == 0) return std::nullopt;
  PointerAction wheel;
  wheel.kind = Kind::kWheel;
  wheel.notches = notches;
  wheel.x = at.x;
  wheel.y = at.y;
  wheel.at_point = true;
  return wheel;
}

void queue_pointer(std::deque<Input>& pending, const PointerAction& action) {
  if (!pending.empty() && pending.back().pointer && pending.back().pointer->kind == action.kind) {
    PointerAction& last = *pending.back().pointer;
    if (action.kind == Kind::kDrag || action.kind == Kind::kRightDrag) {
      last.dx += action.dx;
      last.dy += action.dy;
      return;
    }
    if (action.kind == Kind::kWheel && last.at_point == action.at_point && last.x == action.x &&
        last.y == action.y) {
      last.notches += action.notches;
      return;
    }
  }
  pending.push_back(Input{{}, action, {}});
}

Placement placement_in(int width, int height, int screen_rows) {
  Placement p;
  if (width <= 0 || height <= 0 || screen_rows <= 0) return p;
  int w = width;
  int h = width * kShownHeight / kScreenWidth;
  if (h > height) {
    h = height;
    w = height * kScreenWidth / kShownHeight;
  }
  p.x = (width - w) / 2;
  p.y = (height - h) / 2;
  p.w = w;
  p.h = h;
  p.whole = w % kScreenWidth == 0 && h % screen_rows == 0 && w / kScreenWidth == h / screen_rows;
  return p;
}

ScreenPoint screen_point_of(int window_x, int window_y, const WindowGeometry& g) {
  const Placement p = placement_in(g.output_w, g.output_h, g.screen_rows);
  if (g.window_w <= 0 || g.window_h <= 0 || p.w <= 0 || p.h <= 0) return {-1, -1};
  const double x = (window_x + 0.5) * g.output_w / g.window_w - p.x;
  const double y = (window_y + 0.5) * g.output_h / g.window_h - p.y;
  return {static_cast<int>(std::floor(x * kScreenWidth / p.w)),
          static_cast<int>(std::floor(y * g.screen_rows / p.h))};
}

namespace {

// The navigation key printed under a keypad key's digit, 0 for none.
char keypad_navigation(char keypad) {
  switch (keypad) {
    case '8':
      return scan::kUp;
    case '2':
      return scan::kDown;
    case '4':
      return scan::kLeft;
    case '6':
      return scan::kRight;
    case '9':
      return scan::kPgUp;
    case '3':
      return scan::kPgDn;
    case '7':
      return scan::kHome;
    case '1':
      return scan::kEnd;
    case '0':
      return scan::kIns;
    case '.':
      return scan::kDel;
    default:
      return 0;
  }
}

}  // namespace

KeyAction key_action(const KeyPress& press) {
  const auto extended = [](char code) { return KeyAction{extended_key(code), false}; };
  switch (press.key) {
    case WindowKey::kEscape:
      return {std::string(1, kEscKey), false};
    case WindowKey::kEnter:
    case WindowKey::kKeypadEnter:
      if (press.alt) return {{}, true};
      return {std::string(1, kEnterKey), false};
    case WindowKey::kBackspace:
      return {std::string(1, kBackspaceKey), false};
    case WindowKey::kTab:
      return {std::string(1, kTabKey), false};
    case WindowKey::kUp:
      return extended(scan::kUp);
    case WindowKey::kDown:
      return extended(scan::kDown);
    case WindowKey::kLeft:
      return extended(scan::kLeft);
    case WindowKey::kRight:
      return extended(scan::kRight);
    case WindowKey::kPageUp:
      return extended(scan::kPgUp);
    case WindowKey::kPageDown:
      return extended(scan::kPgDn);
    case WindowKey::kHome:
      return extended(scan::kHome);
    case WindowKey::kEnd:
      return extended(scan::kEnd);
    case WindowKey::kInsert:
      return extended(scan::kIns);
    case WindowKey::kDelete:
      return extended(scan::kDel);
    case WindowKey::kFunction:
      if (press.function_number == 11) return {{}, true};
      if (press.function_number < 1 || press.function_number > 10) return {};
      return extended(static_cast<char>(scan::kF1 + press.function_number - 1));
    case WindowKey::kKeypad: {
      // With Num Lock on the key is its digit, which comes as the text typed for it.
      const char code = keypad_navigation(press.keypad);
      if (code == 0 || press.keypad_gives_text) return {};
      return extended(code);
    }
  }
  return {};
}

}  // namespace console

// What the window does with what the user does, apart from the window library, so that it can be
// tested without a display: buttons and motion turned into drags and clicks in screen pixels,
// wheel notches, pointer actions joined while they wait to be read, where the screen goes in the
// window's drawing area, and the keys of the keyboard turned into PC key strings. The window
// front end (console/window/) only translates its library's events into these calls.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/front_end.h"

namespace console {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

enum class PointerButton { kLeft, kRight, kMiddle };

// What the window does with the pointer after an event: nothing new, hold it so that a drag goes
// on outside the window, or let it go.
enum class Capture { kKeep, kStart, kRelease };

struct GestureStep {
  std::optional<PointerAction> action;
  Capture capture = Capture::kKeep;
};

// A press and release on one screen pixel is a click (of the left button); once the pointer has
// left that pixel every step it moves with a button held is a drag, the left button's a drag and
// the right or middle button's a right drag. One button at a time: a press while one is held is
// passed over, and so is the release of another.
class PointerGestures {
 public:
  GestureStep press(PointerButton button, ScreenPoint at);
  // `left_down` and `other_down`: the buttons the motion reports held. A release the window never
  // saw (outside it, with no capture) ends the drag here.
  GestureStep move(ScreenPoint at, bool left_down, bool other_down);
  GestureStep release(PointerButton button);
  // Nothing is held any longer (a message box took the pointer, the window closed).
  void reset() { held_ = Held::kNone; }

 private:
  enum class Held { kNone, kLeft, kOther };
  Held held_ = Held::kNone;
  ScreenPoint pressed_at_;  // where the button went down
  ScreenPoint last_at_;     // where the last drag step ended
  bool dragged_ = false;    // the pointer has left the pixel it was pressed on
};

// The wheel turned by `notches` away from the user over the screen pixel `at`, the picture
// zooming about that pixel; nothing for a turn of no notch.
std::optional<PointerAction> wheel_action(int notches, ScreenPoint at);

// Appends a pointer action to the inputs waiting, joined with the last of them when that is the
// same kind, so that a burst of motion is drawn once: drag steps add up, and so do wheel notches
// over the same pixel.
void queue_pointer(std::deque<Input>& pending, const PointerAction& action);

// Where the screen goes in a drawing area of `width` x `height`: the largest rectangle of the
// 4:3 shape of the monitors it was made for that fits, centred. `whole` when every screen pixel
// becomes a whole number of pixels alike across and down, so that nearest-pixel scaling keeps
// them sharp; anything else is scaled smoothly.
struct Placement {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool whole = true;
  bool operator==(const Placement&) const = default;
};
// Both modes fill a 4:3 monitor: the 640 x 350 picture with pixels taller than wide.
inline constexpr int kShownHeight = 480;
Placement placement_in(int width, int height, int screen_rows);

// The screen pixel under a point of the window, outside the screen when the point is on a border.
// Window points are counted in the desktop's units, which a high-density display draws with more
// pixels than that: `window_w` x `window_h` in those units, `output_w` x `output_h` in pixels of
// the drawing area. (-1, -1) when any of the sizes is none.
struct WindowGeometry {
  int window_w = 0;
  int window_h = 0;
  int output_w = 0;
  int output_h = 0;
  int screen_rows = 0;
};
ScreenPoint screen_point_of(int window_x, int window_y, const WindowGeometry& geometry);

// The keys the window turns into PC keys (the printable ones come as typed text instead), with
// what was held: Alt, and for a keypad key whether Num Lock is on or the keyboard has typed text
// for it (then the key is that text, its digit).
enum class WindowKey {
  kEscape,
  kEnter,
  kKeypadEnter,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kFunction,  // F1 to F11, by number
  kKeypad,    // 0 to 9 and the point ('.'), by character
};

struct KeyPress {
  WindowKey key = WindowKey::kEscape;
  int function_number = 0;  // of kFunction: 1 for F1
  char keypad = 0;          // of kKeypad: '0' to '9' or '.'
  bool alt = false;
  bool keypad_gives_text = false;
};

// What a key does: the PC key string it gives (none: it gives nothing, or text follows), or the
// full screen switched on or off (F11, Alt+Enter).
struct KeyAction {
  std::string key;
  bool toggle_full_screen = false;
};
KeyAction key_action(const KeyPress& press);

}  // namespace console

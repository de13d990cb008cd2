// The display front end: the one interface with two implementations, the SDL2 window and the
// headless key script. It opens a graphics mode, shows the screen, delivers keys as PC key strings
// and sounds the bell. Keys: one character for a plain key, a zero character and the scan code for
// an extended key. Beside the keys it can deliver what the pointer did and a file dropped on the
// window, name the window and show a message the user must read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/screen.h"

namespace console {

// Which graphics modes the display offers.
enum class DisplayOffer { kVga, kEga, kNone };

// True when the offer includes the mode.
bool offers(DisplayOffer offer, ScreenMode mode);

// What the pointer did, in pixels of the 640-pixel screen (x to the right, y down), whatever size
// the window shows the screen at.
struct PointerAction {
  enum class Kind {
    kDrag,       // moved by (dx, dy) with the left button held
    kRightDrag,  // moved by (dx, dy) with the right or middle button held
    kWheel,      // the wheel turned by `notches`, those away from the user counted positive, over
                 // the screen pixel (x, y) where `at_point` says so
    kClick,      // the left button pressed and released at (x, y) without moving
  };
  Kind kind = Kind::kClick;
  int dx = 0;
  int dy = 0;
  int notches = 0;
  int x = 0;
  int y = 0;
  bool at_point = false;  // a wheel's turn has a pixel it turns over
};

// One thing the user did: a key, a pointer action, or a file dropped on the window. All empty
// when nothing is pending.
struct Input {
  std::string key;  // a PC key string
  std::optional<PointerAction> pointer;
  std::string dropped_file;   // the path of the file
  bool deck_changed = false;  // the deck watched (watch_deck) was written, and is quiet again
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Switches to a graphics mode; false when the display cannot show it.
  virtual bool open_mode(ScreenMode mode) = 0;
  // Shows the screen as it now stands.
  virtual void show(const Screen& screen) = 0;
  // One key without waiting: empty when none is pending.
  virtual std::string read_key() = 0;
  // Shows the screen, then waits for a key without spinning a core.
  virtual std::string wait_key(const Screen& screen) = 0;
  // The bell.
  virtual void beep() = 0;
  // Back to the text screen: the window closes.
  virtual void close() = 0;

  // Shows the screen, then waits for a key, a pointer action or a dropped file. Keys only where
  // there is no pointer. The waits for a key alone pass over the rest: a pointer action or a
  // drop while a number is being typed does nothing.
  virtual Input wait_input(const Screen& screen) { return Input{wait_key(screen), {}, {}}; }
  // Whether keys come from a person while the program works (a window), rather than in a
  // fixed order (a key script): long work then watches for ESC as it goes.
  virtual bool keys_while_busy() const { return false; }
  // The title of the window; nothing without one.
  virtual void set_title(const std::string& /*title*/) {}
  // An error the user has to read before the program goes on or ends (a message box that waits
  // to be closed); nothing without a window.
  virtual void show_error(const std::string& /*title*/, const std::string& /*text*/) {}
  // Watches the deck's file from now on (in place of one watched before): once it has been
  // written and then left quiet a while, wait_input delivers an input with deck_changed. An
  // empty path stops watching. Nothing without a window.
  virtual void watch_deck(const std::string& /*path*/) {}
  // Adds the note to the window's title for the given time, then takes it off again.
  virtual void note_in_title(const std::string& /*note*/, int /*milliseconds*/) {}
  // Why the last graphics mode could not be opened, in a few words for the line after the mode
  // message ("no display: DISPLAY is not set"); empty where there is nothing to add, as when
  // the user offered no mode.
  virtual std::string mode_failure() const { return {}; }
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr char kHome = 71;
inline constexpr char kUp = 72;
inline constexpr char kPgUp = 73;
inline constexpr char kLeft = 75;
inline constexpr char kRight = 77;
inline constexpr char kEnd = 79;
inline constexpr char kDown = 80;
inline constexpr char kPgDn = 81;
inline constexpr char kIns = 82;
inline constexpr char kDel = 83;
inline constexpr char kF1 = 59;  // F1..F10 are 59..68
}  // namespace scan

inline constexpr char kEscKey = 27;
inline constexpr char kEnterKey = 13;
inline constexpr char kBackspaceKey = 8;
inline constexpr char kTabKey = 9;

// The key string of an extended key.
std::string extended_key(char scan_code);

}  // namespace console

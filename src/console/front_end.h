// The display front end: the one interface with two implementations, the SDL2 window and the
// headless key script. It opens a graphics mode, shows the screen, delivers keys as PC key strings
// and sounds the bell. Keys: one character for a plain key, a zero character and the scan code for
// an extended key.
#pragma once

#include <memory>
#include <string>

#include "console/screen.h"

namespace console {

// Which graphics modes the display offers.
enum class DisplayOffer { kVga, kEga, kNone };

// True when the offer includes the mode.
bool offers(DisplayOffer offer, ScreenMode mode);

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

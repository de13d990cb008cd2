// Key scripts for the headless front end: tokens separated by white space. A token of one
// character is that character's key, in its own case; a longer token is a key name, in any case
// (key_names_text lists them), or what the
// pointer does, its name in any case too, in pixels of the screen: DRAG(dx,dy) and RDRAG(dx,dy)
// with the left and the right button, WHEEL(n) notches away from the user (toward when
// negative), CLICK(x,y). Their numbers are whole, from -32768 to 32767. RELOAD, in any case,
// stands for the deck's file having changed, as the window's watch reports it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/front_end.h"

namespace console {

// A pointer action of a script (or RELOAD, the deck changed) and its place among the keys.
struct ScriptedPointer {
  std::size_t keys_before = 0;  // how many of the script's keys come before it
  PointerAction action;
  bool deck_changed = false;  // RELOAD: no pointer action, the deck's file changed
};

struct KeyScript {
  std::vector<std::string> keys;           // PC key strings, in order
  std::vector<ScriptedPointer> pointer{};  // in order
};

// The longest key script taken, in bytes: far more keys than anyone types, and a file such as
// /dev/zero, which never ends, is refused after reading this much.
inline constexpr std::size_t kKeyScriptLimit = std::size_t{1} << 20U;

// The key names, in the order of the one table of them, separated by blanks; F1 to F10 as
// "F1..F10". The usage text and the documents list the same names.
std::string key_names_text();

// Parses a script; on an unknown key name, or a script longer than kKeyScriptLimit, returns
// nothing and says why in `error`.
std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

}  // namespace console

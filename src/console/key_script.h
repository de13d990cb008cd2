// Key scripts for the headless front end: tokens separated by white space. A token of one
// character is that character's key, in its own case; a longer token is a key name, in any case
// (ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN HOME END INS DEL F1..F10).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct KeyScript {
  std::vector<std::string> keys;  // PC key strings, in order
};

// The longest key script taken, in bytes: far more keys than anyone types, and a file such as
// /dev/zero, which never ends, is refused after reading this much.
inline constexpr std::size_t kKeyScriptLimit = std::size_t{1} << 20U;

// Parses a script; on an unknown key name, or a script longer than kKeyScriptLimit, returns
// nothing and says why in `error`.
std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

}  // namespace console

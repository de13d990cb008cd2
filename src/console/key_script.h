// Key scripts for the headless front end: tokens separated by white space. A token of one
// character is that character's key, in its own case; a longer token is a key name, in any case
// (ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN HOME END INS DEL F1..F10).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct KeyScript {
  std::vector<std::string> keys;  // PC key strings, in order
};

// Parses a script; on an unknown key name returns nothing and names the token in `error`.
std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

}  // namespace console

#include "console/key_script.h"

#include <array>
#include <string>
#include <utility>

#include "console/front_end.h"

namespace console {
namespace {

struct KeyName {
  std::string_view name;
  bool extended;
  char code;  // the character, or the scan code of an extended key
};

constexpr std::array<KeyName, 25> kKeyNames{{
    {"ESC", false, kEscKey},      {"ENTER", false, kEnterKey},    {"SPACE", false, ' '},
    {"TAB", false, kTabKey},      {"BKSP", false, kBackspaceKey}, {"UP", true, scan::kUp},
    {"DOWN", true, scan::kDown},  {"LEFT", true, scan::kLeft},    {"RIGHT", true, scan::kRight},
    {"PGUP", true, scan::kPgUp},  {"PGDN", true, scan::kPgDn},    {"HOME", true, scan::kHome},
    {"END", true, scan::kEnd},    {"INS", true, scan::kIns},      {"DEL", true, scan::kDel},
    {"F1", true, scan::kF1},      {"F2", true, scan::kF1 + 1},    {"F3", true, scan::kF1 + 2},
    {"F4", true, scan::kF1 + 3},  {"F5", true, scan::kF1 + 4},    {"F6", true, scan::kF1 + 5},
    {"F7", true, scan::kF1 + 6},  {"F8", true, scan::kF1 + 7},    {"F9", true, scan::kF1 + 8},
    {"F10", true, scan::kF1 + 9},
}};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names are read in any case ("esc", "Pgup"); a single character keeps its own, since "g" and
// "G" are different keys.
bool names(std::string_view name, std::string_view token) {
  if (name.size() != token.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != upper(token[i])) return false;
  }
  return true;
}

std::optional<std::string> key_of_token(std::string_view token) {
  if (token.size() == 1) return std::string(token);
  for (const KeyName& key : kKeyNames) {
    if (names(key.name, token)) {
      return key.extended ? extended_key(key.code) : std::string(1, key.code);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error) {
  if (text.size() > kKeyScriptLimit) {
    error = "the key script is longer than " + std::to_string(kKeyScriptLimit) + " bytes";
    return std::nullopt;
  }
  KeyScript script;
  std::size_t at = 0;
  while (at < text.size()) {
    if (is_blank(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string_view token = text.substr(at, end - at);
    std::optional<std::string> key = key_of_token(token);
    if (!key) {
      error = "unknown key name \"" + std::string(token) + "\" in the key script";
      return std::nullopt;
    }
    script.keys.push_back(std::move(*key));
    at = end;
  }
  return script;
}

}  // namespace console

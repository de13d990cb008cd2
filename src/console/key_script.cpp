#include "console/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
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

}  // namespace

std::string key_names_text() {
  std::string text;
  for (const KeyName& key : kKeyNames) {
    const std::string_view name = key.name;
    if (name.size() > 1 && name[0] == 'F' && name != "F1" && name != "F10") continue;
    if (!text.empty()) text += name == "F10" ? ".." : " ";
    text += name;
  }
  return text;
}

namespace {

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

struct PointerName {
  std::string_view name;
  PointerAction::Kind kind;
  int numbers;
  std::string_view form;  // as the error message shows it
  int numbers_too = 0;    // another count of numbers it takes; 0 for none
};

constexpr std::array<PointerName, 4> kPointerNames{{
    {"DRAG", PointerAction::Kind::kDrag, 2, "DRAG(dx,dy)"},
    {"RDRAG", PointerAction::Kind::kRightDrag, 2, "RDRAG(dx,dy)"},
    {"WHEEL", PointerAction::Kind::kWheel, 1, "WHEEL(n) or WHEEL(n,x,y)", 3},
    {"CLICK", PointerAction::Kind::kClick, 2, "CLICK(x,y)"},
}};

using Numbers = std::array<int, 3>;

// How many numbers stand between the parentheses: one more than the commas.
int count_of(std::string_view list) {
  return 1 + static_cast<int>(std::count(list.begin(), list.end(), ','));
}

// The numbers between the parentheses, separated by commas; nothing unless there are `count` of
// them, each a whole number of 16 bits.
std::optional<Numbers> numbers_of(std::string_view list, int count) {
  Numbers values{};
  for (int i = 0; i < count; ++i) {
    const std::size_t comma = i + 1 < count ? list.find(',') : list.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view text = list.substr(0, comma);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
      return std::nullopt;
    }
    values[static_cast<std::size_t>(i)] = value;
    list.remove_prefix(comma == list.size() ? comma : comma + 1);
  }
  return values;
}

PointerAction action_of(PointerAction::Kind kind, const Numbers& n, int count) {
  PointerAction action;
  action.kind = kind;
  switch (kind) {
    case PointerAction::Kind::kDrag:
    case PointerAction::Kind::kRightDrag:
      action.dx = n[0];
      action.dy = n[1];
      break;
    case PointerAction::Kind::kWheel:
      action.notches = n[0];
      if (count == 3) {
        action.x = n[1];
        action.y = n[2];
        action.at_point = true;
      }
      break;
    case PointerAction::Kind::kClick:
      action.x = n[0];
      action.y = n[1];
      break;
  }
  return action;
}

// A token that names a pointer action: the action, or, when its numbers are wrong, the error.
// Nothing when the token names none.
std::optional<PointerAction> pointer_of_token(std::string_view token, std::string& error) {
  const std::size_t open = token.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  for (const PointerName& p : kPointerNames) {
    if (!names(p.name, token.substr(0, open))) continue;
    std::optional<Numbers> numbers;
    int count = p.numbers;
    if (token.back() == ')') {
      const std::string_view list = token.substr(open + 1, token.size() - open - 2);
      if (p.numbers_too != 0 && count_of(list) == p.numbers_too) count = p.numbers_too;
      numbers = numbers_of(list, count);
    }
    if (!numbers) {
      error = "bad pointer action \"" + std::string(token) + "\" in the key script: write " +
              std::string(p.form) + " with whole numbers from -32768 to 32767";
      return std::nullopt;
    }
    return action_of(p.kind, *numbers, count);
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
    if (!key && names("RELOAD", token)) {
      script.pointer.push_back({script.keys.size(), PointerAction{}, true});
      at = end;
      continue;
    }
    if (!key) {
      std::string pointer_error;
      if (auto pointer = pointer_of_token(token, pointer_error)) {
        script.pointer.push_back({script.keys.size(), *pointer});
        at = end;
        continue;
      }
      if (!pointer_error.empty()) {
        error = std::move(pointer_error);
        return std::nullopt;
      }
      error = "unknown key name \"" + std::string(token) + "\" in the key script";
      return std::nullopt;
    }
    script.keys.push_back(std::move(*key));
    at = end;
  }
  return script;
}

}  // namespace console

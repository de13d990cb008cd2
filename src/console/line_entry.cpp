#include "console/line_entry.h"

#include <algorithm>
#include <limits>

#include "console/text_overlay.h"

namespace console {
namespace {

// Long enough for any number a user means to type, short enough that the echo stays a few rows.
constexpr std::size_t kNumberMaxLength = 64;

bool is_printable(char c) { return c >= ' ' && c <= '~'; }

// Takes back the character echoed last: the cursor goes back one cell, a blank covers the
// character and the cursor goes back again, so the next character lands in the freed cell.
void erase_last_cell(Screen& screen) {
  int row = screen.cursor.row;
  int column = screen.cursor.column;
  if (!screen.cursor.wrap_pending) {
    // The cursor stands after the character: one cell back, across a row start if need be.
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = kTextColumns;
    } else {
      return;
    }
  }
  locate(screen, row, column);
  write_text(screen, " ");
  locate(screen, row, column);
}

// What a key does to an entry in progress.
enum class Step { kGoOn, kDone, kAbandoned };

template <typename Accept>
Step take_key(Console& console, std::string& text, std::size_t max_length, Accept accept) {
  const std::string key = wait_key(console);
  if (key.size() != 1) return Step::kGoOn;  // extended keys (and no key) have no place here
  const char c = key[0];
  if (c == kEscKey) return Step::kAbandoned;
  if (c == kEnterKey) return Step::kDone;
  if (c == kBackspaceKey) {
    if (!text.empty()) {
      text.pop_back();
      erase_last_cell(console.screen);
    }
    return Step::kGoOn;
  }
  if (!is_printable(c) || text.size() >= max_length || !accept(text, c)) return Step::kGoOn;
  text.push_back(c);
  write_text(console.screen, key);
  return Step::kGoOn;
}

template <typename Accept>
std::optional<std::string> enter_text(Console& console, std::size_t max_length, Accept accept) {
  std::string text;
  for (;;) {
    switch (take_key(console, text, max_length, accept)) {
      case Step::kGoOn:
        break;
      case Step::kDone:
        return text;
      case Step::kAbandoned:
        return std::nullopt;
    }
  }
}

// Digits of an entry that holds only digits after an optional minus, held within 32 bits.
std::int32_t whole_number_of(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  // Gathered towards the sign's own end, so that the most negative value needs no special case.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const std::int64_t digit = text[i] - '0';
    value = negative ? value * 10 - digit : value * 10 + digit;
    if (value > kMax) return std::numeric_limits<std::int32_t>::max();
    if (value < kMin) return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> enter_whole_number(Console& console, int last_column) {
  const TextCursor& cursor = console.screen.cursor;
  const int room = cursor.wrap_pending ? 0 : std::max(0, last_column - cursor.column + 1);
  const std::size_t max_length = std::min(kNumberMaxLength, static_cast<std::size_t>(room));
  const std::optional<std::string> text =
      enter_text(console, max_length, [](const std::string& so_far, char c) {
        return (c >= '0' && c <= '9') || (c == '-' && so_far.empty());
      });
  if (!text) return std::nullopt;
  return whole_number_of(*text);
}

std::optional<std::string> read_stream_line(std::istream& in, bool* too_long) {
  if (too_long != nullptr) *too_long = false;
  const auto refuse = [too_long]() -> std::optional<std::string> {
    if (too_long != nullptr) *too_long = true;
    return std::nullopt;
  };
  std::string line;
  bool any = false;
  char c = 0;
  while (in.get(c)) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line.size() > kLineLimit ? refuse() : std::optional<std::string>(std::move(line));
    }
    // One byte more than the limit may be the CR of a CR LF.
    if (line.size() > kLineLimit) return refuse();
    line.push_back(c);
  }
  if (!any) return std::nullopt;
  // A line that ran into the end of the stream had no line end, so a CR in it is its own.
  return line.size() > kLineLimit ? refuse() : std::optional<std::string>(std::move(line));
}

}  // namespace console

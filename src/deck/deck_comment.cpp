#include "deck/deck_comment.h"

#include <string_view>

namespace deck {

std::string first_comment(console::TextFile& file) {
  std::string line;
  while (!file.at_end()) {
    if (!file.read_line(line)) return {};
    const std::string_view card(line);
    if (card.substr(0, 2) == "CE") return {};
    if (card.substr(0, 2) != "CM") continue;
    std::string_view text = card.substr(2);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  }
  return {};
}

}  // namespace deck

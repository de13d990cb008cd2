// The name of a card: the first two characters of its line, compared as they stand (capitals, no
// blanks skipped), as every reading recognises its cards.
#pragma once

#include <string_view>

namespace deck {

// The line's first two characters; of a shorter line, what there is.
constexpr std::string_view card_name(std::string_view card_line) { return card_line.substr(0, 2); }

// Whether the line is a card of that name.
constexpr bool has_card_name(std::string_view card_line, std::string_view name) {
  return card_line.size() >= 2 && card_name(card_line) == name;
}

}  // namespace deck

// Symbol decks met by the readings that do not read symbols: the system's own and the relaxed
// one skip an SY card and take a field's leading number, so that such a deck is drawn wrong. The
// first SY card, or the first field of a card that holds an expression (a name, an operator
// other than a sign, parentheses, a wire gauge or a percentage), is found so that the user can be
// told which reading reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/text_file.h"

namespace deck {

struct SymbolUse {
  int line = 0;          // from 1
  std::string card;      // the card's name in capitals
  bool defines = false;  // an SY card; else a field holding an expression
};

// What the line shows of the dialect, if anything.
std::optional<SymbolUse> symbol_use_in_line(std::string_view line, int line_number);

// Reads the file from where it stands up to the first line that shows the dialect.
std::optional<SymbolUse> find_symbol_use(console::TextFile& file);

// "SY card: this deck defines symbols, which this reading takes as plain numbers; --nec2 reads
// them" (the card and the reason, after the deck and line).
std::string symbol_use_message(const SymbolUse& use);

}  // namespace deck

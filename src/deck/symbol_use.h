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

// The scan for the dialect of a deck file, made as the deck reader reads its lines rather than by
// a reading of its own: the reader shows the watch each line it reads for the first time (or
// tells it that the line is a card of plain numbers, which shows nothing), and what the reading
// has not reached is read for the scan alone when its answer is wanted (finish_symbol_scan).
// Lines are looked at in order, once each, up to the first that shows the dialect: the answer is
// find_symbol_use's on the whole file.
struct SymbolWatch {
  bool active = false;      // the deck at `path` is scanned
  bool complete = false;    // found, or every line of the file scanned or unreadable
  int checked_through = 0;  // lines 1 to this one have been looked at
  std::optional<SymbolUse> use;
  std::string path;

  // Whether line `number` is the next to be looked at.
  bool wants(int number) const { return active && !complete && number == checked_through + 1; }
  // Looks at the line when it is the next.
  void look_at(std::string_view line, int number) {
    if (!wants(number)) return;
    checked_through = number;
    use = symbol_use_in_line(line, number);
    complete = use.has_value();
  }
  // The next line, known to show nothing.
  void pass(int number) {
    if (wants(number)) checked_through = number;
  }
  // The reading could not read line `number`; nor can the scan.
  void stop_at(int number) {
    if (wants(number)) complete = true;
  }
};

// Scans the lines of the file after those the watch has looked at, unless it is complete.
void finish_symbol_scan(SymbolWatch& watch);

// "SY card: this deck defines symbols, which this reading takes as plain numbers; --nec2 reads
// them" (the card and the reason, after the deck and line).
std::string symbol_use_message(const SymbolUse& use);

}  // namespace deck

// Reading one structure of the deck: skip to CE, read the geometry cards up to GS, GE or the end of
// the file, normalise each into its fixed card and hand it to its handler, then skip to the NX or
// EN card that ends the structure.
#pragma once

#include <optional>
#include <string>

#include "deck/deck_error.h"
#include "geometry/build_context.h"
#include "shell/console/text_file.h"

namespace deck {

// The reading position in the open deck.
struct DeckPosition {
  console::TextFile* file = nullptr;
  std::string card_line;  // the line last read; after a structure, the line that ended it
  int line_number = 0;    // of card_line, from 1; 0 before the first line
};

struct StructureResult {
  bool end_of_deck = false;  // the reading stopped at the end of the file or at EN
  std::optional<DeckError> error;
};

// Reads one structure into the table (whose wire_count the caller has set to 0).
StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context);

// Rewinds the deck to its first byte; false on failure.
bool rewind_deck(DeckPosition& position);

}  // namespace deck

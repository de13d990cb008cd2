// Reading one structure of the deck: skip to CE, read the geometry cards up to GS, GE or the end of
// the file, normalise each into the texts of its fields and hand those to its handler, then skip
// to the NX or
// EN card that ends the structure, noting the control cards passed over that place markers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/platform_failure.h"
#include "console/text_file.h"
#include "deck/card_table.h"
#include "deck/control_cards.h"
#include "deck/program_card.h"
#include "deck/read_settings.h"
#include "deck/symbol_use.h"
#include "fieldtext/expression.h"
#include "geometry/build_context.h"
#include "geometry/refusal.h"

namespace deck {

// The reading position in the open deck.
struct DeckPosition {
  console::TextFile* file = nullptr;
  // The line last read (a geometry line with its commas and semicolons blanked); after a
  // structure, the line that ended it.
  std::string card_line;
  int line_number = 0;  // of card_line, from 1; 0 before the first line
  // Working buffers kept from card to card, so that reading allocates nothing once they have
  // grown: the texts of the fields of the card being handled, the card a handler asked to
  // dispatch in its place (GR's synthesised GM card), and the one the handler of that card may
  // write while the texts still look into the card before.
  FieldTexts field_texts;
  std::string rewritten_card;
  std::string next_card;
  // Read as NEC-2 engines read it, the part of the last line not yet taken as a card: what
  // follows a carriage return, or the 134th character on of a line too long for one card.
  std::string nec2_rest;
  bool has_nec2_rest = false;
  // Read as NEC-2 engines read it, the names the deck's SY cards have defined so far.
  fieldtext::Symbols symbols;
  // Read by the system's reading or the relaxed one, the scan for symbols, made with the reading.
  SymbolWatch symbol_watch;
};

struct StructureResult {
  bool end_of_deck = false;   // the reading stopped at the end of the file or at EN
  bool ended_at_nx = false;   // an NX card ended the structure
  geometry::Refused refusal;  // the card the reading stopped at, with its name and line
  // The deck could not be read: "read deck" and the system's reason (the caller knows the file).
  std::optional<console::PlatformFailure> failure;
  // The EX, LD and TL cards between the end of the geometry and the NX or EN card.
  ControlCards control_cards;

  std::vector<ProgramCard> program_cards;  // read as NEC-2 engines read them: the cards after GE
  // Read as NEC-2 engines read them: the geometry cards up to GE (continuations included), as
  // the reading took them. The deck an engine is given is written from these and the program
  // cards alone, so a reading that expands cards (symbols and the like) hands in its expansions
  // here.
  std::vector<ProgramCard> geometry_cards;
  std::vector<SkippedCard> skipped_cards;  // read so: the cards after GE the engines stop at
  bool ground = false;  // read as NEC-2 engines read it: the GE card asks for a ground
  // With the settings' expand: the structure as a plain NEC-2 deck, one card a line (its NX or,
  // at the end of the deck, EN included).
  std::vector<std::string> expanded;

  bool stopped() const { return refusal.has_value() || failure.has_value(); }
};

// Reads one structure into the table (whose wire_count the caller has set to 0). Commas and
// semicolons separate fields like blanks. A refused card stops the reading at its card; so does
// a read failure. With the settings' nec2 the deck is read as NEC-2 engines read it instead (see
// nec2_reader.h).
StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               const ReadSettings& settings = {});

// The same with another card table in place of the program's (for tests of the dispatch).
StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               std::span<const CardKind> card_kinds,
                               const ReadSettings& settings = {});

// Reads the next line of the deck into card_line, counting its number. False when it cannot:
// a line longer than the limit is refused in `result.refusal` (with its line and, where its start
// names one, its card); a read failure gives "read deck" and the system's reason in
// `result.failure`.
bool read_deck_line(DeckPosition& position, StructureResult& result);

// Rewinds the deck to its first byte (line numbers count from 1 again); false on failure.
bool rewind_deck(DeckPosition& position);

}  // namespace deck

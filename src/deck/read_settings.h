// How the deck reader takes the cards of a deck.
#pragma once

namespace deck {

struct CardNotes;

// The reading: the rules a deck's cards are read by, one of three, chosen once at start-up from
// the options (shell::reading_of).
// - kSystem, the system's own reading (the default): fields separated by blanks, commas and
//   semicolons, each at most as wide as its columns of the fixed card; a wider one stops the deck
//   with its over-length message.
// - kRelaxed (--relaxed), the system's reading of decks written by other programs: a tab
//   separates fields as well, and a numeric field wider than its columns is first rewritten in
//   the shortest text of its value (WideFields::kShorten of the normalisers).
// - kNec2 (--nec2), the reading of NEC-2 engines (nec2_reader.h), which build the segments and
//   patches themselves; fields separated by blanks, tabs and commas, of any width.
enum class Reading {
  kSystem,
  kRelaxed,
  kNec2,
};

struct ReadSettings {
  Reading reading = Reading::kSystem;
  // When set, the reader notes there what it passes over in each structure (see card_notes.h);
  // what it reads stays the same.
  CardNotes* notes = nullptr;
  // Read as NEC-2 engines read it, each structure is also written out as a plain NEC-2 deck
  // (StructureResult::expanded).
  bool expand = false;
  // Read as NEC-2 engines read it, the structure is wanted for its wire table alone (the wire
  // listing): GE may leave unmet the junctions that move no end the table shows.
  bool wire_table_only = false;
};

// Whether a tab separates fields like a blank in the reading.
constexpr bool tabs_separate(Reading reading) { return reading != Reading::kSystem; }

}  // namespace deck

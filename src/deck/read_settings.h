// How the deck reader takes the cards of a deck.
#pragma once

namespace deck {

struct CardNotes;

struct ReadSettings {
  // For decks written by other programs: a tab separates fields like a blank, and a numeric
  // field wider than its columns is rewritten in the shortest text of its value before its width
  // is tested (WideFields::kShorten of the normalisers).
  bool relaxed = false;
  // When set, the reader notes there what it passes over in each structure (see card_notes.h);
  // what it reads stays the same.
  CardNotes* notes = nullptr;
  // Read the deck as NEC-2 engines read it (see nec2_reader.h) instead of by the system's own
  // rules; relaxed then changes nothing.
  bool nec2 = false;
  // Read as NEC-2 engines read it, each structure is also written out as a plain NEC-2 deck
  // (StructureResult::expanded).
  bool expand = false;
};

}  // namespace deck

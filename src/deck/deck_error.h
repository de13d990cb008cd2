// Deck errors travel as values from the reader up to the shell, which closes the display and
// reports them once.
#pragma once

#include <string>

namespace deck {

enum class DeckErrorKind {
  kOverLength,  // a field longer than its fixed width: the message is the system's own
  kRefused,     // a card the system cannot build (capacity, range, undefined values)
  kNoWires,     // "No GW, GA, or GH cards!"
  kReadFailure  // the deck file could not be read (a platform failure)
};

struct DeckError {
  DeckErrorKind kind = DeckErrorKind::kRefused;
  int line = 0;      // line number in the deck, from 1; 0 when no card is concerned
  std::string card;  // the card name, e.g. "GW"
  std::string message;
};

}  // namespace deck

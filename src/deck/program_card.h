// A program-control card of a deck read as NEC-2 engines read it (FR, EX, LD, RP, ...): kept as
// it stands, with its line, for what later looks at the deck's excitations and loads.
#pragma once

#include <string>

namespace deck {

struct ProgramCard {
  int line = 0;      // in the deck, from 1
  std::string name;  // the card name in capitals, e.g. "EX"
  std::string text;  // the card as read, its name included
};

// A card after GE that no NEC-2 engine reads there (an unknown card, or a geometry card), passed
// over so that the geometry can be shown; the engines stop at it.
struct SkippedCard {
  int line = 0;        // in the deck, from 1
  std::string name;    // the card name in capitals
  std::string reason;  // why the engines do not read it
};

}  // namespace deck

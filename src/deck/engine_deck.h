// The deck a NEC-2 engine is given for one structure, written from the structure's cards as the
// NEC-2 reading took them: a CE card, the geometry cards, then the program cards up to the NX or
// EN card that ended the structure, and EN. So that the engine computes and prints the currents:
// an XQ card is added before EN when no XQ or RP card would execute the deck, and a PT card that
// would keep the current table from being printed (any but PT -2) is left out. A frequency given
// by the user takes the place of the structure's FR cards.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "deck/program_card.h"

namespace deck {

struct EngineDeck {
  std::string text;
  bool has_excitation = false;       // an EX card is among the program cards
  bool print_card_left_out = false;  // a PT card was left out
  bool execute_card_added = false;   // XQ was added
};

EngineDeck write_engine_deck(std::span<const ProgramCard> geometry_cards,
                             std::span<const ProgramCard> program_cards,
                             std::optional<double> frequency_mhz);

}  // namespace deck

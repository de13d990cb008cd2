// The one table of geometry card names: each with its normaliser, its action and whether it is
// ignored while the wire table is empty. Its order is the order in which a card line is tested:
// GW, GA, GH, GX, GR, GM. No other list of geometry card names exists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deck/normalisers.h"
#include "geometry/build_context.h"
#include "geometry/refusal.h"

namespace deck {

// What is done with a fixed card: for the program's cards, its fields read into the card's
// record and the record handed to its handler. An action may instead write a card to be
// dispatched in its place into `rewritten_card` (GR writes a GM card); it is left empty otherwise.
using CardAction = geometry::Refused (*)(std::string_view fixed_card,
                                         geometry::BuildContext& context,
                                         std::string& rewritten_card);

struct CardKind {
  std::string_view name;
  Normaliser normalise;
  CardAction act;
  bool needs_wire;  // GX, GR, GM: ignored until the structure has a wire
};

// The program's card table.
std::span<const CardKind> card_table();

// The kind whose name is the line's first two characters, compared exactly (capitals, no blanks
// skipped); nothing for a line of any other name or shorter than two characters.
const CardKind* find_card_kind(std::span<const CardKind> kinds, std::string_view card_line);

}  // namespace deck

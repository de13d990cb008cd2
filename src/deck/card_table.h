// The one table of geometry cards: one row per card, each made from the card's layout
// (card_layouts.h) and its handler by one template, so that a card's name, its normalising, the
// typed reading of its fields, its notes and its handler all come from that one row. The order of
// the rows is the order in which a card line is tested: GW, GA, GH, GX, GR, GM. No other list of
// geometry card names exists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deck/field_texts.h"
#include "deck/normalisers.h"
#include "geometry/build_context.h"
#include "geometry/refusal.h"

namespace deck {

struct CardNotes;

// The normaliser of the row's card: the texts of the card line's fields, or the over-length
// refusal of the first field that does not fit (normalisers.h).
using TextTaker = geometry::Refused (*)(std::string_view card_line, FieldTexts& texts,
                                        WideFields wide_fields);

// The fixed card of those texts, for whoever wants to see the card in its columns.
using FixedCardWriter = void (*)(const FieldTexts& texts, std::string& fixed_card);

// The card's fields read from their texts into the card's record, and the record handed to its
// handler. An action may instead write a card line to be dispatched in its place into
// `rewritten_card` (GR writes a GM card); it is left empty otherwise.
using CardAction = geometry::Refused (*)(const FieldTexts& texts, geometry::BuildContext& context,
                                         std::string& rewritten_card);

// What the deck check wants noted of the card's fields (card_notes.h).
using FieldNoter = void (*)(CardNotes& notes, const FieldTexts& texts, std::string_view card_name,
                            int line);

// The card taken and read in one pass where its fields are all plain numbers (read_plain_card),
// and handed to its handler, or passed over when the card needs a wire and the structure has
// none: `taken` then, with the handler's refusal, and `whole_line` when the line holds nothing
// but its name and those numbers. Not taken, the card is read the general way from the start.
// Such a card has nothing to note.
struct PlainOutcome {
  bool taken = false;
  bool whole_line = false;
  geometry::Refused refused;
};
// With `whole_lines_only`, a card whose line holds more than that is not taken either.
using PlainAction = PlainOutcome (*)(std::string_view card_line, FieldTexts& texts,
                                     WideFields wide_fields, geometry::BuildContext& context,
                                     std::string& rewritten_card, bool whole_lines_only);

struct CardKind {
  std::string_view name;
  bool needs_wire = false;  // GX, GR, GM: ignored until the structure has a wire
  TextTaker take_texts = nullptr;
  FixedCardWriter write_fixed_card = nullptr;
  CardAction act = nullptr;
  FieldNoter note_fields = nullptr;
  PlainAction act_plain = nullptr;  // for the cards whose fields are all numbers
};

// The program's card table.
std::span<const CardKind> card_table();

// The kind whose name is the line's first two characters, compared exactly (capitals, no blanks
// skipped); nothing for a line of any other name or shorter than two characters.
const CardKind* find_card_kind(std::span<const CardKind> kinds, std::string_view card_line);

}  // namespace deck

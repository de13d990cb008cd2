// The card reader: a fixed card, as its normaliser wrote it, read by the columns of its layout
// into the record its handler takes. A field whose value does not fit its record refuses the card
// with a reason that names the field and its text ("NS value 40000 does not fit a 16-bit integer",
// "I2 (NR) value 3E9 does not fit a 32-bit integer", "XW1 value 1E99 is not a finite 32-bit
// float"); the record is then left part-read.
#pragma once

#include <string_view>

#include "deck/field_texts.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace deck {

geometry::Refused read_card(std::string_view fixed_card, geometry::WireCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::ArcCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::HelixCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::MoveCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::ReflectionCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::RotationCard& card);

// The same records from the texts of the fields, the card line's as its normaliser took them:
// each text read as its column of the fixed card would be, with the same refusals.
geometry::Refused read_card(const FieldTexts& texts, geometry::WireCard& card);
geometry::Refused read_card(const FieldTexts& texts, geometry::ArcCard& card);
geometry::Refused read_card(const FieldTexts& texts, geometry::HelixCard& card);
geometry::Refused read_card(const FieldTexts& texts, geometry::MoveCard& card);
geometry::Refused read_card(const FieldTexts& texts, geometry::ReflectionCard& card);

}  // namespace deck

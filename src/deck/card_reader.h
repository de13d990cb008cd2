// The card reader: a fixed card, as its normaliser wrote it, read by the columns of its layout
// into the record its handler takes. A field whose value does not fit its record refuses the card
// with a reason that names the field and its text ("NS value 40000 does not fit a 16-bit integer",
// "I2 (NR) value 3E9 does not fit a 32-bit integer", "XW1 value 1E99 is not a finite 32-bit
// float"); the record is then left part-read.
#pragma once

#include <string_view>

#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace deck {

geometry::Refused read_card(std::string_view fixed_card, geometry::WireCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::ArcCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::HelixCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::MoveCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::ReflectionCard& card);
geometry::Refused read_card(std::string_view fixed_card, geometry::RotationCard& card);

}  // namespace deck

// The fields of the cards NEC-2 engines read, as the symbol-deck dialect needs them: each field's
// name for messages ("field 5 (Z1)"), where a wire gauge (#N) or a segment percentage (P%) may
// stand, and the card written back with every field a number, as an engine reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fieldtext/dialect_fields.h"

namespace deck {

// "field 5 (Z1)": the field's number from 1 (integer fields first) and, where the card has one,
// its name.
std::string field_label(std::string_view card_name, int field);

// The field's name alone ("NS"), or "field 3" where it has none.
std::string field_name(std::string_view card_name, int field);

// The gauge and percentage fields of the card.
fieldtext::FieldRules field_rules(std::string_view card_name);

// The card as an engine reads it: its name, its integer fields, then its real fields, up to the
// last one that is not 0 (the engines read a missing field as 0), each in the shortest text of
// its value.
std::string plain_card(std::string_view card_name, std::span<const std::int32_t> integers,
                       std::span<const double> reals);

}  // namespace deck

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

// The fields of a card of plain numbers alone, read in one pass: when every field up to the
// last one read is a plain number (a sign, digits with a decimal point, an exponent with E or e;
// only a sign and at most nine digits in an integer field) and the fields are separated by blanks
// alone, the values and `reading` are those read_dialect_fields gives, and true. False for any
// other card, which read_dialect_fields then reads from the start.
bool read_plain_fields(std::string_view card, std::span<std::int32_t> integers,
                       std::span<double> reals, fieldtext::DialectReading& reading);

// The card as an engine reads it: its name, its integer fields, then its real fields, up to the
// last one that is not 0 (the engines read a missing field as 0), each in the shortest text of
// its value.
std::string plain_card(std::string_view card_name, std::span<const std::int32_t> integers,
                       std::span<const double> reals);

}  // namespace deck

// The fields of a card as NEC-2 engines read them in free format: after the two characters of the
// card name come integer fields, then real fields, each separated from the next by a blank, a tab
// or a comma, and of any width. Before a field, every character that cannot start a number is
// passed over (an integer starts with a digit or a sign, a real also with a decimal point); within
// a field only the characters of a number may stand (digits and signs, for a real also the decimal
// point and E or e), and the field's value is that of the longest number at its start. Fields
// missing at the end of the card read 0, and text after the last field is not looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fieldtext {

// Reads integers.size() integer fields, then reals.size() real fields, from column 3 of the card.
// False, with `error` naming the character and its column, when a field holds a character that is
// no part of a number, or when an integer does not fit 32 bits or a real is not a finite double.
bool read_free_fields(std::string_view card, std::span<std::int32_t> integers,
                      std::span<double> reals, std::string& error);

}  // namespace fieldtext

// Reading numbers from the text of a card field: leading blanks skipped, an optional sign, digits
// with an optional decimal point and an optional exponent (E, e, D or d); reading stops at the
// first character that does not fit, and text without digits reads 0. Values are correctly
// rounded; integer and real fields are refused (never wrapped) when the value does not fit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fieldtext {

// The value of the number at the start of the text, rounded to the nearest double. A magnitude
// too large for a double reads as an infinity, one too small as a zero of the same sign.
double read_number(std::string_view text);

// The same number rounded once, directly to the nearest 32-bit float (no double rounding), with
// infinity and zero standing for magnitudes out of the float's range.
float read_number_float(std::string_view text);

// How many characters of the text the number reading takes: the leading blanks and the number
// after them, up to the character at which reading stops; 0 when the text holds no number (no
// digit before that character).
std::size_t number_length(std::string_view text);

// An integer field: the value rounded to the nearest integer, halves to the even neighbour.
// Nothing when the result lies outside the range of Integer (std::int16_t or std::int32_t):
// -32768..32767 for a 16-bit field.
// (The values come back through a plain reference from the functions out of line and are put
// into an optional here, where the caller sees them: an optional handed back through memory is
// written in pieces and read in one, which stalls the processor every field.)
bool read_integer_into(std::string_view text, std::int16_t& value);
bool read_integer_into(std::string_view text, std::int32_t& value);

template <typename Integer = std::int16_t>
inline std::optional<Integer> read_integer_value(std::string_view text) {
  Integer value = 0;
  if (!read_integer_into(text, value)) return std::nullopt;
  return value;
}

// The readers of whole cards: the field at `p` (its first character, no blank), which ends at
// the next blank or at `end`, read only when it is a number and nothing else (number_length takes
// all of it). Give the end of the field, with the value as read_number_float, or as
// read_integer_into for a field of a sign and at most nine digits whose value fits; nothing for
// any other field, which the general reading then takes from its text.
const char* read_plain_real(const char* p, const char* end, float& value);
const char* read_plain_integer(const char* p, const char* end, std::int16_t& value);
const char* read_plain_integer(const char* p, const char* end, std::int32_t& value);

// A real field: the value as a 32-bit float. Nothing when it is not a finite float.
inline std::optional<float> read_real_value(std::string_view text) {
  const float value = read_number_float(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The text of a fixed-card field by columns, counted from 1; columns past the end of the card are
// absent (a short card reads as if padded with blanks).
inline std::string_view fixed_field(std::string_view fixed_card, std::size_t first_column,
                                    std::size_t width) {
  if (first_column == 0 || first_column > fixed_card.size()) return {};
  return fixed_card.substr(first_column - 1, width);
}

}  // namespace fieldtext

#include "fieldtext/free_fields.h"

#include <cmath>
#include <limits>

#include "fieldtext/number_reading.h"

namespace fieldtext {

namespace {

constexpr std::size_t kFirstFieldColumn = 2;  // index of column 3, after the card name

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool starts_integer(char c) { return is_digit(c) || is_sign(c); }
bool starts_real(char c) { return starts_integer(c) || c == '.'; }
bool in_integer(char c) { return starts_integer(c); }
bool in_real(char c) { return starts_real(c) || c == 'E' || c == 'e'; }

std::string printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 32 && code < 127) return std::string("'") + c + "'";
  return "of code " + std::to_string(code);
}

// The field that starts at `at` ends at the next separator or the end of the card; a character
// in it that is no part of a number refuses the card.
bool take_field(std::string_view card, std::size_t at, bool (*allowed)(char),
                const char* field_kind, std::string_view& field, std::string& error) {
  std::size_t end = at;
  while (end < card.size() && !is_separator(card[end])) {
    if (!allowed(card[end])) {
      error = "the character " + printable(card[end]) + " at column " + std::to_string(end + 1) +
              " is no part of a number in " + field_kind +
              " field (fields are separated by blanks, tabs or commas)";
      return false;
    }
    ++end;
  }
  field = card.substr(at, end - at);
  return true;
}

// A sign and the digits after it, as far as they go; no digits read 0.
bool integer_value(std::string_view field, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && is_sign(field[i])) negative = field[i++] == '-';
  std::int64_t magnitude = 0;
  constexpr std::int64_t kHold = std::int64_t{1} << 40;
  for (; i < field.size() && is_digit(field[i]); ++i) {
    if (magnitude < kHold) magnitude = magnitude * 10 + (field[i] - '0');
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<std::int32_t>::min() ||
      signed_value > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  value = static_cast<std::int32_t>(signed_value);
  return true;
}

}  // namespace

bool read_free_fields(std::string_view card, std::span<std::int32_t> integers,
                      std::span<double> reals, std::string& error) {
  for (auto& v : integers) v = 0;
  for (auto& v : reals) v = 0.0;
  std::size_t at = kFirstFieldColumn;
  const std::size_t count = integers.size() + reals.size();
  for (std::size_t k = 0; k < count; ++k) {
    const bool integer = k < integers.size();
    const auto starts = integer ? starts_integer : starts_real;
    while (at < card.size() && !starts(card[at])) ++at;
    if (at >= card.size()) return true;
    std::string_view field;
    if (!take_field(card, at, integer ? in_integer : in_real, integer ? "an integer" : "a real",
                    field, error)) {
      return false;
    }
    if (integer) {
      if (!integer_value(field, integers[k])) {
        error = "the integer " + std::string(field) + " at column " + std::to_string(at + 1) +
                " does not fit 32 bits";
        return false;
      }
    } else {
      const double value = read_number(field);
      if (!std::isfinite(value)) {
        error = "the number " + std::string(field) + " at column " + std::to_string(at + 1) +
                " is beyond the range of a double";
        return false;
      }
      reals[k - integers.size()] = value;
    }
    at += field.size();
  }
  return true;
}

}  // namespace fieldtext

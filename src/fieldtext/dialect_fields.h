// The fields of a card in the symbol-deck dialect: after the card name, fields separated by
// blanks, tabs or commas (a comma or blank inside a function's parentheses belongs to the
// function); a ' or ! ends the card, the rest being a comment; each field a plain number or an
// expression (see expression.h); only a radius field may hold #N, the radius of wire gauge N; a
// segment field may be P%, the segment at P percent along its tag.
//
// A card whose fields hold nothing of the dialect is read exactly as read_free_fields reads it,
// with the same refusals, so that a deck NEC-2 engines accept reads as it always did. A card
// that holds an expression, a gauge or a percentage, or a number with a point or an exponent in
// an integer field, is read field by field: an integer field takes its value rounded to the
// nearest whole number (halves away from zero), and says so when it was not whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fieldtext/expression.h"

namespace fieldtext {

// A line whose first non-blank character is ', ! or #: a comment, no card.
bool is_comment_line(std::string_view line);

// The card up to its trailing comment (the first ' or ! after the card name); the line as it
// is when it has none.
std::string_view without_comment(std::string_view card);

struct DialectField {
  std::string_view text;
  std::size_t column = 0;  // of its first character, from 1
};

// The fields of the card after its two-character name, up to its comment.
std::vector<DialectField> split_dialect_fields(std::string_view card);

// Whether the field holds something of the dialect: not a plain number, and made only of what
// expressions are made of (so that a stray character is refused as plain fields refuse it).
bool holds_dialect(std::string_view field);

// What the fields of one card may hold beyond expressions; bit k stands for field k + 1,
// counting the integer fields first.
struct FieldRules {
  std::uint32_t gauge_fields = 0;    // #N: the radius of wire gauge N
  std::uint32_t percent_fields = 0;  // P%: the value is P, marked in DialectReading::percent
};

struct DialectReading {
  bool dialect = false;            // the card held an expression, a gauge or a percentage
  std::uint32_t percent = 0;       // bit k: field k + 1 was given as P%; its value is P
  std::vector<int> fractions;      // integer fields (from 1) whose value was not whole
  std::vector<std::string> texts;  // of the fields read when `dialect`, as the card gives them
  std::vector<double> values;      // of the fields read when `dialect`, before any rounding
  int error_field = 0;             // from 1, when the reading failed on a field; 0 otherwise
  std::string error;

  // As before any card was read, keeping the vectors' and the text's room for the next card.
  void clear() {
    dialect = false;
    percent = 0;
    fractions.clear();
    texts.clear();
    values.clear();
    error_field = 0;
    error.clear();
  }
};

// Reads integers.size() integer fields, then reals.size() real fields. False with the reason in
// `reading.error` (and the field in `reading.error_field` when the dialect's reading failed).
bool read_dialect_fields(std::string_view card, std::span<std::int32_t> integers,
                         std::span<double> reals, const Symbols& symbols, const FieldRules& rules,
                         DialectReading& reading);

struct SyDefinition {
  std::string_view name;
  std::string_view expression;
};

// The definitions of an SY card, `name=expression` separated by commas, up to its comment.
// False with the reason in `error` when one has no '=' or no valid name.
bool split_sy_definitions(std::string_view card, std::vector<SyDefinition>& definitions,
                          std::string& error);

// Evaluates and defines each of an SY card's definitions in turn, each seeing those before it.
// False with the reason in `error` ("definition 2 (h): w is not defined").
bool define_symbols(std::string_view card, Symbols& symbols, std::string& error);

}  // namespace fieldtext

#include "deck/card_notes.h"

#include <cmath>
#include <cstddef>

#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

std::string_view without_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string name_of(std::string_view card_line) { return std::string(card_line.substr(0, 2)); }

// The `number`-th field (from 1) of a card whose fields are separated by blanks.
std::string_view free_field(std::string_view card_line, int number) {
  std::string_view rest = card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
  fieldtext::SplitField split{};
  for (int k = 0; k < number; ++k) {
    split = fieldtext::split_field(rest, " ");
    rest = split.rest;
  }
  return split.field;
}

CardNote field_note(CardNoteKind kind, std::string_view fixed_card, int line,
                    const FieldLayout& field, std::string_view text, double value) {
  CardNote note;
  note.kind = kind;
  note.line = line;
  note.card = name_of(fixed_card);
  note.field = std::string(field.name);
  note.text = std::string(text);
  note.value = value;
  note.integer = field.kind == FieldKind::kInteger;
  return note;
}

}  // namespace

void note_fields(CardNotes& notes, Normaliser normaliser, std::string_view fixed_card, int line) {
  std::size_t column = 3;
  for (const FieldLayout& field : fixed_card_fields(normaliser, fixed_card)) {
    const std::string_view text =
        without_blanks(fieldtext::fixed_field(fixed_card, column, field.width));
    column += field.width;
    if (text.empty() || field.kind == FieldKind::kText) continue;
    // A value its handler refuses stops the deck; only values it takes are noted.
    double value = 0.0;
    if (field.kind == FieldKind::kInteger) {
      const auto read = fieldtext::read_integer_value(text);
      if (!read) continue;
      value = *read;
    } else {
      const auto read = fieldtext::read_real_value(text);
      if (!read) continue;
      value = *read;
    }
    if (fieldtext::number_length(text) != text.size()) {
      notes.notes.push_back(
          field_note(CardNoteKind::kFieldText, fixed_card, line, field, text, value));
    }
    const double number = fieldtext::read_number(text);
    if (field.kind == FieldKind::kInteger && number != std::floor(number)) {
      notes.notes.push_back(
          field_note(CardNoteKind::kFraction, fixed_card, line, field, text, value));
    }
  }
}

void note_unknown_card(CardNotes& notes, std::string_view card_line, int line) {
  if (without_blanks(card_line).empty()) return;
  CardNote note;
  note.kind = CardNoteKind::kUnknownCard;
  note.line = line;
  note.card = name_of(card_line);
  note.text = note.card;
  notes.notes.push_back(std::move(note));
}

void note_after_gs(CardNotes& notes, std::string_view card_line, int line, int gs_line) {
  CardNote note;
  note.kind = CardNoteKind::kAfterGs;
  note.line = line;
  note.card = name_of(card_line);
  note.text = note.card;
  note.gs_line = gs_line;
  notes.notes.push_back(std::move(note));
}

void note_gs_card(CardNotes& notes, std::string_view card_line, int line) {
  constexpr int kScaleField = 3;  // after the two integer fields
  const std::string_view text = free_field(card_line, kScaleField);
  const double scale = fieldtext::read_number(text);
  if (scale == 1.0) return;
  CardNote note;
  note.kind = CardNoteKind::kGsScale;
  note.line = line;
  note.card = name_of(card_line);
  note.field = "scale";
  note.text = std::string(text);
  note.value = scale;
  notes.notes.push_back(std::move(note));
}

void note_ge_card(CardNotes& notes, std::string_view card_line) {
  const auto flag = fieldtext::read_integer_value(free_field(card_line, 1));
  notes.ground = flag && (*flag == 1 || *flag == -1);
}

}  // namespace deck

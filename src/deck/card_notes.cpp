#include "deck/card_notes.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "console/text_file.h"
#include "deck/card_name.h"
#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

// A field's text without the blanks around it, and whether it is written the plain
// way most fields are, which the number reading takes whole: a sign, digits and at most one
// decimal point, with a digit among them. One pass over the text.
struct FieldText {
  std::string_view text;
  bool plain = false;
};

FieldText field_text(std::string_view field) {
  std::size_t first = 0;
  while (first < field.size() && field[first] == ' ') ++first;
  std::size_t i = first;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  bool digit = false;
  bool point = false;
  bool plain = true;
  std::size_t last = i;  // one past the last character that is no blank
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c != ' ') last = i + 1;
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      plain = false;  // a blank inside or after the text too
    }
  }
  if (last < first) last = first;
  return {field.substr(first, last - first), plain && digit};
}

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

CardNote field_note(CardNoteKind kind, std::string_view card_name, int line,
                    std::string_view field_name, FieldKind field_kind, std::string_view text,
                    double value) {
  CardNote note;
  note.kind = kind;
  note.line = line;
  note.card = std::string(card_name);
  note.field = std::string(field_name);
  note.text = std::string(text);
  note.value = value;
  note.integer = field_kind == FieldKind::kInteger;
  return note;
}

}  // namespace

namespace notes_detail {

void note_field(CardNotes& notes, std::string_view card_name, int line, std::string_view field_name,
                FieldKind kind, std::string_view taken) {
  const FieldText field_text_of = field_text(taken);
  const std::string_view text = field_text_of.text;
  if (text.empty() || (kind != FieldKind::kInteger && kind != FieldKind::kReal)) {
    return;  // a blank field, or one read as a text
  }
  // Most fields are a number and nothing else, in whole digits where an integer is read: they
  // get no note, and are not read a second time to find that out.
  const bool text_after = !field_text_of.plain && fieldtext::number_length(text) != text.size();
  const bool fraction_possible =
      kind == FieldKind::kInteger && text.find_first_of(".EeDd") != std::string_view::npos;
  if (!text_after && !fraction_possible) return;
  // A value its handler refuses stops the deck; only values it takes are noted.
  double value = 0.0;
  if (kind == FieldKind::kInteger) {
    const auto read = fieldtext::read_integer_value(text);
    if (!read) return;
    value = *read;
  } else {
    const auto read = fieldtext::read_real_value(text);
    if (!read) return;
    value = *read;
  }
  if (text_after) {
    notes.notes.push_back(
        field_note(CardNoteKind::kFieldText, card_name, line, field_name, kind, text, value));
  }
  if (fraction_possible) {
    const double number = fieldtext::read_number(text);
    if (number != std::floor(number)) {
      notes.notes.push_back(
          field_note(CardNoteKind::kFraction, card_name, line, field_name, kind, text, value));
    }
  }
}

}  // namespace notes_detail

void note_unknown_card(CardNotes& notes, std::string_view card_line, int line) {
  if (console::trim_blanks(card_line).empty()) return;
  CardNote note;
  note.kind = CardNoteKind::kUnknownCard;
  note.line = line;
  note.card = std::string(card_name(card_line));
  note.text = note.card;
  notes.notes.push_back(std::move(note));
}

void note_after_gs(CardNotes& notes, std::string_view card_line, int line, int gs_line) {
  CardNote note;
  note.kind = CardNoteKind::kAfterGs;
  note.line = line;
  note.card = std::string(card_name(card_line));
  note.text = note.card;
  note.gs_line = gs_line;
  notes.notes.push_back(std::move(note));
}

void note_gs_card(CardNotes& notes, std::string_view card_line, int line) {
  constexpr int kScaleField = 3;  // after the two integer fields
  const std::string_view text = free_field(card_line, kScaleField);
  const double scale = fieldtext::read_number(text);
  notes.scale = scale;
  if (scale == 1.0) return;
  CardNote note;
  note.kind = CardNoteKind::kGsScale;
  note.line = line;
  note.card = std::string(card_name(card_line));
  note.field = "scale";
  note.text = std::string(text);
  note.value = scale;
  notes.notes.push_back(std::move(note));
}

void note_ge_card(CardNotes& notes, std::string_view card_line) {
  const auto flag = fieldtext::read_integer_value(free_field(card_line, 1));
  notes.ground = flag && (*flag == 1 || *flag == -1);
}

void note_program_card(CardNotes& notes, std::string_view card_line) {
  std::string line(card_line);
  for (char& c : line) {
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  }
  if (line.size() < 2) return;
  const std::string name(card_name(line));
  if ((name == "FR" || name == "fr") && !notes.frequency_mhz) {
    constexpr int kFrequencyField = 5;  // FMHZ, after the four integer fields
    const std::string_view text = free_field(line, kFrequencyField);
    const double mhz = fieldtext::read_number(text);
    if (!text.empty() && mhz > 0.0 && std::isfinite(mhz)) notes.frequency_mhz = mhz;
  } else if (name == "EK" || name == "ek") {
    const auto flag = fieldtext::read_integer_value(free_field(line, 1));
    notes.extended_kernel = !flag || *flag != -1;
  }
}

void note_skipped_marker(CardNotes& notes, std::string_view card, int line, std::string reason) {
  CardNote note;
  note.kind = CardNoteKind::kMarker;
  note.line = line;
  note.card = std::string(card);
  note.text = std::move(reason);
  // The control cards come after the geometry, but a note of a card after GS may follow them.
  auto at = notes.notes.end();
  while (at != notes.notes.begin() && std::prev(at)->line > line) --at;
  notes.notes.insert(at, std::move(note));
}

}  // namespace deck

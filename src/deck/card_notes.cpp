#include "deck/card_notes.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "deck/card_layouts.h"
#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

std::string_view without_blanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// A field of the fixed card without the blanks around it, and whether it is written the plain
// way most fields are, which the number reading takes whole: a sign, digits and at most one
// decimal point, with a digit among them. One pass over the columns.
struct FieldText {
  std::string_view text;
  bool plain = false;
};

FieldText field_text(std::string_view columns) {
  std::size_t first = 0;
  while (first < columns.size() && columns[first] == ' ') ++first;
  std::size_t i = first;
  if (i < columns.size() && (columns[i] == '-' || columns[i] == '+')) ++i;
  bool digit = false;
  bool point = false;
  bool plain = true;
  std::size_t last = i;  // one past the last character that is no blank
  for (; i < columns.size(); ++i) {
    const char c = columns[i];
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
  return {columns.substr(first, last - first), plain && digit};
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

template <typename Card>
CardNote field_note(CardNoteKind kind, std::string_view card_name, int line,
                    const Field<Card>& field, std::string_view text, double value) {
  CardNote note;
  note.kind = kind;
  note.line = line;
  note.card = std::string(card_name);
  note.field = std::string(field.name);
  note.text = std::string(text);
  note.value = value;
  note.integer = field.kind == FieldKind::kInteger;
  return note;
}

// One field's text, without the blanks around it: text after its number, or the fraction of an
// integer field.
template <typename Card>
void note_field(CardNotes& notes, std::string_view card_name, int line, const Field<Card>& field,
                const FieldText& field_text_of) {
  const std::string_view text = field_text_of.text;
  if (text.empty() || (field.kind != FieldKind::kInteger && field.kind != FieldKind::kReal)) {
    return;  // a blank field, or one read as a text
  }
  // Most fields are a number and nothing else, in whole digits where an integer is read: they
  // get no note, and are not read a second time to find that out.
  const bool text_after = !field_text_of.plain && fieldtext::number_length(text) != text.size();
  const bool fraction_possible =
      field.kind == FieldKind::kInteger && text.find_first_of(".EeDd") != std::string_view::npos;
  if (!text_after && !fraction_possible) return;
  // A value its handler refuses stops the deck; only values it takes are noted.
  double value = 0.0;
  if (field.kind == FieldKind::kInteger) {
    const auto read = fieldtext::read_integer_value(text);
    if (!read) return;
    value = *read;
  } else {
    const auto read = fieldtext::read_real_value(text);
    if (!read) return;
    value = *read;
  }
  if (text_after) {
    notes.notes.push_back(field_note(CardNoteKind::kFieldText, card_name, line, field, text, value));
  }
  if (fraction_possible) {
    const double number = fieldtext::read_number(text);
    if (number != std::floor(number)) {
      notes.notes.push_back(
          field_note(CardNoteKind::kFraction, card_name, line, field, text, value));
    }
  }
}

template <typename Card>
const Field<Card>& field_at(const CardLayout<Card>& layout, std::size_t k) {
  return k < layout.fields.size() ? layout.fields[k] : layout.tail[k - layout.fields.size()];
}

// The number fields of the layout that stand on the fixed card (the tail only when it is there).
template <typename Card>
void note_layout_fields(CardNotes& notes, const CardLayout<Card>& layout,
                        std::string_view fixed_card, int line) {
  const std::size_t count = layout.fields.size() + layout.tail.size();
  std::size_t column = kFirstFieldColumn;
  for (std::size_t k = 0; k < count; ++k) {
    const Field<Card>& field = field_at(layout, k);
    if (column > fixed_card.size()) break;
    note_field(notes, name_of(fixed_card), line, field,
               field_text(fieldtext::fixed_field(fixed_card, column, field.width)));
    column += field.width;
  }
}

// The same fields from their texts as they were taken off the card line, which the fixed card
// holds right-aligned in their columns.
template <typename Card>
void note_layout_texts(CardNotes& notes, const CardLayout<Card>& layout, const FieldTexts& texts,
                       std::string_view card_name, int line) {
  for (std::size_t k = 0; k < texts.count; ++k) {
    note_field(notes, card_name, line, field_at(layout, k), field_text(texts.texts[k]));
  }
}

}  // namespace

void note_fields(CardNotes& notes, Normaliser normaliser, std::string_view fixed_card, int line) {
  // Each normaliser writes the columns of one layout.
  if (normaliser == normalise_gw) note_layout_fields(notes, kGwLayout, fixed_card, line);
  if (normaliser == normalise_ga) note_layout_fields(notes, kGaLayout, fixed_card, line);
  if (normaliser == normalise_gh) note_layout_fields(notes, kGhLayout, fixed_card, line);
  if (normaliser == normalise_gm) note_layout_fields(notes, kGmLayout, fixed_card, line);
  if (normaliser == normalise_gx) note_layout_fields(notes, kGxLayout, fixed_card, line);
  if (normaliser == normalise_gr) note_layout_fields(notes, kGrLayout, fixed_card, line);
}

void note_field_texts(CardNotes& notes, Normaliser normaliser, const FieldTexts& texts,
                      std::string_view card_name, int line) {
  if (normaliser == normalise_gw) note_layout_texts(notes, kGwLayout, texts, card_name, line);
  if (normaliser == normalise_ga) note_layout_texts(notes, kGaLayout, texts, card_name, line);
  if (normaliser == normalise_gh) note_layout_texts(notes, kGhLayout, texts, card_name, line);
  if (normaliser == normalise_gm) note_layout_texts(notes, kGmLayout, texts, card_name, line);
  if (normaliser == normalise_gx) note_layout_texts(notes, kGxLayout, texts, card_name, line);
  if (normaliser == normalise_gr) note_layout_texts(notes, kGrLayout, texts, card_name, line);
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
  notes.scale = scale;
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

void note_program_card(CardNotes& notes, std::string_view card_line) {
  std::string line(card_line);
  for (char& c : line) {
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  }
  if (line.size() < 2) return;
  const std::string name = name_of(line);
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

#include "deck/normalisers.h"

#include <array>
#include <charconv>
#include <span>

#include "deck/card_layouts.h"
#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace deck {

namespace {

using geometry::Refused;

constexpr std::string_view kDelimiter = " ";

geometry::Refusal over_length(std::string_view card_name, std::string_view field_name,
                              std::size_t field_width) {
  std::array<char, 8> width{};
  const auto end = std::to_chars(width.data(), width.data() + width.size(), field_width).ptr;
  geometry::Refusal refusal{geometry::RefusalKind::kOverLength, {}, 0, {}};
  refusal.message.append(field_name)
      .append(" parameter on ")
      .append(card_name)
      .append(" card longer than ")
      .append(width.data(), end)
      .append(" characters.");
  return refusal;
}

// The shortest text of a field's value when the field is a number and nothing after it, and the
// value is one its handler stores (a finite float, an integer within 16 bits); else the field.
std::string_view shortened(std::string_view field, FieldKind kind, fieldtext::FieldText& text) {
  if (kind == FieldKind::kText || kind == FieldKind::kDigitMask ||
      fieldtext::number_length(field) != field.size()) {
    return field;
  }
  if (kind == FieldKind::kInteger) {
    const auto value = fieldtext::read_integer_value(field);
    if (!value) return field;
    text = fieldtext::shortest_integer_text(*value);
  } else {
    const auto value = fieldtext::read_real_value(field);
    if (!value) return field;
    text = fieldtext::shortest_real_text(*value);
  }
  return text.view();
}

// Takes the fields off `rest` in order and writes each right-aligned in its width behind what
// the fixed card holds. Refuses with the over-length message of the first field that does not
// fit.
template <typename Card>
Refused append_fields(std::string_view& rest, std::span<const Field<Card>> fields,
                      std::string_view card_name, WideFields wide_fields, std::string& fixed_card) {
  std::size_t total = 0;
  for (const Field<Card>& field : fields) total += field.width;
  std::size_t end = fixed_card.size();
  fixed_card.resize(end + total, ' ');  // the padding; no allocation once the string has grown
  fieldtext::FieldText shorter;
  for (const Field<Card>& field : fields) {
    const fieldtext::SplitField split = fieldtext::split_field(rest, kDelimiter);
    std::string_view text = split.field;
    if (text.size() > field.width && wide_fields == WideFields::kShorten) {
      text = shortened(text, field.kind, shorter);
    }
    if (text.size() > field.width) return over_length(card_name, field.name, field.width);
    end += field.width;
    text.copy(fixed_card.data() + end - text.size(), text.size());
    rest = split.rest;
  }
  return std::nullopt;
}

std::string_view body_of(std::string_view card_line) {
  return card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
}

template <typename Card>
Refused normalise(const CardLayout<Card>& layout, std::string_view card_line,
                  std::string& fixed_card, WideFields wide_fields) {
  fixed_card.assign(layout.name);
  std::string_view rest = body_of(card_line);
  if (auto refused = append_fields(rest, layout.fields, layout.name, wide_fields, fixed_card)) {
    return refused;
  }
  if (layout.tail.empty() || rest.empty()) return std::nullopt;
  return append_fields(rest, layout.tail, layout.name, wide_fields, fixed_card);
}

}  // namespace

Refused normalise_gw(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGwLayout, card_line, fixed_card, wide_fields);
}

Refused normalise_ga(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGaLayout, card_line, fixed_card, wide_fields);
}

Refused normalise_gh(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGhLayout, card_line, fixed_card, wide_fields);
}

Refused normalise_gm(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGmLayout, card_line, fixed_card, wide_fields);
}

Refused normalise_gx(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGxLayout, card_line, fixed_card, wide_fields);
}

Refused normalise_gr(std::string_view card_line, std::string& fixed_card, WideFields wide_fields) {
  return normalise(kGrLayout, card_line, fixed_card, wide_fields);
}

}  // namespace deck

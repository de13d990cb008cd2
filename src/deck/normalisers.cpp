#include "deck/normalisers.h"

#include <array>
#include <charconv>
#include <span>

#include "deck/card_layouts.h"
#include "fieldtext/blanks.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace deck {

namespace {

using geometry::Refused;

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

// Takes the texts of the fields off `rest` in order, as the field splitter takes them with the
// blank as delimiter: each field the next run of non-blanks; the rest what follows the blanks
// after the last field taken, trailing blanks left off. Refuses with the over-length message of
// the first field that does not fit. Plain pointers: every field of every card comes through
// here.
template <typename Card>
Refused take_texts(std::string_view& rest, std::span<const Field<Card>> fields,
                   std::string_view card_name, WideFields wide_fields, FieldTexts& texts) {
  const char* p = rest.data();
  const char* end = p + rest.size();
  while (end != p && end[-1] == ' ') --end;
  for (const Field<Card>& field : fields) {
    const char* const first = fieldtext::after_blanks(p, end);
    const char* const last = fieldtext::at_blank(first, end);
    std::string_view text(first, static_cast<std::size_t>(last - first));
    if (text.size() > field.width && wide_fields == WideFields::kShorten) {
      text = shortened(text, field.kind, texts.shortened[texts.count]);
    }
    if (text.size() > field.width) return over_length(card_name, field.name, field.width);
    texts.texts[texts.count++] = text;
    p = fieldtext::after_blanks(last, end);
  }
  rest = std::string_view(p, static_cast<std::size_t>(end - p));
  return std::nullopt;
}

std::string_view body_of(std::string_view card_line) {
  return card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
}

template <typename Card>
Refused take_field_texts(const CardLayout<Card>& layout, std::string_view card_line,
                         FieldTexts& texts, WideFields wide_fields) {
  texts.count = 0;
  texts.has_tail = false;
  std::string_view rest = body_of(card_line);
  if (auto refused = take_texts(rest, layout.fields, layout.name, wide_fields, texts)) {
    return refused;
  }
  if (layout.tail.empty() || rest.empty()) return std::nullopt;
  texts.has_tail = true;
  return take_texts(rest, layout.tail, layout.name, wide_fields, texts);
}

// Writes each text right-aligned in its width behind what the fixed card holds.
template <typename Card>
void append_texts(std::span<const Field<Card>> fields, const std::string_view* texts,
                  std::string& fixed_card) {
  std::size_t total = 0;
  for (const Field<Card>& field : fields) total += field.width;
  std::size_t end = fixed_card.size();
  fixed_card.resize(end + total, ' ');  // the padding; no allocation once the string has grown
  for (const Field<Card>& field : fields) {
    const std::string_view text = *texts++;
    end += field.width;
    text.copy(fixed_card.data() + end - text.size(), text.size());
  }
}

template <typename Card>
Refused normalise(const CardLayout<Card>& layout, std::string_view card_line,
                  std::string& fixed_card, WideFields wide_fields) {
  FieldTexts texts;
  if (auto refused = take_field_texts(layout, card_line, texts, wide_fields)) return refused;
  fixed_card.assign(layout.name);
  append_texts(layout.fields, texts.texts.data(), fixed_card);
  if (texts.has_tail) {
    append_texts(layout.tail, texts.texts.data() + layout.fields.size(), fixed_card);
  }
  return std::nullopt;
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

Refused take_gw_texts(std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
  return take_field_texts(kGwLayout, card_line, texts, wide_fields);
}

Refused take_ga_texts(std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
  return take_field_texts(kGaLayout, card_line, texts, wide_fields);
}

Refused take_gh_texts(std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
  return take_field_texts(kGhLayout, card_line, texts, wide_fields);
}

Refused take_gm_texts(std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
  return take_field_texts(kGmLayout, card_line, texts, wide_fields);
}

Refused take_gx_texts(std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
  return take_field_texts(kGxLayout, card_line, texts, wide_fields);
}

}  // namespace deck

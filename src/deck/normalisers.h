// The free-format normaliser, one for every card layout: it takes the fields of a geometry card
// line one by one as the field splitter takes them (the blank the delimiter) and tests each
// against the width of its columns in the card's layout (card_layouts.h). Text after the last
// field is dropped. What it takes are the field texts (field_texts.h); the fixed card is those
// texts right-aligned in their columns behind the card name, and the card reader reads the texts
// exactly as it would read those columns, so a card is read without writing its fixed card.
// A field wider than its columns refuses the card with its over-length message ("XW1 parameter on
// GW card longer than 10 characters."), unless the normaliser is asked to shorten wide numeric
// fields and the field's shortest text fits.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "deck/card_layouts.h"
#include "deck/field_texts.h"
#include "fieldtext/blanks.h"
#include "geometry/refusal.h"

namespace deck {

// What a normaliser does with a field wider than its columns.
enum class WideFields {
  kStop,  // refuse the card with the field's over-length message
  // First rewrite a field that is a number and nothing else in the shortest text of the value
  // its handler stores (the same 32-bit float, the same rounded 16-bit integer; see
  // number_text.h); refuse only when that text does not fit either, when the field is
  // something else, or when its value is no float or 16-bit integer at all. The text fields,
  // GX's I2 and GR's I1, are never rewritten.
  kShorten
};

namespace normaliser_detail {

geometry::Refusal over_length(std::string_view card_name, std::string_view field_name,
                              std::size_t field_width);

// The shortest text of a field's value when the field is a number and nothing after it, and the
// value is one its handler stores (a finite float, an integer within 16 bits); else the field.
std::string_view shortened(std::string_view field, FieldKind kind, fieldtext::FieldText& text);

// Takes the texts of the fields off `rest` in order, as the field splitter takes them with the
// blank as delimiter: each field the next run of non-blanks; the rest what follows the blanks
// after the last field taken, trailing blanks left off. Refuses with the over-length message of
// the first field that does not fit. Plain pointers: every field of every card comes through
// here.
template <typename Card>
geometry::Refused take_texts(std::string_view& rest, std::span<const Field<Card>> fields,
                             std::string_view card_name, WideFields wide_fields,
                             FieldTexts& texts) {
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

// Writes each text right-aligned in its width behind what the fixed card holds.
void append_right_aligned(std::span<const std::size_t> widths, const std::string_view* texts,
                          std::string& fixed_card);

}  // namespace normaliser_detail

// The texts of the card line's fields (its first two characters being the card name), or the
// over-length refusal of the first field in card order that does not fit.
template <typename Card>
geometry::Refused take_field_texts(const CardLayout<Card>& layout, std::string_view card_line,
                                   FieldTexts& texts, WideFields wide_fields) {
  texts.count = 0;
  texts.has_tail = false;
  std::string_view rest = card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
  if (auto refused =
          normaliser_detail::take_texts(rest, layout.fields, layout.name, wide_fields, texts)) {
    return refused;
  }
  if (layout.tail.empty() || rest.empty()) return std::nullopt;
  texts.has_tail = true;
  return normaliser_detail::take_texts(rest, layout.tail, layout.name, wide_fields, texts);
}

// The fixed card of the texts: the card name, then each text right-aligned in its columns (the
// tail's only when it was given). Written into a caller-owned string, so that writing allocates
// nothing once that string has grown.
template <typename Card>
void write_fixed_card(const CardLayout<Card>& layout, const FieldTexts& texts,
                      std::string& fixed_card) {
  std::array<std::size_t, FieldTexts::kMostFields> widths{};
  for (std::size_t k = 0; k < texts.count; ++k) widths[k] = field_at(layout, k).width;
  fixed_card.assign(layout.name);
  normaliser_detail::append_right_aligned(std::span(widths.data(), texts.count), texts.texts.data(),
                                          fixed_card);
}

}  // namespace deck

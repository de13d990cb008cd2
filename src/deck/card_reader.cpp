#include "deck/card_reader.h"

#include <cstdint>
#include <string>

#include "console/text_file.h"
#include "deck/card_layouts.h"
#include "fieldtext/digit_mask.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

using geometry::Refused;

template <typename Card>
geometry::Refusal value_refusal(const Field<Card>& field, std::string_view text,
                                std::string_view what) {
  geometry::Refusal refusal = geometry::refusal({});
  std::string& message = refusal.message;
  message.append(field.name);
  if (!field.meaning.empty()) message.append(" (").append(field.meaning).append(")");
  message.append(" value ").append(console::trim_blanks(text)).append(" ").append(what);
  return refusal;
}

template <typename Integer>
constexpr std::string_view kIntegerRange = sizeof(Integer) == 2 ? "does not fit a 16-bit integer"
                                                                : "does not fit a 32-bit integer";

template <typename Card>
Refused read_field(const Field<Card>& field, std::string_view text, Card& card) {
  if (field.kind == FieldKind::kDigitMask) {
    card.*std::get<std::int32_t Card::*>(field.target) =
        fieldtext::digit_mask(console::trim_blanks(text));
    return std::nullopt;
  }
  const auto read_integer = [&](auto member) -> Refused {
    using Integer = std::remove_reference_t<decltype(card.*member)>;
    const auto value = fieldtext::read_integer_value<Integer>(text);
    if (!value) return value_refusal(field, text, kIntegerRange<Integer>);
    card.*member = *value;
    return std::nullopt;
  };
  if (const auto* member = std::get_if<std::int16_t Card::*>(&field.target)) {
    return read_integer(*member);
  }
  if (const auto* member = std::get_if<std::int32_t Card::*>(&field.target)) {
    return read_integer(*member);
  }
  if (const auto* member = std::get_if<float Card::*>(&field.target)) {
    const auto value = fieldtext::read_real_value(text);
    if (!value) return value_refusal(field, text, "is not a finite 32-bit float");
    card.** member = *value;
  }
  return std::nullopt;
}

template <typename Card>
Refused read_fields(std::span<const Field<Card>> fields, std::size_t column,
                    std::string_view fixed_card, Card& card) {
  for (const Field<Card>& field : fields) {
    if (auto refused =
            read_field(field, fieldtext::fixed_field(fixed_card, column, field.width), card)) {
      return refused;
    }
    column += field.width;
  }
  return std::nullopt;
}

template <typename Card>
Refused read_by_layout(const CardLayout<Card>& layout, std::string_view fixed_card, Card& card) {
  if (auto refused = read_fields(layout.fields, kFirstFieldColumn, fixed_card, card)) {
    return refused;
  }
  // The normaliser writes the tail's columns only when the card line gave them.
  const std::size_t tail_column = field_column(layout, layout.fields.size());
  if (layout.tail.empty() || fixed_card.size() < tail_column) return std::nullopt;
  card.*layout.has_tail = true;
  return read_fields(layout.tail, tail_column, fixed_card, card);
}

}  // namespace

Refused read_card(std::string_view fixed_card, geometry::WireCard& card) {
  return read_by_layout(kGwLayout, fixed_card, card);
}

Refused read_card(std::string_view fixed_card, geometry::ArcCard& card) {
  return read_by_layout(kGaLayout, fixed_card, card);
}

Refused read_card(std::string_view fixed_card, geometry::HelixCard& card) {
  return read_by_layout(kGhLayout, fixed_card, card);
}

Refused read_card(std::string_view fixed_card, geometry::MoveCard& card) {
  return read_by_layout(kGmLayout, fixed_card, card);
}

Refused read_card(std::string_view fixed_card, geometry::ReflectionCard& card) {
  return read_by_layout(kGxLayout, fixed_card, card);
}

Refused read_card(std::string_view fixed_card, geometry::RotationCard& card) {
  return read_by_layout(kGrLayout, fixed_card, card);
}

}  // namespace deck

// The card reader: the texts of a card's fields, as its normaliser took them, read into the record
// its handler takes, each as its columns of the fixed card would be read (a text within its
// columns differs from the text alone only in the blanks in front, which reading passes over). A
// field whose value does not fit its record refuses the card with a reason that names the field
// and its text ("NS value 40000 does not fit a 16-bit integer", "I2 (NR) value 3E9 does not fit a
// 32-bit integer", "XW1 value 1E99 is not a finite 32-bit float"); the record is then left
// part-read.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

#include "deck/card_layouts.h"
#include "deck/field_texts.h"
#include "fieldtext/number_reading.h"
#include "geometry/refusal.h"

namespace deck {

namespace reader_detail {

geometry::Refusal value_refusal(std::string_view field_name, std::string_view meaning,
                                std::string_view text, std::string_view what);

std::int32_t digit_mask_of(std::string_view text);

template <typename Card>
geometry::Refused read_field(const Field<Card>& field, std::string_view text, Card& card) {
  if (field.kind == FieldKind::kDigitMask) {
    card.*std::get<std::int32_t Card::*>(field.target) = digit_mask_of(text);
    return std::nullopt;
  }
  if (const auto* small = std::get_if<std::int16_t Card::*>(&field.target)) {
    const auto value = fieldtext::read_integer_value<std::int16_t>(text);
    if (!value) {
      return value_refusal(field.name, field.meaning, text, "does not fit a 16-bit integer");
    }
    card.** small = *value;
  } else if (const auto* large = std::get_if<std::int32_t Card::*>(&field.target)) {
    const auto value = fieldtext::read_integer_value<std::int32_t>(text);
    if (!value) {
      return value_refusal(field.name, field.meaning, text, "does not fit a 32-bit integer");
    }
    card.** large = *value;
  } else if (const auto* real = std::get_if<float Card::*>(&field.target)) {
    const auto value = fieldtext::read_real_value(text);
    if (!value) {
      return value_refusal(field.name, field.meaning, text, "is not a finite 32-bit float");
    }
    card.** real = *value;
  }
  return std::nullopt;
}

}  // namespace reader_detail

template <typename Card>
geometry::Refused read_card(const CardLayout<Card>& layout, const FieldTexts& texts, Card& card) {
  for (std::size_t k = 0; k < texts.count; ++k) {
    if (k == layout.fields.size() && layout.has_tail != nullptr) card.*layout.has_tail = true;
    if (auto refused = reader_detail::read_field(field_at(layout, k), texts.texts[k], card)) {
      return refused;
    }
  }
  return std::nullopt;
}

}  // namespace deck

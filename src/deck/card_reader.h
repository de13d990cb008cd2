// The card reader: the texts of a card's fields, as its normaliser took them, read into the record
// its handler takes, each as its columns of the fixed card would be read (a text within its
// columns differs from the text alone only in the blanks in front, which reading passes over). A
// field whose value does not fit its record refuses the card with a reason that names the field
// and its text ("NS value 40000 does not fit a 16-bit integer", "I2 (NR) value 3E9 does not fit a
// 32-bit integer", "XW1 value 1E99 is not a finite 32-bit float"); the record is then left
// part-read.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "deck/card_layouts.h"
#include "deck/field_texts.h"
#include "deck/normalisers.h"
#include "fieldtext/blanks.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"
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

// Whether every field of the layout, its tail's included, is read as a number.
template <typename Card>
constexpr bool all_numbers(const CardLayout<Card>& layout) {
  for (const auto fields : {layout.fields, layout.tail}) {
    for (const Field<Card>& field : fields) {
      if (field.kind != FieldKind::kInteger && field.kind != FieldKind::kReal) return false;
    }
  }
  return true;
}

namespace reader_detail {

// Takes `fields` off the card from `p` on as the normaliser does and reads each as read_field
// does, while each is a plain number (number_reading.h) that fits its columns and its record;
// false at the first that is not.
template <typename Card>
bool take_plain_fields(std::span<const Field<Card>> fields, const char*& p, const char* end,
                       WideFields wide_fields, FieldTexts& texts, Card& card) {
  for (const Field<Card>& field : fields) {
    p = fieldtext::after_blanks(p, end);
    const char* const first = p;
    std::string_view& text = texts.texts[texts.count];
    if (const auto* small = std::get_if<std::int16_t Card::*>(&field.target)) {
      std::int16_t value = 0;
      if (p != end && (p = fieldtext::read_plain_integer(p, end, value)) == nullptr) return false;
      card.** small = value;
    } else if (const auto* large = std::get_if<std::int32_t Card::*>(&field.target)) {
      std::int32_t value = 0;
      if (p != end && (p = fieldtext::read_plain_integer(p, end, value)) == nullptr) return false;
      card.** large = value;
    } else if (const auto* real = std::get_if<float Card::*>(&field.target)) {
      float value = 0.0F;
      if (p != end && (p = fieldtext::read_plain_real(p, end, value)) == nullptr) return false;
      if (!std::isfinite(value)) return false;
      card.** real = value;
    } else {
      return false;
    }
    text = std::string_view(first, static_cast<std::size_t>(p - first));
    if (text.size() > field.width) {
      // A wide number, written shorter; the value it reads back to is the one read.
      if (wide_fields != WideFields::kShorten || field.kind != FieldKind::kReal) return false;
      fieldtext::FieldText& shorter = texts.shortened[texts.count];
      shorter = fieldtext::shortest_real_text(card.*std::get<float Card::*>(field.target));
      if (shorter.size > field.width) return false;
      text = shorter.view();
    }
    ++texts.count;
  }
  return true;
}

}  // namespace reader_detail

// The common card of numbers in one pass: when every field of the card line is a plain number
// (number_reading.h) that fits its columns (or, shortened, fits them) and its record, the texts
// are those take_field_texts takes, the record is the one read_card reads from them, no field has
// anything to note (card_notes.h), and true; `whole_line` then says whether the line holds
// nothing beside its name, the blanks and those numbers. False for any other card, which the
// general reading then takes from the start.
template <typename Card>
bool read_plain_card(const CardLayout<Card>& layout, std::string_view card_line,
                     WideFields wide_fields, FieldTexts& texts, Card& card, bool& whole_line) {
  texts.count = 0;
  texts.has_tail = false;
  if (card_line.size() < 2) return false;
  const char* p = card_line.data() + 2;
  const char* const end = card_line.data() + card_line.size();
  if (!reader_detail::take_plain_fields(layout.fields, p, end, wide_fields, texts, card)) {
    return false;
  }
  p = fieldtext::after_blanks(p, end);
  if (!layout.tail.empty() && p != end) {
    texts.has_tail = true;
    card.*layout.has_tail = true;
    if (!reader_detail::take_plain_fields(layout.tail, p, end, wide_fields, texts, card)) {
      return false;
    }
    p = fieldtext::after_blanks(p, end);
  }
  whole_line = p == end;
  return true;
}

}  // namespace deck

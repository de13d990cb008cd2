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
#include <utility>
#include <variant>

#include "deck/card_layouts.h"
#include "deck/field_texts.h"
#include "deck/normalisers.h"
#include "fieldtext/blanks.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"
#include "fieldtext/quick_number.h"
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

// Field `K` of the layout's fields, or of its tail.
template <const auto& Layout, bool Tail, std::size_t K>
constexpr const auto& plain_field() {
  if constexpr (Tail) {
    return Layout.tail[K];
  } else {
    return Layout.fields[K];
  }
}

// Takes field `K` off the card from `p` on as the normaliser does and reads it as read_field
// does, when it is a plain number (number_reading.h) that fits its columns and its record; false
// when it is not. Each field's kind and member are known here when compiling.
template <const auto& Layout, bool Tail, std::size_t K, typename Card>
[[gnu::always_inline]] inline bool take_plain_field(const char*& p, const char* end,
                                                    WideFields wide_fields, FieldTexts& texts,
                                                    Card& card) {
  constexpr const auto& kField = plain_field<Layout, Tail, K>();
  constexpr std::size_t kIndex = Tail ? Layout.fields.size() + K : K;
  p = fieldtext::after_blanks(p, end);
  const char* const first = p;
  if constexpr (std::holds_alternative<std::int16_t Card::*>(kField.target)) {
    std::int16_t value = 0;
    if (p != end && (p = fieldtext::quick_detail::read_plain_whole(p, end, value)) == nullptr)
      return false;
    card.*std::get<std::int16_t Card::*>(kField.target) = value;
  } else if constexpr (std::holds_alternative<std::int32_t Card::*>(kField.target)) {
    std::int32_t value = 0;
    if (p != end && (p = fieldtext::quick_detail::read_plain_whole(p, end, value)) == nullptr)
      return false;
    card.*std::get<std::int32_t Card::*>(kField.target) = value;
  } else {
    static_assert(std::holds_alternative<float Card::*>(kField.target));
    float value = 0.0F;
    if (p != end && (p = fieldtext::read_plain_real_inline(p, end, value)) == nullptr) return false;
    if (!std::isfinite(value)) return false;
    card.*std::get<float Card::*>(kField.target) = value;
  }
  const auto length = static_cast<std::size_t>(p - first);
  texts.texts[kIndex] = std::string_view(first, length);
  if (length > kField.width) {
    // A wide number, written shorter; the value it reads back to is the one read.
    if constexpr (kField.kind == FieldKind::kReal) {
      if (wide_fields != WideFields::kShorten) return false;
      fieldtext::FieldText& shorter = texts.shortened[kIndex];
      const float value = card.*std::get<float Card::*>(kField.target);
      if (!fieldtext::shortest_text_of_field(texts.texts[kIndex], value, shorter)) {
        shorter = fieldtext::shortest_real_text(value);
      }
      if (shorter.size > kField.width) return false;
      texts.texts[kIndex] = shorter.view();
    } else {
      return false;
    }
  }
  return true;
}

template <const auto& Layout, bool Tail, typename Card, std::size_t... K>
[[gnu::always_inline]] inline bool take_plain_fields(std::index_sequence<K...> /*fields*/,
                                                     const char*& p, const char* end,
                                                     WideFields wide_fields, FieldTexts& texts,
                                                     Card& card) {
  return (take_plain_field<Layout, Tail, K>(p, end, wide_fields, texts, card) && ...);
}

}  // namespace reader_detail

// The common card of numbers in one pass: when every field of the card line is a plain number
// (number_reading.h) that fits its columns (or, shortened, fits them) and its record, the texts
// are those take_field_texts takes, the record is the one read_card reads from them, no field has
// anything to note (card_notes.h), and true; `whole_line` then says whether the line holds
// nothing beside its name, the blanks and those numbers. False for any other card, which the
// general reading then takes from the start.
template <const auto& Layout, typename Card>
bool read_plain_card(std::string_view card_line, WideFields wide_fields, FieldTexts& texts,
                     Card& card, bool& whole_line) {
  static_assert(all_numbers(Layout));
  constexpr std::size_t kFields = Layout.fields.size();
  texts.count = 0;
  texts.has_tail = false;
  if (card_line.size() < 2) return false;
  const char* p = card_line.data() + 2;
  const char* const end = card_line.data() + card_line.size();
  if (!reader_detail::take_plain_fields<Layout, false>(std::make_index_sequence<kFields>(), p, end,
                                                       wide_fields, texts, card)) {
    return false;
  }
  texts.count = kFields;
  p = fieldtext::after_blanks(p, end);
  if constexpr (!Layout.tail.empty()) {
    if (p != end) {
      texts.has_tail = true;
      card.*Layout.has_tail = true;
      if (!reader_detail::take_plain_fields<Layout, true>(
              std::make_index_sequence<Layout.tail.size()>(), p, end, wide_fields, texts, card)) {
        return false;
      }
      texts.count += Layout.tail.size();
      p = fieldtext::after_blanks(p, end);
    }
  }
  whole_line = p == end;
  return true;
}

}  // namespace deck

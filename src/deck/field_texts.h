// The texts of a card line's fields as its normaliser takes them off the line: one per field of
// the card's layout, and one per field of its tail when the line holds text after the main
// fields. Each is the field splitter's field, or, where wide fields are shortened, the shortest
// text of a wide number. The card reader reads a record from them exactly as from the columns of
// the fixed card the normaliser writes with them, so that a card can be read without one.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "fieldtext/number_text.h"

namespace deck {

struct FieldTexts {
  static constexpr std::size_t kMostFields = 12;      // GM's nine and its tail of three
  std::array<std::string_view, kMostFields> texts{};  // views of the card line or of `shortened`
  std::size_t count = 0;
  bool has_tail = false;
  std::array<fieldtext::FieldText, kMostFields> shortened{};
};

}  // namespace deck

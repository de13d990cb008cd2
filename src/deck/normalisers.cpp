#include "deck/normalisers.h"

#include <array>
#include <charconv>

#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace deck::normaliser_detail {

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

void append_right_aligned(std::span<const std::size_t> widths, const std::string_view* texts,
                          std::string& fixed_card) {
  std::size_t total = 0;
  for (const std::size_t width : widths) total += width;
  std::size_t end = fixed_card.size();
  fixed_card.resize(end + total, ' ');  // the padding; no allocation once the string has grown
  for (const std::size_t width : widths) {
    const std::string_view text = *texts++;
    end += width;
    text.copy(fixed_card.data() + end - text.size(), text.size());
  }
}

}  // namespace deck::normaliser_detail

#include "geometry/gr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"
#include "geometry/card_fields.h"
#include "geometry/gm.h"

namespace geometry {

namespace {

constexpr int kSignificantDigits = 7;

// 360 / nr rounded to five decimals: the nearest whole number of hundred-thousandths (with the
// 32-bit 0.501 for the half), times the 32-bit 0.00001, stored as a 32-bit value.
float rotation_angle(std::int32_t nr) {
  const double steps = std::floor(36000000.0 / nr + static_cast<double>(0.501F));
  return static_cast<float>(steps * static_cast<double>(0.00001F));
}

void append_right_aligned(std::string& card, std::string_view text, std::size_t width) {
  if (text.size() < width) card.append(width - text.size(), ' ');
  card.append(text);
}

}  // namespace

CardOutcome handle_gr(std::string_view fixed_card, BuildContext& context) {
  CardOutcome outcome;
  std::int32_t nr = 0;
  if (!read_i2_32(fixed_card, "NR", nr, outcome.error)) return outcome;
  if (nr == 0) {
    outcome.error = "NR is 0: the angle between the copies, 360 / NR, has no value";
    return outcome;
  }
  // The card written below selects as F7 "1." does. A card whose copies cannot fit is refused
  // here, as the GM card would refuse them: an NR - 1 of five digits or more runs into the tag
  // increment of the written card, whose normaliser would stop at that first.
  const std::int64_t copies_each = std::int64_t{nr} - 1;
  constexpr std::array kWrittenF7{1.0F};
  const std::int64_t selected =
      selected_count(gm_selection(kWrittenF7, context.table), context.table);
  if (copies_each > 0 && !has_room(context.table, selected * copies_each, outcome.error)) {
    return outcome;
  }

  std::array<char, 16> copies{};
  const char* const copies_end =
      std::to_chars(copies.data(), copies.data() + copies.size(), copies_each).ptr;

  // The tag increment goes along as its three columns stand, blanks included.
  const std::string_view increment = fieldtext::fixed_field(fixed_card, kI1Column, kI1Width);
  std::string& card = outcome.redispatch;
  card = "GM";
  card.append(increment).append(kI1Width - increment.size(), ' ');
  append_right_aligned(
      card, std::string_view(copies.data(), static_cast<std::size_t>(copies_end - copies.data())),
      kI2Width);
  card.append("        0.        0.");
  // The angle with at most seven significant digits, in plain decimal notation.
  append_right_aligned(card, fieldtext::plain_decimal_text(rotation_angle(nr), kSignificantDigits),
                       kRealWidth);
  card.append("        0.        0.        0.        1.");
  return outcome;
}

}  // namespace geometry

#include "geometry/gr.h"

#include <array>
#include <cmath>

#include "geometry/gm.h"

namespace geometry {

namespace {

// 360 / nr rounded to five decimals: the nearest whole number of hundred-thousandths (with the
// 32-bit 0.501 for the half), times the 32-bit 0.00001, stored as a 32-bit value.
float rotation_angle(std::int32_t nr) {
  const double steps = std::floor(36000000.0 / nr + static_cast<double>(0.501F));
  return static_cast<float>(steps * static_cast<double>(0.00001F));
}

}  // namespace

Refused handle_gr(const RotationCard& card, const BuildContext& context, Rotation& rotation) {
  if (card.nr == 0) {
    return refusal("I2 (NR) is 0: the angle between the copies, 360 / NR, has no value");
  }
  // The GM card written for GR selects as F7 "1." does. A card whose copies cannot fit is
  // refused here, as the GM card would refuse them: an NR - 1 of five digits or more runs into
  // the tag increment of the written card, whose normaliser would stop at that first.
  const std::int64_t copies = std::int64_t{card.nr} - 1;
  constexpr std::array kWrittenF7{1.0F};
  const std::int64_t selected =
      selected_count(gm_selection(kWrittenF7, context.table), context.table);
  if (copies > 0) {
    if (auto refused = check_room(context.table, selected * copies)) return refused;
  }
  rotation = {copies, rotation_angle(card.nr)};
  return std::nullopt;
}

}  // namespace geometry

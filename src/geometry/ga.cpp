#include "geometry/ga.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "geometry/card_fields.h"

namespace geometry {

namespace {

constexpr std::array<std::string_view, 4> kRealFieldNames{"RADA", "ANG1", "ANG2", "RAD"};

}  // namespace

CardOutcome handle_ga(std::string_view fixed_card, BuildContext& context) {
  CardOutcome outcome;
  WireCardFields<kRealFieldNames.size()> card;
  if (!read_wire_card(fixed_card, kRealFieldNames, card, outcome.error)) return outcome;
  if (card.ns == 0) {
    outcome.error = "NS is 0: an arc needs at least one chord";
    return outcome;
  }
  const int chords = card.ns >= 1 ? card.ns : 1;
  WireTable& table = context.table;
  if (!has_room(table, chords, outcome.error)) return outcome;

  const double rada = card.reals[0];
  const double ang1 = card.reals[1];
  const double ang2 = card.reals[2];
  // The angles and the angle step are 32-bit working values, held in double for what follows.
  const double a1 = static_cast<float>(ang1 * context.deg_to_rad);
  const double a2 = static_cast<float>(ang2 * context.deg_to_rad);
  const double d = static_cast<float>((a2 - a1) / card.ns);

  const int first = table.wire_count + 1;
  for (int k = 1; k <= chords; ++k) {
    const auto slot = static_cast<std::size_t>(first + k - 1);
    Wire chord{card.itg, 1, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, card.reals[3]};
    double t = 0.0;  // the angle of the chord's second end
    if (k == 1) {
      chord.x1 = static_cast<float>(rada * std::cos(a1));
      chord.z1 = static_cast<float>(rada * std::sin(a1));
      t = a1 + d;
    } else {
      // The start is the previous end as stored, so the chords meet exactly.
      chord.x1 = table.wires[slot - 1].x2;
      chord.z1 = table.wires[slot - 1].z2;
      t = static_cast<float>(k * d + a1);
    }
    chord.x2 = static_cast<float>(rada * std::cos(t));
    chord.z2 = static_cast<float>(rada * std::sin(t));
    table.wires[slot] = chord;
  }
  take_new_entries(table, first + chords - 1, context.next_structure_flag);
  return outcome;
}

}  // namespace geometry

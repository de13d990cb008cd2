#include "geometry/ga.h"

#include <cmath>
#include <cstddef>

#include "geometry/degrees.h"

namespace geometry {

Refused handle_ga(const ArcCard& card, BuildContext& context) {
  if (card.ns == 0) return refusal("NS is 0: an arc needs at least one chord");
  const int chords = card.ns >= 1 ? card.ns : 1;
  WireTable& table = context.table;
  if (auto refused = check_room(table, chords)) return refused;

  const double rada = card.rada;
  const double ang1 = card.ang1;
  const double ang2 = card.ang2;
  // The angles and the angle step are 32-bit working values, held in double for what follows.
  const double a1 = static_cast<float>(ang1 * kDegToRad);
  const double a2 = static_cast<float>(ang2 * kDegToRad);
  const double d = static_cast<float>((a2 - a1) / card.ns);

  const int first = table.wire_count + 1;
  for (int k = 1; k <= chords; ++k) {
    const auto slot = static_cast<std::size_t>(first + k - 1);
    Wire chord{card.itg, 1, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, card.rad};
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
  return std::nullopt;
}

}  // namespace geometry

#include "geometry/gw.h"

#include <cstddef>

namespace geometry {

Refused handle_gw(const WireCard& card, BuildContext& context) {
  WireTable& table = context.table;
  if (auto refused = check_room(table, 1)) return refused;
  table.wires[static_cast<std::size_t>(table.wire_count) + 1] = {
      card.itg, card.ns, card.xw1, card.yw1, card.zw1, card.xw2, card.yw2, card.zw2, card.rad};
  take_new_entries(table, table.wire_count + 1, context.next_structure_flag);
  return std::nullopt;
}

}  // namespace geometry

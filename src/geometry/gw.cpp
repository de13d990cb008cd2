#include "geometry/gw.h"

#include <array>
#include <cstddef>

#include "geometry/card_fields.h"

namespace geometry {

namespace {

constexpr std::array<std::string_view, 7> kRealFieldNames{"XW1", "YW1", "ZW1", "XW2",
                                                          "YW2", "ZW2", "RAD"};

}  // namespace

CardOutcome handle_gw(std::string_view fixed_card, BuildContext& context) {
  CardOutcome outcome;
  WireCardFields<kRealFieldNames.size()> card;
  if (!read_wire_card(fixed_card, kRealFieldNames, card, outcome.error)) return outcome;
  const auto& [x1, y1, z1, x2, y2, z2, rad] = card.reals;
  const Wire wire{card.itg, card.ns, x1, y1, z1, x2, y2, z2, rad};

  WireTable& table = context.table;
  if (!has_room(table, 1, outcome.error)) return outcome;
  table.wires[static_cast<std::size_t>(table.wire_count) + 1] = wire;
  take_new_entries(table, table.wire_count + 1, context.next_structure_flag);
  return outcome;
}

}  // namespace geometry

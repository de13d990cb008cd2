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
  Wire wire;
  std::array<float, kRealFieldNames.size()> reals{};
  if (!read_i1(fixed_card, "ITG", wire.tag, outcome.error) ||
      !read_i2(fixed_card, "NS", wire.segs, outcome.error) ||
      !read_real_fields(fixed_card, 1, kRealFieldNames, reals, outcome.error)) {
    return outcome;
  }
  wire.x1 = reals[0];
  wire.y1 = reals[1];
  wire.z1 = reals[2];
  wire.x2 = reals[3];
  wire.y2 = reals[4];
  wire.z2 = reals[5];
  wire.rad = reals[6];

  WireTable& table = context.table;
  if (!has_room(table, 1, outcome.error)) return outcome;
  table.wires[static_cast<std::size_t>(table.wire_count) + 1] = wire;
  take_new_entries(table, table.wire_count + 1, context.next_structure_flag);
  return outcome;
}

}  // namespace geometry

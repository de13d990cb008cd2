#include "geometry/gw.h"

#include <array>
#include <cstddef>

#include "deck/number_reading.h"

namespace geometry {

namespace {

constexpr std::array<std::string_view, 7> kRealFieldNames{"XW1", "YW1", "ZW1", "XW2",
                                                          "YW2", "ZW2", "RAD"};
constexpr std::size_t kFirstRealColumn = 11;
constexpr std::size_t kRealWidth = 10;

}  // namespace

CardOutcome handle_gw(std::string_view fixed_card, BuildContext& context) {
  CardOutcome outcome;
  Wire wire;
  if (!deck::read_integer_field(fixed_card, 3, 3, "ITG", wire.tag, outcome.error) ||
      !deck::read_integer_field(fixed_card, 6, 5, "NS", wire.segs, outcome.error)) {
    return outcome;
  }
  std::array<float, kRealFieldNames.size()> reals{};
  for (std::size_t k = 0; k < reals.size(); ++k) {
    if (!deck::read_real_field(fixed_card, kFirstRealColumn + k * kRealWidth, kRealWidth,
                               kRealFieldNames[k], reals[k], outcome.error)) {
      return outcome;
    }
  }
  wire.x1 = reals[0];
  wire.y1 = reals[1];
  wire.z1 = reals[2];
  wire.x2 = reals[3];
  wire.y2 = reals[4];
  wire.z2 = reals[5];
  wire.rad = reals[6];

  WireTable& table = context.table;
  if (table.wire_count >= kTableCapacity) {
    outcome.error = table_full_reason();
    return outcome;
  }
  ++table.wire_count;
  table.wires[static_cast<std::size_t>(table.wire_count)] = wire;
  extent_update(table, table.wire_count, context.next_structure_flag);
  return outcome;
}

}  // namespace geometry

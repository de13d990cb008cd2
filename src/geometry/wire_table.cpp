#include "geometry/wire_table.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace geometry {

void extent_update(WireTable& table, int index, bool next_structure_flag) {
  if (next_structure_flag) return;
  if (index < 1 || index > kTableCapacity) return;
  const Wire& wire = table.wires[static_cast<std::size_t>(index)];
  const auto squared = [](float x, float y, float z) {
    const double dx = x;
    const double dy = y;
    const double dz = z;
    return static_cast<float>(dx * dx + dy * dy + dz * dz);
  };
  // Only one end counts: the second is looked at only when the first lies at the origin.
  float r = squared(wire.x1, wire.y1, wire.z1);
  if (r == 0.0F) r = squared(wire.x2, wire.y2, wire.z2);
  if (r > table.extent) table.extent = r;
}

std::string table_full_reason() {
  return "the wire table is full (" + std::to_string(kTableCapacity) + " wires)";
}

Refused check_room(const WireTable& table, std::int64_t more) {
  return check_room_for(table.wire_count, more);
}

Refused check_room_for(std::int64_t count, std::int64_t more) {
  const std::int64_t needed = count + more;
  if (needed <= kTableCapacity) return std::nullopt;
  return refusal(more == 1 ? table_full_reason()
                           : "the card would make " + std::to_string(needed) +
                                 " wires, more than the wire table holds (" +
                                 std::to_string(kTableCapacity) + ")");
}

void take_new_entries(WireTable& table, int new_count, bool next_structure_flag) {
  const int first = table.wire_count + 1;
  table.wire_count = static_cast<std::int16_t>(new_count);
  for (int i = first; i <= new_count; ++i) extent_update(table, i, next_structure_flag);
}

bool has_finite_ends(const Wire& wire) {
  for (const float value : {wire.x1, wire.y1, wire.z1, wire.x2, wire.y2, wire.z2}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

std::string not_finite_reason() {
  return "the card gives a wire end a coordinate that is infinite or not a number";
}

Refused copied_tag(std::int16_t source, std::int64_t increment, std::int16_t& tag) {
  if (source <= 0) {
    tag = source;
    return std::nullopt;
  }
  const std::int64_t raised = source + increment;
  if (raised < std::numeric_limits<std::int16_t>::min()) {
    return refusal("a copy of tag " + std::to_string(source) + " would get the tag " +
                   std::to_string(raised) + ", below -32768");
  }
  tag = static_cast<std::int16_t>(raised > kHighestCopiedTag ? kHighestCopiedTag : raised);
  return std::nullopt;
}

}  // namespace geometry

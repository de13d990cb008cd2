#include "geometry/wire_table.h"

#include <cstddef>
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

}  // namespace geometry

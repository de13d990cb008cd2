// The wire table: the current structure as straight wire pieces, slots 1..wire_count of a table
// reserved once for 12000 entries (slot 0 is never used), and the extent, the largest squared
// distance of a recorded end point from the origin while the first structure is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geometry {

inline constexpr int kTableCapacity = 12000;

struct Wire {
  std::int16_t tag = 0;
  std::int16_t segs = 0;
  float x1 = 0.0F;
  float y1 = 0.0F;
  float z1 = 0.0F;
  float x2 = 0.0F;
  float y2 = 0.0F;
  float z2 = 0.0F;
  float rad = 0.0F;
};

struct WireTable {
  WireTable() : wires(kTableCapacity + 1) {}

  std::vector<Wire> wires;  // slots 0..12000
  std::int16_t wire_count = 0;
  float extent = 0.0F;
};

// Records the entry's distance in the extent, unless the next-structure flag is set: the first
// end counts, and the second only when the first lies exactly at the origin.
void extent_update(WireTable& table, int index, bool next_structure_flag);

// The reason every handler gives when a card would need a slot past the table capacity.
std::string table_full_reason();

}  // namespace geometry

// What a card handler works on: the wire table, and the next-structure flag, which says whether
// the table's extent still records the ends of new entries.
#pragma once

#include "geometry/wire_table.h"

namespace geometry {

struct Nec2Structure;

struct BuildContext {
  WireTable& table;
  // Set once a structure has ended at an NX card: from then on the extent stays as the first
  // structure left it.
  bool next_structure_flag = false;
  // Where a deck read as NEC-2 engines read it keeps its segments and patches (none: they are
  // built, turned into the wire table and dropped).
  Nec2Structure* nec2 = nullptr;
};

}  // namespace geometry

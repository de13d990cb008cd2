// What a card handler works on: the wire table and the program-wide values it reads.
#pragma once

#include <string>
#include <string_view>

#include "geometry/wire_table.h"

namespace geometry {

struct Nec2Structure;

struct BuildContext {
  WireTable& table;
  bool next_structure_flag = false;
  double deg_to_rad = 0.0;  // the degrees-to-radians factor
  // Where a deck read as NEC-2 engines read it keeps its segments and patches (none: they are
  // built, turned into the wire table and dropped).
  Nec2Structure* nec2 = nullptr;
};

// What a handler says of its card: nothing (done), a reason it refuses the card, or (GR) the
// text of a card to be dispatched again in its place.
struct CardOutcome {
  std::string error;
  std::string redispatch;
};

using CardHandler = CardOutcome (*)(std::string_view fixed_card, BuildContext& context);

}  // namespace geometry

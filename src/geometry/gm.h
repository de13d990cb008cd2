// The GM handler: turns and shifts the entries a card selects. With NRPT 0 the selected entries
// are moved in place; with NRPT of 1 or more they stay as they are and NRPT copies of them are
// appended, copy c turned by c times the card's angles (about X, then Y, then Z, each
// right-handed) and shifted by c times its shifts, with tags raised by c times ITGI (held at 999;
// tags of 0 and below are kept). Every copy is made from its source entry, never from an earlier
// copy, and goes to the next free slot, copy number by copy number and each in index order.
//
// An entry is selected when its index lies in the wire range and its tag in the tag range of the
// card (see gm_selection); tags of 0 and below are never selected. A card whose copies would not
// fit the table, whose copies or moves would give a coordinate that is not finite, or whose copy
// would get a tag below the 16-bit range is refused and leaves the table as it was.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

// The ranges a GM card selects from the N entries it meets. They are worked out without a 16-bit
// limit, so a first tag of 1E9 selects nothing rather than wrapping.
struct GmSelection {
  std::int64_t first_tag = 1;
  std::int64_t last_tag = 0;
  std::int64_t first_wire = 1;
  std::int64_t last_wire = 0;
};

// F7 alone (an 80-character card): the first tag is its integer part, the last tag its first
// three decimals (none: no upper limit), every entry's index in range. F7 to F10 (a
// 110-character card): F8 and F10 give the index range and F9 the last tag instead.
GmSelection gm_selection(std::span<const float> f7_to_f10, const WireTable& table);

// How many of the table's entries the selection takes: the copies each repeat makes.
std::int64_t selected_count(const GmSelection& selection, const WireTable& table);

Refused handle_gm(const MoveCard& card, BuildContext& context);

}  // namespace geometry

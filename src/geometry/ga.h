// The GA handler: an arc of radius RADA about the origin in the X-Z plane, from ANG1 to ANG2
// degrees (measured from +X toward +Z), cut into NS chords of equal angle, each appended as an
// entry of one segment with the card's tag and radius. Each chord starts exactly where the one
// before it ends; a negative NS gives the first chord only. NS 0 or a full table refuses the card
// and leaves the table as it was.
#pragma once

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

Refused handle_ga(const ArcCard& card, BuildContext& context);

}  // namespace geometry

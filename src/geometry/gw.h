// The GW handler: one straight wire per card, appended to the wire table as the card gives it,
// with its extent update. A full table refuses the card and leaves the table as it was.
#pragma once

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

Refused handle_gw(const WireCard& card, BuildContext& context);

}  // namespace geometry

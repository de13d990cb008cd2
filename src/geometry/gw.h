// The GW handler: one straight wire per card, read from the fixed card's columns (ITG 3-5, NS
// 6-10, then XW1, YW1, ZW1, XW2, YW2, ZW2, RAD in ten-column fields from column 11) and appended
// to the wire table as it stands, with its extent update. A field that does not fit its type, or
// a full table, refuses the card and leaves the table as it was.
#pragma once

#include <string_view>

#include "geometry/build_context.h"

namespace geometry {

CardOutcome handle_gw(std::string_view fixed_card, BuildContext& context);

}  // namespace geometry

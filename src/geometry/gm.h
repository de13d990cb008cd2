// The GM handler (moves and copies), reached through the card table. Not built yet: for now it
// accepts the card and changes nothing (see handlers_not_built.cpp).
#pragma once

#include <string_view>

#include "geometry/build_context.h"

namespace geometry {

CardOutcome handle_gm(std::string_view fixed_card, BuildContext& context);

}  // namespace geometry

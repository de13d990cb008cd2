// The GR handler (rotational symmetry), reached through the card table. Not built yet: for now it
// accepts the card and changes nothing (see handlers_not_built.cpp).
#pragma once

#include <string_view>

#include "geometry/build_context.h"

namespace geometry {

CardOutcome handle_gr(std::string_view fixed_card, BuildContext& context);

}  // namespace geometry

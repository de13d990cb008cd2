// The GH handler: a helix along the Z axis, or a flat spiral when its length HL is (nearly) 0,
// whose cross-section is an ellipse with semi-axes going linearly from A1, B1 to A2, B2. It is
// cut into NS straight pieces, each appended as an entry of one segment with the card's tag and
// radius; the first starts at (A1, 0, 0) and each later one where the one before it ends. A
// negative NS gives the first piece only.
//
// Cards that would divide by zero (NS 0, S 0, a spiral of no radial span, a semi-axis that works
// out to 0) or give a coordinate that is not finite, and cards that do not fit the table, are
// refused and leave the table as it was.
#pragma once

#include <bit>
#include <cstdint>

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

// |HL| above this makes a helix, else a spiral: the 32-bit float nearest 1e-10.
inline constexpr float kHelixThreshold = std::bit_cast<float>(std::uint32_t{0x2EDBE6FF});
static_assert(kHelixThreshold == 1e-10F);

Refused handle_gh(const HelixCard& card, BuildContext& context);

}  // namespace geometry

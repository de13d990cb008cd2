// The GR handler: NR copies of the structure around the Z axis, the existing one included. It
// copies nothing itself: the card is written as a GM card (by the deck layer, which holds the
// card's text) that goes through the GM normaliser to the GM handler. That card makes NR - 1
// copies turned by 360/NR, 2 x 360/NR, ... degrees, of every entry whose tag is 1 or more, with
// tags raised by I1 times the copy number; an NR of 1 or below turns the entries in place.
//
// The angle is 360/NR to five decimals as a 32-bit value. NR 0, which has no angle, is refused,
// and so is a card whose copies would not fit the table.
#pragma once

#include <cstdint>

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

// What the GM card written for a GR card asks for: NRPT copies turned by ROZ degrees each.
struct Rotation {
  std::int64_t copies = 0;  // NR - 1
  float angle = 0.0F;
};

// The rotation the card asks for, or its refusal.
Refused handle_gr(const RotationCard& card, const BuildContext& context, Rotation& rotation);

}  // namespace geometry

// The GX handler: mirrors the structure in up to three coordinate planes. I2's digits, read as
// the digit mask (the card's planes), say which: the bit of value 1 the X-Y plane (Z negated), 2
// the X-Z plane (Y negated), 4 the Y-Z plane (X negated); higher bits are not looked at. The
// mirrorings come in the order Z, Y, X; each appends a mirrored copy of every entry present at that
// moment, copies of earlier mirrorings of the card included, in the index order of their sources.
// The tag step starts at I1 and doubles after each mirroring; a copy's tag is its source's plus the
// tag step (held at 999; tags of 0 and below are kept). Mirrored copies make no extent update,
// since a mirroring changes no distance from the origin.
//
// A card whose copies would not fit the table, or whose copy would get a tag below the 16-bit
// range, is refused and leaves the table as it was.
#pragma once

#include "geometry/build_context.h"
#include "geometry/cards.h"
#include "geometry/refusal.h"

namespace geometry {

Refused handle_gx(const ReflectionCard& card, BuildContext& context);

}  // namespace geometry

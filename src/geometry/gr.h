// The GR handler: NR copies of the structure around the Z axis, the existing one included. It
// copies nothing itself: it writes the synthesised GM card and hands it back to the dispatch,
// which passes it through the GM normaliser to the GM handler. That card makes NR - 1 copies
// turned by 360/NR, 2 x 360/NR, ... degrees, of every entry whose tag is 1 or more, with tags
// raised by I1 times the copy number; an NR of 1 or below turns the entries in place.
//
// The synthesised card: "GM", columns 3-5 of the GR card unchanged, NR - 1 right-aligned in five
// columns, ROX and ROY "0.", the angle right-aligned in ten columns, then XS, YS, ZS "0." and F7
// "1.". The angle is 360/NR to five decimals as a 32-bit value, written with at most seven
// significant digits and as short as it goes ("90", "51.42857", ".36"). NR 0, which has no
// angle, is refused, and so is a card whose copies would not fit the table.
#pragma once

#include <string_view>

#include "geometry/build_context.h"

namespace geometry {

CardOutcome handle_gr(std::string_view fixed_card, BuildContext& context);

}  // namespace geometry

// GR is a GM card in text: the card it is written as goes through the GM normaliser to the GM
// handler, so that everything said about the written card (an over-length field included) is
// what GM says of it.
//
// The written card: "GM", GR's I1 columns unchanged, NR - 1 right-aligned in NRPT's columns, ROX
// and ROY "0.", the angle right-aligned in ROZ's, then XS, YS, ZS "0." and F7 "1.". The angle is
// written with at most seven significant digits and as short as it goes ("90", "51.42857",
// ".36").
#pragma once

#include <string>
#include <string_view>

#include "geometry/gr.h"

namespace deck {

void write_gm_card_for_gr(std::string_view gr_fixed_card, const geometry::Rotation& rotation,
                          std::string& gm_card);

}  // namespace deck

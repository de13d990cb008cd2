// The geometry cards as NEC-2 engines build them, each taking its typed card (I1, I2 and the
// real fields F1..F7 as 64-bit values) and, for the cards that need one, the continuation card
// that follows it (GC after a GW of radius 0, SC after SP of shape 1 to 3 and after SM). A card
// is refused with its reason; the reader then stops, so what a refused card leaves is never used.
//
// Where these differ from the system's own handlers they follow the engines: values and
// arithmetic in double, tags of any value (0 included) moved and copied, copies made from the
// copy before them, no tag held at 999, GS scaling everything built so far, GM's F7 the tag of
// the first segment moved (0: the first segment) with every segment after it moved too.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/nec2_structure.h"
#include "geometry/refusal.h"

namespace geometry {

struct Nec2Card {
  std::int32_t i1 = 0;
  std::int32_t i2 = 0;
  std::array<double, 7> f{};
};

// Each builder gives nothing when it has built its card, else the refusal; a refusal that names
// a card (GC, SC) puts the fault in the continuation card rather than the card itself.

// Wires: GW (a straight wire of NS segments; RAD 0 takes the taper of the GC card that follows),
// GA (an arc about the origin in the X-Z plane) and GH (a helix along Z; HL below 0 winds it
// left-handed).
Refused build_nec2_gw(const Nec2Card& card, const Nec2Card* gc, Nec2Structure& structure);
Refused build_nec2_ga(const Nec2Card& card, Nec2Structure& structure);
Refused build_nec2_gh(const Nec2Card& card, Nec2Structure& structure);

// Moves and copies: GM (turned about X, Y, Z, then shifted; NRPT copies, each of the one before,
// tags raised by ITGI), GR (NR - 1 copies turned about Z), GX (mirrored in the planes I2's digits
// name, Z first, then Y, then X) and GS (every coordinate times F1, patch areas times F1 squared).
Refused build_nec2_gm(const Nec2Card& card, Nec2Structure& structure);
Refused build_nec2_gr(const Nec2Card& card, Nec2Structure& structure);
Refused build_nec2_gx(const Nec2Card& card, Nec2Structure& structure);
Refused build_nec2_gs(const Nec2Card& card, Nec2Structure& structure);

// Patches: SP (one patch: I2 0 by its centre, normal angles and area, 1 a rectangle, 2 a
// triangle, 3 a quadrilateral by its corners, the SC card giving the third and fourth) and SM
// (NX by NY rectangular patches over the parallelogram of three corners, the third on SC).
Refused build_nec2_sp(const Nec2Card& card, const Nec2Card* sc, Nec2Structure& structure);
Refused build_nec2_sm(const Nec2Card& card, const Nec2Card* sc, Nec2Structure& structure);

// GE: the end of the geometry, as the engines finish it before they number the segments. With a
// ground plane (I1 above 0) an end within a thousandth of its segment's length of Z = 0 is put on
// it, and a segment below it or lying in it is refused. Segment ends that meet within a
// thousandth of a segment's length are moved to their mean, and a patch on which a segment ends is
// cut into four. A segment of length 0 (or below 1E-20) or of radius 0 or below is refused.
Refused build_nec2_ge(const Nec2Card& card, Nec2Structure& structure);

// GE for a structure wanted for its wire table alone (a wire listing): the same refusals and the
// same wire table, with every wire's first and last end where build_nec2_ge puts it. Where the
// junctions can be shown to move none of those ends, they are left unmet (junctions_met false),
// which spares the search for every segment's joined ends; else the structure is built whole.
Refused build_nec2_ge_for_wire_table(const Nec2Card& card, Nec2Structure& structure);

// Whether the card takes a continuation card: a GW of radius 0 its GC card, an SP of shape 1 to 3
// and an SM of at least one patch each way their SC card. A card that is refused for its own
// fields takes none.
bool nec2_gw_takes_gc(const Nec2Card& card);
bool nec2_sp_takes_sc(const Nec2Card& card);
bool nec2_sm_takes_sc(const Nec2Card& card);

}  // namespace geometry

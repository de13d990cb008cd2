// Reading one structure of a deck as NEC-2 engines read it, for a picture and listings of the
// geometry the engines will compute:
//
// - Lines: a line end is LF, CR LF or CR alone; a line that is empty or starts with a blank or
//   '#' holds no card; a card is at most 132 characters long, the 133rd character of a longer line
//   is lost and the rest is read as the next line; the first two characters, the card name, are
//   taken in capitals.
// - Fields: free format, of any width, separated by blanks, tabs or commas (see free_fields.h).
// - Cards: comment cards CM, ended by CE (or none: the geometry then starts at once), the geometry
//   cards GW (with GC), GA, GH, GM, GR, GX, GS, SP, SM (with SC) up to GE, then the program-control
//   cards up to NX, which starts the next structure, or EN, which ends the deck (or the end of the
//   file). Program cards are checked for their fields and kept with their lines; a card after GE
//   that is no program card (another program's card, or a geometry card) is passed over and
//   kept in the result's skipped cards, although the engines stop at it.
//
// A card the engines refuse is refused with its line and name: an unknown card, a field holding
// a character no number has, a card its builder refuses. The structure is kept in the build
// context's NEC-2 structure (segments, wires, patches) and turned into the wire table once the
// geometry has ended.
#pragma once

#include "deck/deck_reader.h"
#include "geometry/build_context.h"

namespace deck {

StructureResult read_nec2_structure(DeckPosition& position, geometry::BuildContext& context,
                                    const ReadSettings& settings = {});

}  // namespace deck

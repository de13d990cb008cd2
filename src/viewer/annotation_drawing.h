// The annotations drawn into the picture, after the wires and before the selected wire: the wire
// D marked in a colour of its own, a 3 x 3 dot at every segment end (E), the markers of the
// control cards (E: a dotted line between a TL card's two segments, a small square round every
// loaded segment, or once on a run of wires whose every segment is loaded, a filled circle on
// every fed one), and the labels (A, W) in the screen's 8 x 8 font beside the middle wire of
// each run of consecutive wires of one tag, none written over another. Marks and labels keep their
// size at every scale and go where the projection puts the points they belong to, so they move,
// turn and zoom with the picture (and, in a table held mirrored, follow the mirrored picture); all
// are clipped to the picture area.
#pragma once

#include <string>

#include "console/screen.h"
#include "geometry/wire_table.h"
#include "viewer/annotations.h"
#include "viewer/picture.h"
#include "viewer/view_state.h"

namespace viewer {

// Nothing when the scene has no annotations or all are off.
void draw_annotations(console::Screen& screen, const Scene& scene, const Projection& projection);

// The label of the run of wires `first` to `last` (of the tag of `wire`) as A and W ask for it:
// "TAG", "WIRE" or "TAG/WIRE" for one wire, "FIRST-LAST" in place of WIRE for a run of several;
// empty with neither.
std::string label_text(const geometry::Wire& wire, int first, int last,
                       const Annotations& annotations);

}  // namespace viewer

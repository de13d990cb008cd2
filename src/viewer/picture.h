// One whole picture of the current structure in the picture area: the area filled with the
// background colour, the three axes from the origin, every wire of the table (and every surface
// patch given), and the selected wire drawn again in the highlight colour over the others; the
// annotations that keys have asked for come between the last two. Nothing outside the area is
// touched.
#pragma once

#include <cstdint>
#include <span>

#include "check/finding.h"
#include "console/screen.h"
#include "deck/markers.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "viewer/annotations.h"
#include "viewer/ground_drawing.h"
#include "viewer/results_view.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

struct Scene {
  const geometry::WireTable& table;
  const ViewState& view;
  std::int16_t selected_wire = 1;
  bool mirror_x = false;  // the table holds X negated, so the X axis is drawn toward -X
  int frame_bottom = 440;
  // Read as NEC-2 engines read the deck: its surface patches, drawn in the wire colour.
  std::span<const geometry::Patch> patches{};
  // Drawn after the wires, before the selected wire (annotation_drawing.h); none: nothing.
  const Annotations* annotations = nullptr;
  const deck::Markers* markers = nullptr;
  std::int16_t other_wire = 0;     // drawn in the highlight colour too (the J key's pair); 0: none
  const Ground* ground = nullptr;  // drawn under everything while the annotations ask for it
  std::span<const check::Finding> finding_marks{};  // J's rings, over everything
  // The engine's results, when shown: the segments drawn in their currents' colours in place of
  // the wires, the selected wire among them (its data line and its largest current say which).
  const ResultsView* results = nullptr;
};

void draw_picture(console::Screen& screen, const Scene& scene);

}  // namespace viewer

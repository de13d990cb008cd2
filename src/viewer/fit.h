// Framing a structure on itself: the scale, the corners and the shifts chosen so that every wire
// end, projected in the view's angles, lies inside the picture area with a margin of a twentieth
// of the area's height on each side, the picture centred on the middle of the projected extent.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "console/screen.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

// The world window of the picture as the fit frames it: the projected extent of the table's
// wire ends with the margins around it, at the view's current angles.
struct FitFrame {
  float scale = 1.0F;
  float shift_x = 0.0F;
  float shift_y = 0.0F;
};

// The frame that fits the table (as it is drawn: a mirrored table as it stands) into `area`;
// nothing when the table holds no wire or a projected end is not finite. A structure whose ends
// all project onto one point keeps `view`'s scale and is centred on that point; one too large
// for a usable window gets the largest usable scale.
// The patches' corners count with the wire ends (mirrored in X with mirror_x, as they are drawn).
std::optional<FitFrame> fit_frame(const ViewState& view, const geometry::WireTable& table,
                                  console::PixelRect area,
                                  std::span<const geometry::Patch> patches = {},
                                  bool mirror_x = false);

// Applies the fitted frame: the scale (corners at minus half of it, as PGUP leaves them) and the
// shifts that put the middle of the extent in the middle of the window. False, with the view
// left as it was, when there is nothing to fit.
bool fit_view(ViewState& view, const geometry::WireTable& table, console::PixelRect area,
              std::span<const geometry::Patch> patches = {}, bool mirror_x = false);

// The fit of the structure on the screen (the F key, --fit): the view fitted to the mode's picture
// area, the panel's axis length rewritten and the world window installed, as after PGUP.
void fit_picture(console::Screen& screen, ViewState& view, const geometry::WireTable& table,
                 const ModeValues& mode, std::span<const geometry::Patch> patches = {},
                 bool mirror_x = false);

// The middle of the structure's extent in space (of its wire ends and patch corners, as drawn):
// the point a fitted view turns about. Nothing when there is no end or corner, or one is not
// finite.
std::optional<std::array<double, 3>> structure_middle(const geometry::WireTable& table,
                                                      std::span<const geometry::Patch> patches,
                                                      bool mirror_x);

// Moves the window's shifts so that `point` stays where it was on the screen when the angles
// went from `before` to the view's own: the structure then turns about it.
void keep_in_place(ViewState& view, const std::array<double, 3>& point, float phi_before,
                   float theta_before);

}  // namespace viewer

// The surface patches of a structure read as NEC-2 engines read it, drawn in the picture: each as
// the outline of a square of the patch's area, centred on the patch's centre, its sides along the
// patch's two tangents (the square NEC-2 takes the patch for).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/screen.h"
#include "geometry/nec2_structure.h"
#include "viewer/view_state.h"

namespace viewer {

// The four corners of a patch's square in turn (+t1 +t2, -t1 +t2, -t1 -t2, +t1 -t2), rounded to
// floats as the picture draws them, mirrored in X with mirror_x; nothing for a patch of no area
// (or none that is a number).
std::optional<std::array<std::array<float, 3>, 4>> patch_corners(const geometry::Patch& patch,
                                                                 bool mirror_x);

// A patch of no area (or none that is a number) is not drawn. With mirror_x the squares are drawn
// mirrored in X, as the table's wires are.
void draw_patch_outlines(console::Screen& screen, const Projection& projection,
                         std::span<const geometry::Patch> patches, bool mirror_x,
                         std::uint8_t colour);

}  // namespace viewer

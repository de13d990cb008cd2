// Picking a wire with the pointer: the wire whose line, as the picture draws it, passes nearest a
// pixel of the screen.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "viewer/picture.h"
#include "viewer/screen_layout.h"

namespace viewer {

// How far from a drawn line a pixel may lie and still pick its wire, in screen pixels.
inline constexpr double kPickReach = 6.0;

// The wire of the scene whose drawn line passes nearest the pixel (x, y), within kPickReach, the
// lowest-numbered of those equally near; 0 when none is that near or the pixel lies outside the
// picture area. The lines are taken as the picture draws them: projected, through the window
// installed on the screen, clipped to the picture area, between the centres of their end pixels.
std::int16_t wire_nearest(const console::Screen& screen, const Scene& scene, int x, int y);

}  // namespace viewer

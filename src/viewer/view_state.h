// The view state of a run: the viewing angles, the scale and shifts of the world window and the
// six colour settings, with the parallel projection of a table point onto the picture plane and
// the world window that maps that plane onto the picture area. One view state lives for the whole
// run; later structures are shown as the user left it.
#pragma once

#include <cstdint>
#include <limits>

#include "console/screen.h"
#include "geometry/wire_table.h"

namespace viewer {

struct ColourSettings {
  std::int16_t background_colour = 8;
  std::int16_t wire_colour = 14;
  std::int16_t highlight_colour = 12;
  std::int16_t x_axis_colour = 5;
  std::int16_t y_axis_colour = 2;
  std::int16_t z_axis_colour = 7;
};

struct ViewState {
  float phi = 320.0F;   // azimuth of the viewing direction, degrees from +X toward +Y
  float theta = 60.0F;  // polar angle of the viewing direction, degrees from +Z
  float scale = 1.0F;   // height of the world window; its width is 1.4 times as much
  float window_corner_x = -0.5F;
  float window_corner_y = -0.5F;
  float axis_shift_x = 0.0F;
  float axis_shift_y = 0.0F;
  ColourSettings colours;
};

// The sines and cosines of one viewing direction, worked out once for a whole picture.
struct Projection {
  double sin_a = 0.0;
  double cos_a = 1.0;
  double sin_b = 0.0;
  double cos_b = 1.0;
};

// The viewing direction of phi and theta, in degrees.
Projection projection_of(float phi, float theta);

// Screen right is (-sin a, cos a, 0) and screen up is (-cos b cos a, -cos b sin a, sin b), with
// a = phi and b = theta in radians; each result is rounded to a 32-bit float.
inline float project_x(const Projection& p, float x, float y) {
  return static_cast<float>(-static_cast<double>(x) * p.sin_a + static_cast<double>(y) * p.cos_a);
}
inline float project_y(const Projection& p, float x, float y, float z) {
  return static_cast<float>(static_cast<double>(z) * p.sin_b -
                            static_cast<double>(x) * p.cos_b * p.cos_a -
                            static_cast<double>(y) * p.cos_b * p.sin_a);
}

// The width of the window per unit of its height: the 32-bit float nearest 1.4.
inline constexpr float kWindowAspect = 1.4F;

// The length of the drawn axes, also shown in the side panel.
inline float axis_length(const ViewState& view) { return view.scale / 4.0F; }

// The largest scale whose window width (1.4 times) and both corners stay finite, with room for
// the shifts of a few keys.
inline constexpr float kLargestScale = std::numeric_limits<float>::max() / 4.0F;

// Whether a scale gives a window that can be installed: positive, and finite together with its
// width and its corners.
bool scale_is_usable(float scale);

// Sets the scale and puts the corners at minus half of it.
void set_scale(ViewState& view, float scale);

// The first scale, from the extent of the deck's first structure: 1.1 times its square root. An
// extent of 0 (every end at the origin) gives a scale of 1, and one too large for a usable
// window the largest usable scale, so that the window can always be installed.
float initial_scale(float extent);

// The world window of the view: from the corner plus the shift, 1.4 * scale across and scale up.
console::WorldRect world_window_of(const ViewState& view);

// Installs the view's world window on the screen.
void set_world_window(console::Screen& screen, const ViewState& view);

// The mirror step of a program that shows structures mirrored in X: X1 and X2 of every wire of
// the structure are negated in place, once, before its first picture.
void mirror_step(geometry::WireTable& table);

}  // namespace viewer

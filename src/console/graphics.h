// Drawing on the screen: the filled drawing area that clips everything, the world window that maps
// world coordinates (y upward) onto it, and solid one-pixel lines between world points. Lines are
// clipped in floating point before they are rasterised, so coordinates of any size are safe.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace console {

// Fills the rectangle (corners included, clipped to the screen) with a colour and makes it the
// drawing and clipping area. The world window last set stays in force.
void fill_area(Screen& screen, PixelRect rect, std::uint8_t colour);

// Installs a world window: x1 falls on the area's left column and x2 on its right column,
// y1 on its bottom row and y2 on its top row. A window of zero or non-finite width or height
// cannot be installed: the call returns false and the previous window stays.
bool set_world_window(Screen& screen, WorldRect window);

// Maps a world point to pixel coordinates (not rounded, not clipped).
struct PixelPoint {
  double x = 0.0;
  double y = 0.0;
};
PixelPoint world_to_pixel(const Screen& screen, double x, double y);

// The same map worked out once, for many points: pixel = origin + (world - ref) * scale.
struct PixelMap {
  double x_ref = 0.0;
  double x_origin = 0.0;
  double x_scale = 1.0;
  double y_ref = 0.0;
  double y_origin = 0.0;
  double y_scale = 1.0;

  PixelPoint operator()(double x, double y) const {
    return {x_origin + (x - x_ref) * x_scale, y_origin + (y - y_ref) * y_scale};
  }
};
PixelMap pixel_map_of(const Screen& screen);

// Draws a solid one-pixel line between two world points, clipped to the drawing area.
// Non-finite coordinates draw nothing.
void draw_line(Screen& screen, double x1, double y1, double x2, double y2, std::uint8_t colour);

// The end pixels of what draw_line draws of a line between two world points on a drawing area
// under a world window (the line runs between their centres); nothing when it draws nothing.
struct PixelLine {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};
std::optional<PixelLine> drawn_line(const PixelRect& area, const WorldRect& window, double x1,
                                    double y1, double x2, double y2);

// The ends of what draw_line draws of a line between two world points on the screen's area, as
// unrounded pixel coordinates (x1, y1, x2, y2) that round to the pixels it is drawn between;
// nothing when it draws nothing.
std::optional<std::array<double, 4>> drawn_line_points(const Screen& screen, double x1, double y1,
                                                       double x2, double y2);

}  // namespace console

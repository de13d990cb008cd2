/*
 * Finds the wire under a pixel by measuring in screen pixels, not in the structure's units. Each
 * wire goes through the scene's projection and the installed window to a clipped pixel line, and
 * the smallest distance from the pixel to such a line wins. The window must therefore already be
 * the one the picture was drawn with.
 */
#include "viewer/wire_pick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "console/graphics.h"

namespace viewer {

namespace {

bool inside(const console::PixelRect& area, int x, int y) {
  return x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
}

// The distance from a pixel to the segment between two pixels.
double distance_to(const console::PixelLine& line, int x, int y) {
  const double ax = line.x1;
  const double ay = line.y1;
  const double dx = line.x2 - ax;
  const double dy = line.y2 - ay;
  const double length_squared = dx * dx + dy * dy;
  double t = 0.0;
  // A wire seen end on can shrink to one pixel; t then stays 0, which avoids dividing by zero.
  if (length_squared > 0.0) {
    t = std::clamp(((x - ax) * dx + (y - ay) * dy) / length_squared, 0.0, 1.0);
  }
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

std::int16_t wire_nearest(const console::Screen& screen, const Scene& scene, int x, int y) {
  const console::PixelRect area = picture_area(scene.frame_bottom);
  // Wires count from 1, so 0 is free to mean none.
  if (!screen.window_set || !inside(area, x, y)) return 0;
  const Projection p = projection_of(scene.view.phi, scene.view.theta);
  std::int16_t nearest = 0;
  double nearest_distance = kPickReach;
  for (int i = 1; i <= scene.table.wire_count; ++i) {
    const geometry::Wire& w = scene.table.wires[static_cast<std::size_t>(i)];
    const auto line = console::drawn_line(area, screen.window, project_x(p, w.x1, w.y1),
                                          project_y(p, w.x1, w.y1, w.z1), project_x(p, w.x2, w.y2),
                                          project_y(p, w.x2, w.y2, w.z2));
    if (!line) continue;
    const double distance = distance_to(*line, x, y);
    // The strict test keeps the lower number on a tie; the second clause still admits a first wire
    // at exactly 6 pixels.
    if (distance < nearest_distance || (nearest == 0 && distance == nearest_distance)) {
      nearest = static_cast<std::int16_t>(i);
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace viewer

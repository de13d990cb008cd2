#include "viewer/view_state.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "console/graphics.h"
#include "geometry/degrees.h"

namespace viewer {

Projection projection_of(float phi, float theta) {
  const double a = static_cast<double>(phi) * geometry::kDegToRad;
  const double b = static_cast<double>(theta) * geometry::kDegToRad;
  return {std::sin(a), std::cos(a), std::sin(b), std::cos(b)};
}

bool scale_is_usable(float scale) { return scale > 0.0F && scale <= kLargestScale; }

void set_scale(ViewState& view, float scale) {
  view.scale = scale;
  view.window_corner_x = -scale / 2.0F;
  view.window_corner_y = -scale / 2.0F;
}

float initial_scale(float extent) {
  const float scale = 1.1F * std::sqrt(extent);
  if (scale_is_usable(scale)) return scale;
  return scale > 0.0F ? kLargestScale : 1.0F;
}

console::WorldRect world_window_of(const ViewState& view) {
  const float left = view.window_corner_x + view.axis_shift_x;
  const float bottom = view.window_corner_y + view.axis_shift_y;
  return {left, bottom, left + kWindowAspect * view.scale, bottom + view.scale};
}

void set_world_window(console::Screen& screen, const ViewState& view) {
  // A window that cannot be installed (a shift that has swamped the scale) leaves the last one.
  console::set_world_window(screen, world_window_of(view));
}

void mirror_step(geometry::WireTable& table) {
  for (int i = 1; i <= table.wire_count; ++i) {
    geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    w.x1 = -w.x1;
    w.x2 = -w.x2;
  }
}

}  // namespace viewer

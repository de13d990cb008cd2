#include "shell/console/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace console {

namespace {

// One axis of the map from world to pixels: pixel = origin + (world - ref) * scale.
struct AxisMap {
  double ref = 0.0;
  double origin = 0.0;
  double scale = 1.0;
};

struct Mapping {
  AxisMap x;
  AxisMap y;
};

bool area_is_empty(const PixelRect& a) { return a.x2 < a.x1 || a.y2 < a.y1; }

Mapping mapping_of(const Screen& screen) {
  const PixelRect& a = screen.area;
  const double left = a.x1;
  const double top = a.y1;
  if (!screen.window_set) {
    // Without a window, coordinates count pixels from the area's top left corner.
    return {{0.0, left, 1.0}, {0.0, top, 1.0}};
  }
  const double right = a.x2;
  const double bottom = a.y2;
  const WorldRect& w = screen.window;
  // y1 is the bottom of the window and lands on the area's bottom row, so y grows upward.
  return {{w.x1, left, (right - left) / (w.x2 - w.x1)},
          {w.y1, bottom, (top - bottom) / (w.y2 - w.y1)}};
}

// The world interval whose points land within [first - 0.5, last + 0.5] of an axis: the pixels
// first..last, whole. An axis that maps every world value onto one pixel has no bound at all.
struct Interval {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool bounded = false;
};

Interval world_interval(const AxisMap& m, int first, int last) {
  Interval r;
  if (m.scale == 0.0) return r;
  double a = m.ref + (first - 0.5 - m.origin) / m.scale;
  double b = m.ref + (last + 0.5 - m.origin) / m.scale;
  if (a > b) std::swap(a, b);
  // A window near the end of the double range can put its margin beyond it.
  constexpr double kMax = std::numeric_limits<double>::max();
  r.low = std::clamp(a, -kMax, kMax);
  r.high = std::clamp(b, -kMax, kMax);
  r.bounded = true;
  return r;
}

// Where the clipped segment starts or ends: its parameter, and the boundary that cut it there
// (axis 0 = x, 1 = y, -1 = the original end point).
struct Cut {
  double t = 0.0;
  int axis = -1;
  double value = 0.0;
};

// One Liang-Barsky boundary: the part of the line with p * t <= q stays. p and q come in halves
// (both halved alike) so that differences of coordinates near the double range cannot overflow.
bool clip_boundary(double p, double q, int axis, double value, Cut& enter, Cut& leave) {
  if (p == 0.0) return q >= 0.0;
  const double r = q / p;
  if (p < 0.0) {
    if (r > leave.t) return false;
    if (r > enter.t) enter = Cut{r, axis, value};
  } else {
    if (r < enter.t) return false;
    if (r < leave.t) leave = Cut{r, axis, value};
  }
  return true;
}

bool clip_axis(const Interval& in, int axis, double v0, double v1, Cut& enter, Cut& leave) {
  if (!in.bounded) return true;
  const double half_d = 0.5 * v1 - 0.5 * v0;
  return clip_boundary(-half_d, 0.5 * v0 - 0.5 * in.low, axis, in.low, enter, leave) &&
         clip_boundary(half_d, 0.5 * in.high - 0.5 * v0, axis, in.high, enter, leave);
}

// A coordinate of the clipped end: on the boundary that cut it, exactly that boundary (far end
// points would smear it by their own rounding); otherwise the point at t, where both weights lie
// in [0, 1] so that nothing overflows in between.
double coordinate_at(const Cut& cut, int axis, double v0, double v1) {
  if (cut.axis == axis) return cut.value;
  if (cut.t <= 0.0) return v0;
  if (cut.t >= 1.0) return v1;
  return (1.0 - cut.t) * v0 + cut.t * v1;
}

// A clipped world coordinate to its pixel, rounded to nearest and held within first..last (the
// clip leaves at most half a pixel and a rounding error outside).
bool to_pixel(const AxisMap& m, double v, int first, int last, int& out) {
  const double p = m.origin + (v - m.ref) * m.scale;
  if (!std::isfinite(p)) return false;
  const double held = std::clamp(p, static_cast<double>(first), static_cast<double>(last));
  out = static_cast<int>(held + 0.5);
  return true;
}

// Bresenham between two pixels inside the screen: one loop for both octant families, walking a
// pointer so that each pixel costs a store, an add and a compare.
void rasterise(std::uint8_t* pixels, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const int adx = dx < 0 ? -dx : dx;
  const int ady = dy < 0 ? -dy : dy;
  const std::ptrdiff_t step_x = dx < 0 ? -1 : 1;
  const std::ptrdiff_t step_y = dy < 0 ? -kScreenWidth : kScreenWidth;
  const bool x_major = adx >= ady;
  const int major = x_major ? adx : ady;
  const int minor = x_major ? ady : adx;
  const std::ptrdiff_t major_step = x_major ? step_x : step_y;
  const std::ptrdiff_t diagonal_step = step_x + step_y;
  const int straight_gain = 2 * minor;
  const int diagonal_gain = 2 * minor - 2 * major;

  std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y0) * kScreenWidth + x0;
  int err = 2 * minor - major;
  for (int i = 0; i < major; ++i) {
    *p = colour;
    const bool diagonal = err > 0;
    p += diagonal ? diagonal_step : major_step;
    err += diagonal ? diagonal_gain : straight_gain;
  }
  *p = colour;
}

}  // namespace

void fill_area(Screen& screen, PixelRect rect, std::uint8_t colour) {
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
  PixelRect clipped{std::max(rect.x1, 0), std::max(rect.y1, 0),
                    std::min(rect.x2, screen.width() - 1), std::min(rect.y2, screen.height() - 1)};
  if (area_is_empty(clipped)) {
    screen.area = PixelRect{0, 0, -1, -1};
    return;
  }
  screen.area = clipped;
  auto& pixels = screen.pixels();
  const auto run = static_cast<std::size_t>(clipped.x2 - clipped.x1 + 1);
  for (int y = clipped.y1; y <= clipped.y2; ++y) {
    const auto start = static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(clipped.x1);
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(start), run, colour);
  }
}

bool set_world_window(Screen& screen, WorldRect window) {
  const double width = window.x2 - window.x1;
  const double height = window.y2 - window.y1;
  // A window so small that the screen's size divided by it overflows cannot be mapped either.
  const bool usable = std::isfinite(width) && std::isfinite(height) && width != 0.0 &&
                      height != 0.0 && std::isfinite(kScreenWidth / width) &&
                      std::isfinite(kScreenWidth / height);
  if (!usable) return false;
  screen.window = window;
  screen.window_set = true;
  return true;
}

PixelPoint world_to_pixel(const Screen& screen, double x, double y) {
  const Mapping m = mapping_of(screen);
  return {m.x.origin + (x - m.x.ref) * m.x.scale, m.y.origin + (y - m.y.ref) * m.y.scale};
}

void draw_line(Screen& screen, double x1, double y1, double x2, double y2, std::uint8_t colour) {
  const PixelRect& a = screen.area;
  if (area_is_empty(a)) return;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;

  const Mapping m = mapping_of(screen);
  Cut enter{0.0, -1, 0.0};
  Cut leave{1.0, -1, 0.0};
  if (!clip_axis(world_interval(m.x, a.x1, a.x2), 0, x1, x2, enter, leave)) return;
  if (!clip_axis(world_interval(m.y, a.y1, a.y2), 1, y1, y2, enter, leave)) return;
  if (enter.t > leave.t) return;

  int px0 = 0;
  int py0 = 0;
  int px1 = 0;
  int py1 = 0;
  if (!to_pixel(m.x, coordinate_at(enter, 0, x1, x2), a.x1, a.x2, px0) ||
      !to_pixel(m.y, coordinate_at(enter, 1, y1, y2), a.y1, a.y2, py0) ||
      !to_pixel(m.x, coordinate_at(leave, 0, x1, x2), a.x1, a.x2, px1) ||
      !to_pixel(m.y, coordinate_at(leave, 1, y1, y2), a.y1, a.y2, py1)) {
    return;
  }
  rasterise(screen.pixels().data(), px0, py0, px1, py1, colour);
}

}  // namespace console

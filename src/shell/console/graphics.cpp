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

// One Liang-Barsky boundary: the part of the line with p * t <= q stays. p and q come in halves
// (both halved alike) so that differences of coordinates near the double range cannot overflow.
bool clip_boundary(double p, double q, double& t0, double& t1) {
  if (p == 0.0) return q >= 0.0;
  const double r = q / p;
  if (p < 0.0) {
    if (r > t1) return false;
    if (r > t0) t0 = r;
  } else {
    if (r < t0) return false;
    if (r < t1) t1 = r;
  }
  return true;
}

bool clip_axis(const Interval& in, double v0, double v1, double& t0, double& t1) {
  if (!in.bounded) return true;
  const double half_d = 0.5 * v1 - 0.5 * v0;
  return clip_boundary(-half_d, 0.5 * v0 - 0.5 * in.low, t0, t1) &&
         clip_boundary(half_d, 0.5 * in.high - 0.5 * v0, t0, t1);
}

// The point at t of the segment; both weights lie in [0, 1], so nothing overflows in between.
double point_at(double v0, double v1, double t) {
  if (t <= 0.0) return v0;
  if (t >= 1.0) return v1;
  return (1.0 - t) * v0 + t * v1;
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
  double t0 = 0.0;
  double t1 = 1.0;
  if (!clip_axis(world_interval(m.x, a.x1, a.x2), x1, x2, t0, t1)) return;
  if (!clip_axis(world_interval(m.y, a.y1, a.y2), y1, y2, t0, t1)) return;
  if (t0 > t1) return;

  int px0 = 0;
  int py0 = 0;
  int px1 = 0;
  int py1 = 0;
  if (!to_pixel(m.x, point_at(x1, x2, t0), a.x1, a.x2, px0) ||
      !to_pixel(m.y, point_at(y1, y2, t0), a.y1, a.y2, py0) ||
      !to_pixel(m.x, point_at(x1, x2, t1), a.x1, a.x2, px1) ||
      !to_pixel(m.y, point_at(y1, y2, t1), a.y1, a.y2, py1)) {
    return;
  }
  rasterise(screen.pixels().data(), px0, py0, px1, py1, colour);
}

}  // namespace console

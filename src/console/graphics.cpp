#include "console/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <utility>

#include "console/drawing_record.h"

namespace console {

namespace {

bool area_is_empty(const PixelRect& a) { return a.x2 < a.x1 || a.y2 < a.y1; }

// One axis of the drawing: pixel = origin + (world - ref) * scale, onto the pixels first..last.
struct Axis {
  double ref = 0.0;
  double origin = 0.0;
  double scale = 1.0;
  int first = 0;
  int last = 0;
};

// The axis on which world `w_from` lands on pixel `from` and `w_to` on pixel `to`. An area of
// one column or row (or a degenerate window) maps everything onto `from`.
Axis axis_of(int from, int to, double w_from, double w_to) {
  const double span = w_to - w_from;
  const double scale = to == from || span == 0.0 ? 0.0 : (to - from) / span;
  return {w_from, static_cast<double>(from), scale, std::min(from, to), std::max(from, to)};
}

struct Mapping {
  Axis x;
  Axis y;
};

inline Mapping mapping_of(const PixelRect& a, const WorldRect& w) {
  // y1 is the bottom of the window and lands on the area's bottom row, so y grows upward.
  return {axis_of(a.x1, a.x2, w.x1, w.x2), axis_of(a.y2, a.y1, w.y1, w.y2)};
}

inline Mapping mapping_of(const Screen& screen) {
  const PixelRect& a = screen.area;
  if (!screen.window_set) {
    // Without a window, coordinates count pixels from the area's top left corner.
    return {axis_of(a.x1, a.x2, 0.0, a.x2 - a.x1), axis_of(a.y1, a.y2, 0.0, a.y2 - a.y1)};
  }
  return mapping_of(a, screen.window);
}

double pixel_of(const Axis& a, double v) { return a.origin + (v - a.ref) * a.scale; }

// True when a pixel coordinate rounds onto the axis' pixels (NaN is not).
bool on_pixels(const Axis& a, double p) { return p >= a.first - 0.5 && p < a.last + 0.5; }

// The nearest pixel of a coordinate of at least -0.5. Adding a half and truncating is exact but
// for the value just under one half, where either neighbour is as good; lround would cost a call
// per end point.
int nearest_pixel(double p) {
  return static_cast<int>(p + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

// The world interval that lands on the pixels of an axis, whole: half a pixel beyond the outer
// pixel centres. An axis of one pixel maps every world value onto it and has no bound.
struct Interval {
  double low = 0.0;
  double high = 0.0;
  bool bounded = false;
};

Interval world_interval(const Axis& a) {
  Interval r;
  const double world_first = a.ref + (a.first - a.origin) / a.scale;
  const double world_last = a.ref + (a.last - a.origin) / a.scale;
  const double margin = 0.5 / std::fabs(a.scale);
  // A window near the end of the double range can put its margin beyond it.
  constexpr double kMax = std::numeric_limits<double>::max();
  r.low = std::max(std::min(world_first, world_last) - margin, -kMax);
  r.high = std::min(std::max(world_first, world_last) + margin, kMax);
  r.bounded = std::isfinite(margin) && std::isfinite(world_first) && std::isfinite(world_last);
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
bool to_pixel(const Axis& a, double v, int& out) {
  const double p = pixel_of(a, v);
  if (!std::isfinite(p)) return false;
  const double held = std::clamp(p, static_cast<double>(a.first), static_cast<double>(a.last));
  out = nearest_pixel(held);
  return true;
}

// The same coordinate held within first..last but not rounded, for the record.
bool to_point(const Axis& a, double v, double& out) {
  const double p = pixel_of(a, v);
  if (!std::isfinite(p)) return false;
  out = std::clamp(p, static_cast<double>(a.first), static_cast<double>(a.last));
  return true;
}

// The pixels of the visible part of a line that leaves the area somewhere: clipped in world
// coordinates, where every finite value is safe, before anything is mapped.
bool clip_to_pixels(const Mapping& m, double x1, double y1, double x2, double y2, int (&px)[4]) {
  Cut enter{0.0, -1, 0.0};
  Cut leave{1.0, -1, 0.0};
  if (!clip_axis(world_interval(m.x), 0, x1, x2, enter, leave)) return false;
  if (!clip_axis(world_interval(m.y), 1, y1, y2, enter, leave)) return false;
  if (enter.t > leave.t) return false;
  return to_pixel(m.x, coordinate_at(enter, 0, x1, x2), px[0]) &&
         to_pixel(m.y, coordinate_at(enter, 1, y1, y2), px[1]) &&
         to_pixel(m.x, coordinate_at(leave, 0, x1, x2), px[2]) &&
         to_pixel(m.y, coordinate_at(leave, 1, y1, y2), px[3]);
}

// The ends of the visible part of a line as unrounded pixel coordinates: those that round to the
// pixels drawn (an end that rounds straight onto the area is kept as it is, one cut by the clip
// lies on the boundary that cut it, held within the outer pixel centres).
bool drawn_points(const Mapping& m, double x1, double y1, double x2, double y2, double (&pt)[4]) {
  pt[0] = pixel_of(m.x, x1);
  pt[1] = pixel_of(m.y, y1);
  pt[2] = pixel_of(m.x, x2);
  pt[3] = pixel_of(m.y, y2);
  if (on_pixels(m.x, pt[0]) && on_pixels(m.y, pt[1]) && on_pixels(m.x, pt[2]) &&
      on_pixels(m.y, pt[3])) {
    return true;
  }
  Cut enter{0.0, -1, 0.0};
  Cut leave{1.0, -1, 0.0};
  if (!clip_axis(world_interval(m.x), 0, x1, x2, enter, leave)) return false;
  if (!clip_axis(world_interval(m.y), 1, y1, y2, enter, leave)) return false;
  if (enter.t > leave.t) return false;
  return to_point(m.x, coordinate_at(enter, 0, x1, x2), pt[0]) &&
         to_point(m.y, coordinate_at(enter, 1, y1, y2), pt[1]) &&
         to_point(m.x, coordinate_at(leave, 0, x1, x2), pt[2]) &&
         to_point(m.y, coordinate_at(leave, 1, y1, y2), pt[3]);
}

void record_line(Screen& screen, const Mapping& m, double x1, double y1, double x2, double y2,
                 std::uint8_t colour) {
  double pt[4];
  if (!drawn_points(m, x1, y1, x2, y2, pt)) return;
  screen.record->items.emplace_back(RecordedLine{pt[0], pt[1], pt[2], pt[3], colour, false});
}

// A DDA between two pixels inside the screen, in 32.32 fixed point: along the longer axis one
// pixel per step, across it the pixel nearest the ideal line (pixel i sits at start + i * slope,
// exactly, so any pixel can be found without walking to it). The pixels go out four at a time
// and the last four are placed to end on the end point, rewriting a few of the pixels before it
// rather than testing for a remainder; nothing in the loop depends on a decision (a Bresenham
// error test would be mispredicted about every other pixel on lines of random slope).
void rasterise(std::uint8_t* pixels, int x0, int y0, int x1, int y1, std::uint8_t colour) {
  constexpr int kFraction = 32;
  constexpr double kUnit = 4294967296.0;
  constexpr std::int64_t kHalf = std::int64_t{1} << (kFraction - 1);
  constexpr std::ptrdiff_t kRow = kScreenWidth;
  const int adx = std::abs(x1 - x0);
  const int ady = std::abs(y1 - y0);
  // Walk the longer axis forwards: the end points are swapped when it runs backwards. The swap
  // is done with a mask, not a branch, since the direction of the next line is anyone's guess.
  const bool x_major = adx >= ady;
  const int major_delta = x_major ? x1 - x0 : y1 - y0;
  const int backwards = major_delta >> 31;  // all ones when negative
  const int swap_x = (x0 ^ x1) & backwards;
  const int swap_y = (y0 ^ y1) & backwards;
  x0 ^= swap_x;
  x1 ^= swap_x;
  y0 ^= swap_y;
  y1 ^= swap_y;
  const int major = x_major ? adx : ady;
  const int minor_delta = x_major ? y1 - y0 : x1 - x0;
  // The slope is a double quotient truncated to a unit of 2^-32: over at most 640 steps it
  // drifts by far less than the half pixel that would move the last pixel off the end point.
  const std::int64_t slope =
      major == 0 ? 0 : static_cast<std::int64_t>(minor_delta * kUnit / major);
  const std::int64_t minor0 = (std::int64_t{x_major ? y0 : x0} << kFraction) + kHalf;
  std::uint8_t* origin = pixels + static_cast<std::ptrdiff_t>(y0) * kRow + x0;
  const int count = major + 1;

  if (count < 4) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t across = ((minor0 + i * slope) >> kFraction) - (x_major ? y0 : x0);
      origin[x_major ? i + across * kRow : i * kRow + across] = colour;
    }
    return;
  }
  const int last_block = count - 4;
  if (x_major) {
    const auto put4 = [&](int i) {
      std::uint8_t* column = origin + i - static_cast<std::ptrdiff_t>(y0) * kRow;
      const std::int64_t y = minor0 + i * slope;
      column[(y >> kFraction) * kRow] = colour;
      column[((y + slope) >> kFraction) * kRow + 1] = colour;
      column[((y + 2 * slope) >> kFraction) * kRow + 2] = colour;
      column[((y + 3 * slope) >> kFraction) * kRow + 3] = colour;
    };
    for (int i = 0; i < last_block; i += 4) put4(i);
    put4(last_block);
  } else {
    const auto put4 = [&](int i) {
      std::uint8_t* row = origin + i * kRow - x0;
      const std::int64_t x = minor0 + i * slope;
      row[x >> kFraction] = colour;
      row[kRow + ((x + slope) >> kFraction)] = colour;
      row[2 * kRow + ((x + 2 * slope) >> kFraction)] = colour;
      row[3 * kRow + ((x + 3 * slope) >> kFraction)] = colour;
    };
    for (int i = 0; i < last_block; i += 4) put4(i);
    put4(last_block);
  }
}

// The end pixels of a line that lies wholly on the area, as most lines of a picture do: mapped,
// they round straight onto it. False for a line that leaves the area somewhere.
inline bool pixels_inside(const Mapping& m, double x1, double y1, double x2, double y2,
                          int (&px)[4]) {
  const double p0 = pixel_of(m.x, x1);
  const double q0 = pixel_of(m.y, y1);
  const double p1 = pixel_of(m.x, x2);
  const double q1 = pixel_of(m.y, y2);
  if (!on_pixels(m.x, p0) || !on_pixels(m.y, q0) || !on_pixels(m.x, p1) || !on_pixels(m.y, q1)) {
    return false;
  }
  px[0] = nearest_pixel(p0);
  px[1] = nearest_pixel(q0);
  px[2] = nearest_pixel(p1);
  px[3] = nearest_pixel(q1);
  return true;
}

bool all_finite(double x1, double y1, double x2, double y2) {
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

}  // namespace

void fill_area(Screen& screen, PixelRect rect, std::uint8_t colour) {
  if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
  if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
  const PixelRect clipped{std::max(rect.x1, 0), std::max(rect.y1, 0),
                          std::min(rect.x2, screen.width() - 1),
                          std::min(rect.y2, screen.height() - 1)};
  if (screen.record != nullptr) {
    // The fill covers whatever was drawn before it.
    screen.record->items.clear();
    screen.record->area = area_is_empty(clipped) ? PixelRect{0, 0, -1, -1} : clipped;
    if (!area_is_empty(clipped)) screen.record->items.emplace_back(RecordedFill{clipped, colour});
  }
  if (area_is_empty(clipped)) {
    screen.area = PixelRect{0, 0, -1, -1};
    return;
  }
  screen.area = clipped;
  std::uint8_t* row =
      screen.pixels().data() + static_cast<std::ptrdiff_t>(clipped.y1) * kScreenWidth + clipped.x1;
  const auto run = static_cast<std::size_t>(clipped.x2 - clipped.x1) + 1;
  for (int y = clipped.y1; y <= clipped.y2; ++y, row += kScreenWidth) std::fill_n(row, run, colour);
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
  return {pixel_of(m.x, x), pixel_of(m.y, y)};
}

PixelMap pixel_map_of(const Screen& screen) {
  const Mapping m = mapping_of(screen);
  return {m.x.ref, m.x.origin, m.x.scale, m.y.ref, m.y.origin, m.y.scale};
}

void draw_line(Screen& screen, double x1, double y1, double x2, double y2, std::uint8_t colour) {
  if (area_is_empty(screen.area) || !all_finite(x1, y1, x2, y2)) return;
  const Mapping m = mapping_of(screen);
  int px[4];
  if (pixels_inside(m, x1, y1, x2, y2, px) || clip_to_pixels(m, x1, y1, x2, y2, px)) {
    rasterise(screen.pixels().data(), px[0], px[1], px[2], px[3], colour);
    if (screen.record != nullptr) record_line(screen, m, x1, y1, x2, y2, colour);
  }
}

std::optional<std::array<double, 4>> drawn_line_points(const Screen& screen, double x1, double y1,
                                                       double x2, double y2) {
  if (area_is_empty(screen.area) || !all_finite(x1, y1, x2, y2)) return std::nullopt;
  double pt[4];
  if (!drawn_points(mapping_of(screen), x1, y1, x2, y2, pt)) return std::nullopt;
  return std::array<double, 4>{pt[0], pt[1], pt[2], pt[3]};
}

std::optional<PixelLine> drawn_line(const PixelRect& area, const WorldRect& window, double x1,
                                    double y1, double x2, double y2) {
  if (area_is_empty(area) || !all_finite(x1, y1, x2, y2)) return std::nullopt;
  const Mapping m = mapping_of(area, window);
  int px[4];
  if (!pixels_inside(m, x1, y1, x2, y2, px) && !clip_to_pixels(m, x1, y1, x2, y2, px)) {
    return std::nullopt;
  }
  return PixelLine{px[0], px[1], px[2], px[3]};
}

}  // namespace console

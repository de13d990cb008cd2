#include "console/pixel_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <variant>

#include "console/drawing_record.h"

namespace console {

namespace {

// The bytes of one stamp row: 0xFF under every set bit, in screen order. Blending a row through
// this mask writes eight pixels with a handful of instructions instead of eight tests, which is
// what keeps labels on every wire of a full table cheap.
using RowMask = std::array<std::uint64_t, 256>;

constexpr RowMask make_row_masks() {
  RowMask masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    // Screen order is memory order: the first pixel in the lowest byte on this machine.
    for (unsigned b = 0; b < 8; ++b) {
      if ((bits & (0x80U >> b)) != 0) {
        const unsigned byte = std::endian::native == std::endian::little ? b : 7 - b;
        mask |= std::uint64_t{0xFF} << (8U * byte);
      }
    }
    masks[bits] = mask;
  }
  return masks;
}

// Worked out when compiling: a listing that draws nothing spends nothing on it.
constexpr RowMask kRowMasks = make_row_masks();

// The row masks of every glyph, so that a character is eight blends and nothing else.
using GlyphMasks = std::array<std::array<std::uint64_t, 8>, 128>;

GlyphMasks make_glyph_masks() {
  GlyphMasks masks{};
  for (std::size_t code = 0; code < masks.size(); ++code) {
    const Glyph& glyph = glyph_of(static_cast<char>(code));
    for (std::size_t r = 0; r < 8; ++r) masks[code][r] = kRowMasks[glyph[r]];
  }
  return masks;
}

const std::array<std::uint64_t, 8>& glyph_masks(char c) {
  // Made at the first text drawn, not at every start.
  static const GlyphMasks masks = make_glyph_masks();
  const auto code = static_cast<unsigned char>(c);
  return masks[code < masks.size() ? code : 0];
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

int nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Sets the pixels under the mask's bytes, of eight that lie inside the screen's row.
inline void blend(std::uint8_t* at, std::uint64_t mask, std::uint64_t ink) {
  std::uint64_t v = 0;
  std::memcpy(&v, at, sizeof v);
  v = (v & ~mask) | (ink & mask);
  std::memcpy(at, &v, sizeof v);
}

// A glyph whose whole cell lies in the area, its top left corner at `at`. The font leaves the
// bottom row free but for descenders, so that row is blended only when it holds any.
inline void put_glyph(std::uint8_t* at, char c, std::uint64_t ink) {
  const std::array<std::uint64_t, 8>& masks = glyph_masks(c);
  // Written out: a loop costs as much again as the blends.
  blend(at, masks[0], ink);
  blend(at + kRowStep, masks[1], ink);
  blend(at + 2 * kRowStep, masks[2], ink);
  blend(at + 3 * kRowStep, masks[3], ink);
  blend(at + 4 * kRowStep, masks[4], ink);
  blend(at + 5 * kRowStep, masks[5], ink);
  blend(at + 6 * kRowStep, masks[6], ink);
  if (masks[7] != 0) blend(at + 7 * kRowStep, masks[7], ink);
}

// Two glyphs side by side, both wholly in the area: a blend of sixteen pixels at a time.
using Sixteen = std::uint64_t __attribute__((vector_size(16)));

inline void blend_pair(std::uint8_t* at, std::uint64_t left, std::uint64_t right, Sixteen ink) {
  Sixteen v;
  std::memcpy(&v, at, sizeof v);
  const Sixteen mask = {left, right};
  v = (v & ~mask) | (ink & mask);
  std::memcpy(at, &v, sizeof v);
}

inline void put_glyph_pair(std::uint8_t* at, char c0, char c1, std::uint64_t ink) {
  const std::array<std::uint64_t, 8>& m0 = glyph_masks(c0);
  const std::array<std::uint64_t, 8>& m1 = glyph_masks(c1);
  const Sixteen ink2 = {ink, ink};
  blend_pair(at, m0[0], m1[0], ink2);
  blend_pair(at + kRowStep, m0[1], m1[1], ink2);
  blend_pair(at + 2 * kRowStep, m0[2], m1[2], ink2);
  blend_pair(at + 3 * kRowStep, m0[3], m1[3], ink2);
  blend_pair(at + 4 * kRowStep, m0[4], m1[4], ink2);
  blend_pair(at + 5 * kRowStep, m0[5], m1[5], ink2);
  blend_pair(at + 6 * kRowStep, m0[6], m1[6], ink2);
  if ((m0[7] | m1[7]) != 0) blend_pair(at + 7 * kRowStep, m0[7], m1[7], ink2);
}

}  // namespace

namespace {

void stamp_pixels(Screen& screen, int x, int y, const Stamp& stamp, std::uint8_t colour) {
  const PixelRect& a = screen.area;
  if (a.x2 < a.x1 || a.y2 < a.y1) return;
  if (x > a.x2 || x + 7 < a.x1 || y > a.y2 || y + 7 < a.y1) return;
  const int first_row = std::max(0, a.y1 - y);
  const int last_row = std::min(7, a.y2 - y);
  // The columns of the area, as bits of a stamp row.
  unsigned keep = 0xFFU;
  if (x < a.x1) keep &= 0xFFU >> (a.x1 - x);
  if (x + 7 > a.x2) keep &= (0xFFU << (x + 7 - a.x2)) & 0xFFU;
  std::uint8_t* pixels = screen.pixels().data();
  const std::uint64_t ink = kEveryByte * colour;
  for (int r = first_row; r <= last_row; ++r) {
    const unsigned bits = stamp[static_cast<std::size_t>(r)] & keep;
    if (bits == 0) continue;
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y + r) * kScreenWidth;
    if (keep == 0xFFU) {
      // The whole row of eight lies in the area, so inside the screen's row.
      blend(row + x, kRowMasks[bits], ink);
    } else {
      for (int b = 0; b < 8; ++b) {
        if ((bits & (0x80U >> static_cast<unsigned>(b))) != 0) row[x + b] = colour;
      }
    }
  }
}

}  // namespace

void record_dot(Screen& screen, int x, int y, std::uint8_t colour) {
  auto& items = screen.record->items;
  // Dots of one colour drawn one after another make one item.
  if (!items.empty()) {
    if (auto* dots = std::get_if<RecordedDots>(&items.back()); dots && dots->colour == colour) {
      dots->centres.push_back({x, y});
      return;
    }
  }
  items.emplace_back(RecordedDots{{{x, y}}, colour});
}

void draw_stamp(Screen& screen, int x, int y, const Stamp& stamp, std::uint8_t colour) {
  if (screen.record != nullptr) {
    screen.record->items.emplace_back(RecordedStamp{x, y, stamp, colour});
  }
  stamp_pixels(screen, x, y, stamp, colour);
}

void draw_dot_clipped(Screen& screen, int x, int y, std::uint8_t colour) {
  const PixelRect& a = screen.area;
  std::uint8_t* pixels = screen.pixels().data();
  for (int py = std::max(y - 1, a.y1); py <= std::min(y + 1, a.y2); ++py) {
    for (int px = std::max(x - 1, a.x1); px <= std::min(x + 1, a.x2); ++px) {
      pixels[static_cast<std::ptrdiff_t>(py) * kScreenWidth + px] = colour;
    }
  }
}

void draw_dots_along(Screen& screen, const PixelPoint& start, const PixelPoint& step, int count,
                     std::uint8_t colour) {
  if (screen.record != nullptr) {
    // Noted here, whole, and not again by the dots drawn one by one below.
    DrawingRecord* const record = screen.record;
    for (int j = 0; j <= count; ++j) {
      int x = 0;
      int y = 0;
      if (pixel_near({start.x + j * step.x, start.y + j * step.y}, x, y)) {
        record_dot(screen, x, y, colour);
      }
    }
    screen.record = nullptr;
    draw_dots_along(screen, start, step, count, colour);
    screen.record = record;
    return;
  }
  const PixelRect& a = screen.area;
  const PixelPoint end{start.x + count * step.x, start.y + count * step.y};
  // The dots between two whose pixels are at least one from the area's edges are all as far in
  // (with room for the rounding of the steps added up on the way).
  constexpr double kIn = 0.5 + 1e-6;
  const auto well_inside = [&a](const PixelPoint& p) {
    return p.x >= a.x1 + kIn && p.x < a.x2 - kIn && p.y >= a.y1 + kIn && p.y < a.y2 - kIn;
  };
  if (count >= 0 && well_inside(start) && well_inside(end)) {
    std::uint8_t* pixels = screen.pixels().data();
    const auto pair = static_cast<std::uint16_t>(colour * 0x0101U);
    // From the pixel's centre half a pixel on, so that the truncation (of a positive value) is
    // the nearest pixel.
    double x = start.x + 0.5;
    double y = start.y + 0.5;
    for (int j = 0; j <= count; ++j, x += step.x, y += step.y) {
      std::uint8_t* at = pixels + (static_cast<int>(y) - 1) * kRowStep + (static_cast<int>(x) - 1);
      for (int r = 0; r < 3; ++r, at += kScreenWidth) {
        std::memcpy(at, &pair, sizeof pair);
        at[2] = colour;
      }
    }
    return;
  }
  for (int j = 0; j <= count; ++j) {
    int x = 0;
    int y = 0;
    if (pixel_near({start.x + j * step.x, start.y + j * step.y}, x, y)) {
      draw_dot(screen, x, y, colour);
    }
  }
}

void draw_pixel_text(Screen& screen, int x, int y, std::string_view text, std::uint8_t colour) {
  if (screen.record != nullptr) {
    screen.record->items.emplace_back(RecordedText{x, y, std::string(text), colour});
  }
  const PixelRect& a = screen.area;
  const auto width = static_cast<std::ptrdiff_t>(text.size()) * kCellSize;
  if (y > a.y2 || y + kCellSize - 1 < a.y1 || x + width - 1 < a.x1) return;
  const std::uint64_t ink = kEveryByte * colour;
  const bool rows_inside = y >= a.y1 && y + kCellSize - 1 <= a.y2;
  std::uint8_t* const pixels = screen.pixels().data();
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (x > a.x2) return;
    if (rows_inside && x >= a.x1 && x + kCellSize - 1 <= a.x2) {
      std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * kScreenWidth + x;
      if (k + 1 < text.size() && x + 2 * kCellSize - 1 <= a.x2) {
        put_glyph_pair(at, text[k], text[k + 1], ink);
        ++k;
        x += 2 * kCellSize;
        continue;
      }
      put_glyph(at, text[k], ink);
    } else {
      stamp_pixels(screen, x, y, glyph_of(text[k]), colour);
    }
    x += kCellSize;
  }
}

void draw_dotted_line(Screen& screen, double x1, double y1, double x2, double y2,
                      std::uint8_t colour) {
  const PixelRect& a = screen.area;
  if (a.x2 < a.x1 || a.y2 < a.y1) return;
  const PixelPoint p = world_to_pixel(screen, x1, y1);
  const PixelPoint q = world_to_pixel(screen, x2, y2);
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) {
    return;
  }
  if (screen.record != nullptr) {
    screen.record->items.emplace_back(RecordedLine{p.x, p.y, q.x, q.y, colour, true});
  }
  const bool x_major = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
  const double start = x_major ? p.x : p.y;
  const double end = x_major ? q.x : q.y;
  const double minor_start = x_major ? p.y : p.x;
  const double span = end - start;
  const double slope = span == 0.0 ? 0.0 : ((x_major ? q.y : q.x) - minor_start) / span;
  const int first = x_major ? a.x1 : a.y1;
  const int last = x_major ? a.x2 : a.y2;
  const int minor_first = x_major ? a.y1 : a.x1;
  const int minor_last = x_major ? a.y2 : a.x2;
  // The dots lie 2 pixels apart from the first point's pixel on; only those over the area's
  // columns (or rows) are visited, however long the line.
  const double from = std::floor(start + 0.5);
  const double to = std::floor(end + 0.5);
  const double step = to >= from ? 2.0 : -2.0;
  const double low = std::max(std::min(from, to), static_cast<double>(first));
  const double high = std::min(std::max(from, to), static_cast<double>(last));
  if (low > high) return;
  // The first dot at or beyond the area's near edge, in the line's direction (from a first
  // point far off the screen the phase is whatever the remainder gives).
  const double near_edge = step > 0.0 ? low : high;
  const double r = std::fmod(std::fabs(near_edge - from), 2.0);
  double m = near_edge + (r == 0.0 ? 0.0 : std::copysign(2.0 - r, step));
  for (; m >= low && m <= high; m += step) {
    const double minor = minor_start + (m - start) * slope;
    if (!(minor >= minor_first - 0.5 && minor < minor_last + 0.5)) continue;
    const int n = std::clamp(nearest(minor), minor_first, minor_last);
    const int major = static_cast<int>(m);
    screen.set_pixel(x_major ? major : n, x_major ? n : major, colour);
  }
}

void draw_ring(Screen& screen, int x, int y, int radius, std::uint8_t colour) {
  const PixelRect& a = screen.area;
  if (a.x2 < a.x1 || a.y2 < a.y1 || radius < 0) return;
  if (screen.record != nullptr) {
    screen.record->items.emplace_back(RecordedRing{x, y, radius, colour});
  }
  const auto put = [&](int px, int py) {
    if (px >= a.x1 && px <= a.x2 && py >= a.y1 && py <= a.y2) screen.set_pixel(px, py, colour);
  };
  // Each step along one axis, in the eighth of the circle where that axis is the longer one, and
  // the pixel across it nearest the circle: the ring has no gaps and no doubled corners.
  const double r = radius;
  for (int d = 0; d <= radius; ++d) {
    const double across = std::sqrt(r * r - static_cast<double>(d) * d);
    if (across < d) break;
    const int e = static_cast<int>(std::lround(across));
    put(x + d, y + e);
    put(x - d, y + e);
    put(x + d, y - e);
    put(x - d, y - e);
    put(x + e, y + d);
    put(x - e, y + d);
    put(x + e, y - d);
    put(x - e, y - d);
  }
}

}  // namespace console

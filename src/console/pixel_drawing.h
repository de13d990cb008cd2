// Drawing at pixel positions, for marks and labels that keep their size at every scale: small
// bitmaps (the font's glyphs among them), text in the overlay's 8 x 8 font and dotted lines.
// Everything is clipped to the drawing area; only the pixels of a bitmap's set bits (or a line's
// dots) change, so what lies under a label stays visible between its strokes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/font8x8.h"
#include "console/graphics.h"
#include "console/screen.h"

namespace console {

// One row of the screen down, as a pointer step.
inline constexpr std::ptrdiff_t kRowStep = kScreenWidth;

// A bitmap of up to 8 x 8 pixels laid out as a glyph: rows top first, bit 7 the leftmost pixel.
using Stamp = Glyph;

// Sets the stamp's pixels to the colour, its top left corner at pixel (x, y).
void draw_stamp(Screen& screen, int x, int y, const Stamp& stamp, std::uint8_t colour);

// Fills the 3 x 3 pixels around pixel (x, y). Inline, for the marks at every segment end.
void draw_dot_clipped(Screen& screen, int x, int y, std::uint8_t colour);
// Notes the dot in the screen's record (drawing_record.h).
void record_dot(Screen& screen, int x, int y, std::uint8_t colour);
inline void draw_dot(Screen& screen, int x, int y, std::uint8_t colour) {
  if (screen.record != nullptr) record_dot(screen, x, y, colour);
  const PixelRect& a = screen.area;
  if (x <= a.x1 || x >= a.x2 || y <= a.y1 || y >= a.y2) {
    draw_dot_clipped(screen, x, y, colour);
    return;
  }
  std::uint8_t* at = screen.pixels().data() + (y - 1) * kRowStep + (x - 1);
  for (int r = 0; r < 3; ++r, at += kScreenWidth) {
    at[0] = colour;
    at[1] = colour;
    at[2] = colour;
  }
}

// Dots (as draw_dot) at the nearest pixels of start + j * step, for j from 0 to count.
void draw_dots_along(Screen& screen, const PixelPoint& start, const PixelPoint& step, int count,
                     std::uint8_t colour);

// Writes the text in the font, the first character's cell with its top left corner at pixel
// (x, y) and each further cell 8 pixels to the right.
void draw_pixel_text(Screen& screen, int x, int y, std::string_view text, std::uint8_t colour);

// The nearest pixel of a point given in pixels; false when it lies so far off the screen (or is
// not finite) that no mark drawn around it could reach the screen. Asked at every mark, so
// inline and without a call to floor: shifted to be positive, the truncation is the floor.
inline bool pixel_near(const PixelPoint& point, int& x, int& y) {
  constexpr double kReach = 4096.0;
  if (!(point.x > -kReach && point.x < kReach && point.y > -kReach && point.y < kReach)) {
    return false;
  }
  constexpr int kShift = static_cast<int>(kReach);
  x = static_cast<int>(point.x + (kReach + 0.5)) - kShift;
  y = static_cast<int>(point.y + (kReach + 0.5)) - kShift;
  return true;
}

// A line between two world points drawn as dots: every second pixel along its longer axis,
// counted from the first point, clipped to the drawing area.
void draw_dotted_line(Screen& screen, double x1, double y1, double x2, double y2,
                      std::uint8_t colour);

// A ring of pixels of the given radius round pixel (x, y): the pixels whose centres lie nearest
// the circle, one per step along the axis the circle runs across there.
void draw_ring(Screen& screen, int x, int y, int radius, std::uint8_t colour);

}  // namespace console

// What was drawn into the picture area, kept beside the pixels for pictures that take it without
// loss (an SVG): every line with its ends as exact, unrounded pixel coordinates, every mark and
// every label, in the order they were drawn. Drawing with a record attached to the screen sets
// exactly the pixels it sets without one; the record only listens. Filling the drawing area
// starts the record afresh, since the fill covers everything drawn in it before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "console/screen.h"

namespace console {

// The drawing area filled with a colour.
struct RecordedFill {
  PixelRect rect;
  std::uint8_t colour = 0;
};

// A line between two pixel positions (pixel centres at whole numbers), as clipped to the area:
// rounded, its ends are the pixels the line was drawn between.
struct RecordedLine {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  std::uint8_t colour = 0;
  bool dotted = false;  // every second pixel along its longer axis
};

// 3 x 3 dots around pixels.
struct RecordedDots {
  std::vector<std::array<int, 2>> centres;
  std::uint8_t colour = 0;
};

// An 8 x 8 bitmap (rows top first, bit 7 leftmost) with its top left pixel.
struct RecordedStamp {
  int x = 0;
  int y = 0;
  std::array<std::uint8_t, 8> rows{};
  std::uint8_t colour = 0;
};

// A ring of pixels round a centre pixel.
struct RecordedRing {
  int x = 0;
  int y = 0;
  int radius = 0;
  std::uint8_t colour = 0;
};

// Text in the 8 x 8 font: the first cell's top left pixel.
struct RecordedText {
  int x = 0;
  int y = 0;
  std::string text;
  std::uint8_t colour = 0;
};

using RecordedItem = std::variant<RecordedFill, RecordedLine, RecordedDots, RecordedStamp,
                                  RecordedRing, RecordedText>;

struct DrawingRecord {
  std::vector<RecordedItem> items;
  PixelRect area{0, 0, -1, -1};  // the drawing area the items are clipped to
};

}  // namespace console

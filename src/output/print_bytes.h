// What the three printer outputs share: which screen pixels print as ink, print bytes of eight
// pixels (across a row for PCL, down a column for the dot-matrix printers), the cut of a run of
// pixels into whole groups and a rest, and the two-byte column count of a band line. Pixels are
// read from the screen as each print byte is built; the picture is never copied.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace output {

// The screen as the printers see it: colour 0 and the background colour are paper.
struct InkScreen {
  const console::Screen& screen;
  std::int16_t background_colour = 0;
};

// 1 when the colour is neither 0 nor the background colour, else 0.
inline int ink_test(std::uint8_t colour, std::int16_t background_colour) {
  return colour != 0 && colour != background_colour ? 1 : 0;
}

// The print byte of `count` pixels (at most 8) from (x, y) on, stepping by (dx, dy): the first
// pixel in bit 7, the next in bit 6 and so on; bits for missing pixels are 0, so a partial byte
// is filled from bit 7 down. A count of 0 or less gives 0.
std::uint8_t print_byte(const InkScreen& ink, int x, int y, int dx, int dy, int count);

// The print byte of the pixels x to x + 7 of row y, none right of column `last_x`.
inline std::uint8_t row_print_byte(const InkScreen& ink, int x, int y, int last_x) {
  return print_byte(ink, x, y, 1, 0, last_x - x + 1);
}

// The print byte of the rows y to y + 7 of column x, none below row `last_y`.
inline std::uint8_t column_print_byte(const InkScreen& ink, int x, int y, int last_y) {
  return print_byte(ink, x, y, 0, 1, last_y - y + 1);
}

// n pixels cut into groups of g: the whole part floor(n / g) * g, printed group by group, and the
// rest n - whole, which gives one more, partial group when it is above 0.
struct Groups {
  int whole = 0;
  int rest = 0;
};
Groups groups_of(int n, int g);

// The column count of a band line: c mod 256, then c div 256.
std::array<std::uint8_t, 2> column_count_bytes(int columns);

}  // namespace output

// The text rows under the data line, where keys write a line of their own: the first of them
// (directly below the data line) holds the distance of D. Each is written whole, 80 columns and
// no line end, so that it keeps nothing of a longer line before it and never scrolls the screen.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "viewer/screen_layout.h"

namespace viewer {

// The row of D's distance, counted from the data line.
inline constexpr int kDistanceLine = 1;

// The text row `below` rows under the data line; 0 when the screen has no such row.
int row_below_data_line(const ModeValues& mode, int below);

// Writes the text over the whole row (cut at 80 columns); an empty text clears it. Nothing for
// row 0.
void write_info_row(console::Screen& screen, int row, std::string_view text);

}  // namespace viewer

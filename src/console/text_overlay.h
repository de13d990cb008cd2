// The text overlay of the graphics screen: 80 columns of 8 x 8 cells, 60 or 43 rows, glyphs in
// colour 15 on a cell background of colour 0. A cursor, text written with or without a line end,
// wrapping after column 80 and scrolling when a line end is written on the last row. The text that
// stands in a row can be read back from the pixels.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

inline constexpr std::uint8_t kTextColour = 15;
inline constexpr std::uint8_t kTextBackground = 0;

// Places the cursor at (row, column), both from 1; values are held within the screen.
void locate(Screen& screen, int row, int column);

// Writes text at the cursor; the cursor moves on. Characters outside printable ASCII show as a
// blank cell.
void write_text(Screen& screen, std::string_view text);

// Writes text and then a line end: the cursor goes to column 1 of the next row, and the screen
// scrolls up one text row when it is already on the last row.
void write_line(Screen& screen, std::string_view text);

// Ends the line at the cursor (a line end with no text).
void new_line(Screen& screen);

// Blanks `count` cells from (row, column) on, row after row, as blanks written there would, but
// leaves the cursor where it is and never scrolls: cells past the last row are not there to blank.
void clear_cells(Screen& screen, int row, int column, int count);

// The text that stands in a row (from 1), read back from the pixels: 80 characters, a blank for
// an empty cell (all background) and '?' for a cell that holds no glyph of the font.
std::string row_text(const Screen& screen, int row);

// The character a cell (row and column from 1) shows, read back from its pixels: a blank for an
// empty cell, 0 for a cell that holds no glyph of the font (or lies off the screen).
char cell_character(const Screen& screen, int row, int column);

}  // namespace console

#include "console/text_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/font8x8.h"

namespace console {

namespace {

bool cell_on_screen(const Screen& screen, int row, int column) {
  return row >= 1 && row <= screen.text_rows() && column >= 1 && column <= kTextColumns;
}

std::size_t cell_origin(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kCellSize) * kScreenWidth +
         static_cast<std::size_t>((column - 1) * kCellSize);
}

void draw_cell(Screen& screen, int row, int column, char c) {
  if (!cell_on_screen(screen, row, column)) return;
  const Glyph& glyph = glyph_of(c);
  std::uint8_t* cell = screen.pixels().data() + cell_origin(row, column);
  for (int r = 0; r < kCellSize; ++r) {
    std::uint8_t* line = cell + static_cast<std::ptrdiff_t>(r) * kScreenWidth;
    const unsigned bits = glyph[static_cast<std::size_t>(r)];
    for (int b = 0; b < kCellSize; ++b) {
      line[b] = (bits & (0x80U >> static_cast<unsigned>(b))) != 0 ? kTextColour : kTextBackground;
    }
  }
}

// Moves the pixels under the text rows up one cell height; the band below the last text row
// (EGA mode leaves six pixel rows there) is not part of the text screen and stays.
void scroll_up(Screen& screen) {
  const auto band = static_cast<std::size_t>(screen.text_rows() * kCellSize) * kScreenWidth;
  const auto cell_row = static_cast<std::size_t>(kCellSize) * kScreenWidth;
  std::uint8_t* pixels = screen.pixels().data();
  std::memmove(pixels, pixels + cell_row, band - cell_row);
  std::memset(pixels + band - cell_row, kTextBackground, cell_row);
}

void line_end(Screen& screen) {
  TextCursor& cursor = screen.cursor;
  cursor.column = 1;
  cursor.wrap_pending = false;
  if (cursor.row >= screen.text_rows()) {
    cursor.row = screen.text_rows();
    scroll_up(screen);
  } else {
    ++cursor.row;
  }
}

}  // namespace

void locate(Screen& screen, int row, int column) {
  const int rows = std::max(screen.text_rows(), 1);
  screen.cursor.row = std::clamp(row, 1, rows);
  screen.cursor.column = std::clamp(column, 1, kTextColumns);
  screen.cursor.wrap_pending = false;
}

void write_text(Screen& screen, std::string_view text) {
  if (screen.text_rows() == 0) return;
  TextCursor& cursor = screen.cursor;
  for (char c : text) {
    // The wrap waits for the next character, so that a text ending in the last column of the
    // last row leaves the screen where it is.
    if (cursor.wrap_pending) line_end(screen);
    draw_cell(screen, cursor.row, cursor.column, c);
    if (cursor.column >= kTextColumns) {
      cursor.wrap_pending = true;
    } else {
      ++cursor.column;
    }
  }
}

void write_line(Screen& screen, std::string_view text) {
  write_text(screen, text);
  new_line(screen);
}

void new_line(Screen& screen) {
  if (screen.text_rows() == 0) return;
  line_end(screen);
}

void clear_cells(Screen& screen, int row, int column, int count) {
  for (int k = 0; k < count; ++k) {
    const int cell = column - 1 + k;
    const int r = row + cell / kTextColumns;
    if (r > screen.text_rows()) return;
    draw_cell(screen, r, cell % kTextColumns + 1, ' ');
  }
}

char cell_character(const Screen& screen, int row, int column) {
  if (row < 1 || row > screen.text_rows() || column < 1 || column > kTextColumns) return 0;
  const std::uint8_t* cell = screen.pixels().data() + cell_origin(row, column);
  Glyph seen{};
  for (int r = 0; r < kCellSize; ++r) {
    const std::uint8_t* line = cell + static_cast<std::ptrdiff_t>(r) * kScreenWidth;
    unsigned bits = 0;
    for (int b = 0; b < kCellSize; ++b) {
      if (line[b] == kTextColour) {
        bits |= 0x80U >> static_cast<unsigned>(b);
      } else if (line[b] != kTextBackground) {
        return 0;
      }
    }
    seen[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(bits);
  }
  for (int code = 32; code <= 126; ++code) {
    if (glyph_of(static_cast<char>(code)) == seen) return static_cast<char>(code);
  }
  return 0;
}

std::string row_text(const Screen& screen, int row) {
  std::string text(kTextColumns, ' ');
  if (row < 1 || row > screen.text_rows()) return text;
  for (int column = 1; column <= kTextColumns; ++column) {
    const char found = cell_character(screen, row, column);
    text[static_cast<std::size_t>(column - 1)] = found != 0 ? found : '?';
  }
  return text;
}

}  // namespace console

#include <gtest/gtest.h>

#include <string>

#include "console/font8x8.h"
#include "console/graphics.h"
#include "console/text_overlay.h"

namespace console {
namespace {

constexpr std::uint8_t kPicture = 8;

std::string printable() {
  std::string s;
  for (int c = 32; c <= 126; ++c) s.push_back(static_cast<char>(c));
  return s;
}

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

class ConsoleTextOverlay : public ::testing::TestWithParam<ScreenMode> {
 protected:
  void SetUp() override {
    screen.set_mode(GetParam());
    rows = screen.text_rows();
  }
  Screen screen;
  int rows = 0;
};

TEST_P(ConsoleTextOverlay, GlyphLandsInItsCellInTextColoursAndNothingElseChanges) {
  fill_area(screen, PixelRect{0, 0, 639, screen.height() - 1}, kPicture);
  locate(screen, 3, 5);
  write_text(screen, "A");
  const Glyph& a = glyph_of('A');
  int ink = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in_cell = x >= 32 && x < 40 && y >= 16 && y < 24;
      if (!in_cell) {
        ASSERT_EQ(screen.pixel(x, y), kPicture) << x << "," << y;
        continue;
      }
      const bool bit = (a[static_cast<std::size_t>(y - 16)] & (0x80U >> (x - 32))) != 0;
      EXPECT_EQ(screen.pixel(x, y), bit ? kTextColour : kTextBackground) << x << "," << y;
      ink += bit ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(screen.cursor.row, 3);
  EXPECT_EQ(screen.cursor.column, 6);
  // The picture around the glyph holds no glyph of the font.
  EXPECT_EQ(row_text(screen, 3), std::string(4, '?') + "A" + std::string(75, '?'));
}

TEST_P(ConsoleTextOverlay, EveryPrintableCharacterReadsBack) {
  // 95 characters from the first column: the last 15 wrap onto the second row.
  write_text(screen, printable());
  EXPECT_EQ(row_text(screen, 1), printable().substr(0, 80));
  EXPECT_EQ(row_text(screen, 2), padded(printable().substr(80)));
  EXPECT_EQ(screen.cursor.row, 2);
  EXPECT_EQ(screen.cursor.column, 16);
  // Glyphs must differ in pixels, not only in code: a blank never stands for a glyph.
  for (int c = 33; c <= 126; ++c) EXPECT_NE(glyph_of(static_cast<char>(c)), glyph_of(' ')) << c;
}

TEST_P(ConsoleTextOverlay, CellsThatHoldNoGlyphReadAsQuestionMarks) {
  fill_area(screen, PixelRect{0, 0, 639, screen.height() - 1}, kPicture);
  locate(screen, 2, 1);
  write_text(screen, "OK");
  screen.set_pixel(8 + 7, 8 + 7, kTextColour);  // one stray pixel in the corner of the 'K' cell
  EXPECT_EQ(row_text(screen, 2).substr(0, 3), "O??");  // the third cell is picture
  locate(screen, 2, 3);
  write_text(screen, "\x01\t");  // unprintable: blank cells
  EXPECT_EQ(row_text(screen, 2).substr(0, 5), "O?  ?");
}

TEST_P(ConsoleTextOverlay, LocateHoldsTheCursorOnTheScreen) {
  locate(screen, 0, -4);
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
  locate(screen, 1000, 81);
  EXPECT_EQ(screen.cursor.row, rows);
  EXPECT_EQ(screen.cursor.column, 80);
  locate(screen, 4, 68);
  EXPECT_EQ(screen.cursor.row, 4);
  EXPECT_EQ(screen.cursor.column, 68);
}

TEST_P(ConsoleTextOverlay, TextWrapsAfterTheLastColumn) {
  locate(screen, 5, 75);
  write_text(screen, "ABCDEFGH");
  EXPECT_EQ(row_text(screen, 5).substr(74), "ABCDEF");
  EXPECT_EQ(row_text(screen, 6), padded("GH"));
  EXPECT_EQ(screen.cursor.row, 6);
  EXPECT_EQ(screen.cursor.column, 3);
}

TEST_P(ConsoleTextOverlay, FillingTheLastRowExactlyDoesNotScroll) {
  locate(screen, rows - 1, 1);
  write_text(screen, "ABOVE");
  locate(screen, rows, 58);
  write_text(screen, "HOME FOR NEXT STRUCTURE");  // 23 characters: columns 58 to 80
  EXPECT_EQ(row_text(screen, rows), padded(std::string(57, ' ') + "HOME FOR NEXT STRUCTURE"));
  EXPECT_EQ(row_text(screen, rows - 1), padded("ABOVE"));
  EXPECT_EQ(screen.cursor.row, rows);
  EXPECT_TRUE(screen.cursor.wrap_pending);
}

TEST_P(ConsoleTextOverlay, LineEndOnTheLastRowScrollsTheWholeScreen) {
  locate(screen, 1, 1);
  write_line(screen, "TOP");
  write_line(screen, "SECOND");
  fill_area(screen, PixelRect{100, 100, 100, 100}, kPicture);  // a pixel of the picture
  screen.set_pixel(100, rows * 8 - 1, 3);  // on the last text row, right of the text
  locate(screen, rows, 1);
  write_line(screen, "LAST");
  EXPECT_EQ(row_text(screen, 1), padded("SECOND"));
  EXPECT_EQ(row_text(screen, rows - 1), padded("LAST        ?"));  // with the stray pixel
  EXPECT_EQ(row_text(screen, rows), padded(""));
  EXPECT_EQ(screen.pixel(100, 92), kPicture);
  EXPECT_EQ(screen.pixel(100, 100), 0);
  EXPECT_EQ(screen.pixel(100, rows * 8 - 9), 3);
  for (int y = rows * 8 - 8; y < rows * 8; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.pixel(x, y), kTextBackground) << x << "," << y;
  }
  EXPECT_EQ(screen.cursor.row, rows);
  EXPECT_EQ(screen.cursor.column, 1);
}

TEST_P(ConsoleTextOverlay, WrappingOffTheLastRowScrollsBeforeTheNextCharacter) {
  locate(screen, rows, 80);
  write_text(screen, "A");
  EXPECT_EQ(row_text(screen, rows).back(), 'A');
  write_text(screen, "B");
  EXPECT_EQ(row_text(screen, rows - 1).back(), 'A');
  EXPECT_EQ(row_text(screen, rows), padded("B"));
}

TEST_P(ConsoleTextOverlay, AFullLineWithALineEndAdvancesOneRow) {
  locate(screen, 7, 1);
  write_line(screen, std::string(80, 'x'));
  EXPECT_EQ(screen.cursor.row, 8);
  EXPECT_EQ(screen.cursor.column, 1);
  write_text(screen, "y");
  EXPECT_EQ(row_text(screen, 8), padded("y"));
  new_line(screen);
  new_line(screen);
  EXPECT_EQ(screen.cursor.row, 10);
}

TEST_P(ConsoleTextOverlay, ClearingCellsBlanksThemOverRowsWithoutMovingOrScrolling) {
  fill_area(screen, PixelRect{0, 0, 639, screen.height() - 1}, kPicture);
  for (int row = rows - 2; row <= rows; ++row) {
    locate(screen, row, 1);
    write_text(screen, std::string(80, 'x'));
  }
  locate(screen, 3, 4);
  // From column 71 of the row before the last: its last 10 cells, then the whole last row and
  // beyond it, where there is nothing to blank.
  clear_cells(screen, rows - 1, 71, 200);
  EXPECT_EQ(row_text(screen, rows - 2), std::string(80, 'x'));
  EXPECT_EQ(row_text(screen, rows - 1), std::string(70, 'x') + std::string(10, ' '));
  EXPECT_EQ(row_text(screen, rows), padded(""));
  EXPECT_EQ(screen.cursor.row, 3);
  EXPECT_EQ(screen.cursor.column, 4);
  // The blanks are cells of the text background, like the cells a blank is written into.
  EXPECT_EQ(screen.pixel(639, rows * 8 - 1), kTextBackground);
  EXPECT_EQ(screen.pixel(639, (rows - 3) * 8 - 1), kPicture);  // above the text, untouched

  clear_cells(screen, rows - 2, 5, 3);
  EXPECT_EQ(row_text(screen, rows - 2), "xxxx   " + std::string(73, 'x'));
  clear_cells(screen, rows - 2, 1, 0);
  EXPECT_EQ(row_text(screen, rows - 2).front(), 'x');
}

INSTANTIATE_TEST_SUITE_P(BothModes, ConsoleTextOverlay,
                         ::testing::Values(ScreenMode::kVga, ScreenMode::kEga));

TEST(ConsoleTextOverlayEga, ScrollLeavesThePixelsBelowTheTextRows) {
  Screen screen;
  screen.set_mode(ScreenMode::kEga);
  screen.set_pixel(0, 345, 9);  // 43 rows of text end at pixel row 343
  locate(screen, 43, 1);
  new_line(screen);
  EXPECT_EQ(screen.pixel(0, 345), 9);
}

TEST(ConsoleTextOverlayText, TextModeDrawsNothing) {
  Screen screen;
  screen.set_mode(ScreenMode::kText);
  write_line(screen, "nothing to see");
  locate(screen, 5, 5);
  EXPECT_TRUE(screen.pixels().empty());
  EXPECT_EQ(row_text(screen, 1), std::string(80, ' '));
}

}  // namespace
}  // namespace console

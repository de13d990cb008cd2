/*
 * Checks how screen pixels become print bytes: the ink rule for one pixel, the packing of up to
 * eight pixels down a column or across a row, and the arithmetic that splits a length into groups
 * and a column count into two bytes. The packing tests draw on a Screen and read it through an
 * InkScreen, so they also depend on the ink rule.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "output/print_bytes.h"

namespace output {
namespace {

TEST(PrintBytes, ColourZeroAndTheBackgroundArePaper) {
  for (int background = 0; background < 16; ++background) {
    for (int colour = 0; colour < 16; ++colour) {
      EXPECT_EQ(ink_test(static_cast<std::uint8_t>(colour), static_cast<std::int16_t>(background)),
                colour != 0 && colour != background ? 1 : 0)
          << colour << " on " << background;
    }
  }
}

TEST(PrintBytes, FirstPixelIsBitSevenAndMissingPixelsAreZero) {
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  // Down column 3 and across row 2 alike: ink (7), paper (0), ink (12), background (4), ink ...
  const std::uint8_t colours[] = {7, 0, 12, 4, 15, 1, 4, 9, 2};
  for (int i = 0; i < 9; ++i) {
    // Both runs start at (3, 2) with the same colour, so one expected byte serves both directions.
    screen.set_pixel(3, 2 + i, colours[i]);
    screen.set_pixel(3 + i, 2, colours[i]);
  }
  const InkScreen ink{screen, 4};
  struct Case {
    int count;
    std::uint8_t byte;
  };
  // With 4 as paper the first eight pixels give 1, 0, 1, 0, 1, 1, 0, 1. A count of 9 must ignore
  // the ninth, and 5 leaves the low three bits clear.
  const Case cases[] = {{8, 0b10101101}, {9, 0b10101101}, {5, 0b10101000},
                        {1, 0b10000000}, {0, 0},          {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(print_byte(ink, 3, 2, 0, 1, c.count), c.byte);
    EXPECT_EQ(print_byte(ink, 3, 2, 1, 0, c.count), c.byte);
  }
  EXPECT_EQ(column_print_byte(ink, 3, 2, 6), 0b10101000);  // rows 2 to 6
  EXPECT_EQ(row_print_byte(ink, 3, 2, 7), 0b10101000);     // columns 3 to 7
  EXPECT_EQ(row_print_byte(ink, 3, 2, 639), 0b10101101);
}

TEST(PrintBytes, GroupsAndColumnCounts) {
  struct Case {
    int n, g, whole, rest;
  };
  const Case cases[] = {{521, 8, 520, 1}, {431, 24, 408, 23}, {281, 24, 264, 17},
                        {431, 8, 424, 7}, {281, 8, 280, 1},   {48, 24, 48, 0}};
  for (const Case& c : cases) {
    const Groups groups = groups_of(c.n, c.g);
    EXPECT_EQ(groups.whole, c.whole) << c.n << " / " << c.g;
    EXPECT_EQ(groups.rest, c.rest) << c.n << " / " << c.g;
  }
  // 521 is 2 * 256 + 9, and the low byte comes first.
  EXPECT_EQ(column_count_bytes(521), (std::array<std::uint8_t, 2>{9, 2}));
  EXPECT_EQ(column_count_bytes(255), (std::array<std::uint8_t, 2>{255, 0}));
  EXPECT_EQ(column_count_bytes(256), (std::array<std::uint8_t, 2>{0, 1}));
}

}  // namespace
}  // namespace output

/*
 * Checks the pixel store of a Screen and the state that goes with its mode. set_mode decides the
 * sizes and resets pixels, cursor, drawing area and window, so the mode test first spoils that
 * state and then switches. The other tests cover the order of the pixels in memory, coordinates
 * outside the screen, and text mode, which has no pixels at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "console/screen.h"

namespace console {
namespace {

struct ModeCase {
  ScreenMode mode;
  int width;
  int height;
  int text_rows;
};

class ConsoleScreenModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ConsoleScreenModes, ModeGivesItsSizesAndAFreshScreen) {
  const ModeCase c = GetParam();
  EXPECT_EQ(screen_height(c.mode), c.height);
  EXPECT_EQ(text_rows_of(c.mode), c.text_rows);

  // Give everything a value that differs from a fresh screen; otherwise a reset that was left out
  // would go unnoticed. For the VGA case this also shows that setting the same mode again clears
  // the screen.
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  screen.set_pixel(5, 5, 9);
  screen.cursor = TextCursor{7, 12, true};
  screen.area = PixelRect{10, 10, 20, 20};
  screen.window_set = true;

  screen.set_mode(c.mode);
  EXPECT_EQ(screen.mode(), c.mode);
  EXPECT_EQ(screen.width(), c.width);
  EXPECT_EQ(screen.height(), c.height);
  EXPECT_EQ(screen.text_rows(), c.text_rows);
  ASSERT_EQ(screen.pixels().size(), static_cast<std::size_t>(c.width * c.height));
  EXPECT_TRUE(std::all_of(screen.pixels().begin(), screen.pixels().end(),
                          [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
  EXPECT_FALSE(screen.cursor.wrap_pending);
  EXPECT_FALSE(screen.window_set);
  EXPECT_EQ(screen.area.x1, 0);
  EXPECT_EQ(screen.area.y1, 0);
  // The corners of the area are inclusive, so a width of 640 ends at 639. In text mode, with no
  // width, the area ends at -1 and is empty.
  EXPECT_EQ(screen.area.x2, c.width - 1);
  EXPECT_EQ(screen.area.y2, c.height - 1);
}

INSTANTIATE_TEST_SUITE_P(AllModes, ConsoleScreenModes,
                         ::testing::Values(ModeCase{ScreenMode::kVga, 640, 480, 60},
                                           ModeCase{ScreenMode::kEga, 640, 350, 43},
                                           ModeCase{ScreenMode::kText, 0, 0, 0}));

TEST(ConsoleScreen, PixelsAreRowMajorAndTheEdgesAreHeld) {
  Screen screen;
  screen.set_mode(ScreenMode::kEga);
  screen.set_pixel(639, 349, 7);
  screen.set_pixel(3, 2, 11);
  EXPECT_EQ(screen.pixel(639, 349), 7);
  // The index is y * width + x: 349 * 640 + 639 = 223999, the last of 224000 pixels.
  EXPECT_EQ(screen.pixels()[349 * 640 + 639], 7);
  EXPECT_EQ(screen.pixels()[2 * 640 + 3], 11);

  const auto before = screen.pixels();
  // Checking the index alone would not be enough: x = 640 in row 0 gives 640, which is the first
  // pixel of row 1. The comparison with the earlier pixels catches such a stray write.
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{640, 0},
                             std::pair{0, 350}, std::pair{-100000, 100000}}) {
    screen.set_pixel(x, y, 12);
    EXPECT_EQ(screen.pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(screen.pixels(), before);
}

TEST(ConsoleScreen, TextModeHasNoPixels) {
  Screen screen;
  screen.set_mode(ScreenMode::kText);
  screen.set_pixel(0, 0, 5);
  EXPECT_EQ(screen.pixel(0, 0), 0);
  EXPECT_TRUE(screen.pixels().empty());
}

}  // namespace
}  // namespace console

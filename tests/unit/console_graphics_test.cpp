#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "console/graphics.h"

namespace console {
namespace {

constexpr std::uint8_t kOutside = 1;     // the screen around the area
constexpr std::uint8_t kBackground = 8;  // the area
constexpr std::uint8_t kInk = 14;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// The picture as the viewer sets it up: the area (10,10)-(530,frame bottom) and the window of
// scale 11 (-5.5 .. 9.9 across, -5.5 .. 5.5 up).
struct Picture {
  ScreenMode mode;
  int frame_bottom;
};

class ConsoleGraphics : public ::testing::TestWithParam<Picture> {
 protected:
  void SetUp() override {
    screen.set_mode(GetParam().mode);
    fill_area(screen, PixelRect{0, 0, 639, screen.height() - 1}, kOutside);
    fill_area(screen, area(), kBackground);
    ASSERT_TRUE(set_world_window(screen, WorldRect{-5.5, -5.5, 9.9, 5.5}));
  }

  PixelRect area() const { return PixelRect{10, 10, 530, GetParam().frame_bottom}; }

  bool in_area(int x, int y) const {
    const PixelRect a = area();
    return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
  }

  int count(std::uint8_t colour) const {
    int n = 0;
    for (std::uint8_t p : screen.pixels()) n += p == colour ? 1 : 0;
    return n;
  }

  // True when every pixel outside the area still shows the colour around it.
  bool outside_untouched() const {
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        if (!in_area(x, y) && screen.pixel(x, y) != kOutside) return false;
      }
    }
    return true;
  }

  Screen screen;
};

TEST_P(ConsoleGraphics, WindowCornersFallOnTheAreaEdges) {
  const int bottom = GetParam().frame_bottom;
  struct Case {
    double x, y;
    double px, py;
  };
  const Case cases[] = {
      {-5.5, -5.5, 10, static_cast<double>(bottom)},  // left, bottom
      {9.9, 5.5, 530, 10},                            // right, top
      {-5.5, 5.5, 10, 10},                            // left, top
      {9.9, -5.5, 530, static_cast<double>(bottom)},  // right, bottom
      // The origin: 5/14 of the way across, halfway down.
      {0.0, 0.0, 10 + 520.0 * 5.0 / 14.0, (10 + bottom) / 2.0},
  };
  for (const Case& c : cases) {
    const PixelPoint p = world_to_pixel(screen, c.x, c.y);
    EXPECT_NEAR(p.x, c.px, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.py, 1e-9) << c.x << "," << c.y;
  }
}

TEST_P(ConsoleGraphics, WindowCornersAreDrawnOnTheAreaCorners) {
  // A point line at each world corner lands on the matching corner pixel of the area.
  const PixelRect a = area();
  draw_line(screen, -5.5, -5.5, -5.5, -5.5, kInk);
  draw_line(screen, 9.9, 5.5, 9.9, 5.5, kInk);
  EXPECT_EQ(screen.pixel(a.x1, a.y2), kInk);
  EXPECT_EQ(screen.pixel(a.x2, a.y1), kInk);
  EXPECT_EQ(count(kInk), 2);
}

TEST_P(ConsoleGraphics, WindowStaysInForceWhenTheAreaIsFilledAgain) {
  const PixelPoint before = world_to_pixel(screen, 1.25, -2.0);
  fill_area(screen, area(), 3);
  const PixelPoint after = world_to_pixel(screen, 1.25, -2.0);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_EQ(count(kBackground), 0);
  EXPECT_EQ(count(3), 521 * (GetParam().frame_bottom - 9));
}

TEST_P(ConsoleGraphics, UnusableWindowsAreRefusedAndTheOldOneStays) {
  const PixelPoint before = world_to_pixel(screen, 2.0, 3.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const WorldRect bad[] = {
      {1.0, 0.0, 1.0, 5.0},    {0.0, 2.0, 5.0, 2.0},   {nan, 0.0, 1.0, 1.0},
      {0.0, 0.0, kInf, 1.0},   {0.0, -kInf, 1.0, 1.0}, {-kMax, 0.0, kMax, 1.0},
      {0.0, 0.0, 1e-320, 1.0},
  };
  for (const WorldRect& w : bad) {
    EXPECT_FALSE(set_world_window(screen, w)) << w.x1 << " " << w.y1 << " " << w.x2 << " " << w.y2;
  }
  const PixelPoint after = world_to_pixel(screen, 2.0, 3.0);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
}

TEST_P(ConsoleGraphics, LineInsideDrawsBothEndsAndOnePixelPerStep) {
  // Pixel (100, 50) to (160, 90) and the same line backwards.
  const auto world = [&](int px, int py) {
    const double bottom = GetParam().frame_bottom;
    return std::pair{-5.5 + (px - 10) * 15.4 / 520.0, -5.5 + (bottom - py) * 11.0 / (bottom - 10)};
  };
  const auto [x1, y1] = world(100, 50);
  const auto [x2, y2] = world(160, 90);
  for (int direction = 0; direction < 2; ++direction) {
    SetUp();
    if (direction == 0) {
      draw_line(screen, x1, y1, x2, y2, kInk);
    } else {
      draw_line(screen, x2, y2, x1, y1, kInk);
    }
    EXPECT_EQ(screen.pixel(100, 50), kInk);
    EXPECT_EQ(screen.pixel(160, 90), kInk);
    // x is the longer axis: exactly one pixel per column, the one nearest the ideal line.
    EXPECT_EQ(count(kInk), 61);
    for (int x = 100; x <= 160; ++x) {
      const double ideal = 50 + (x - 100) * 40.0 / 60.0;
      int inked = 0;
      for (int y = 0; y < screen.height(); ++y) {
        if (screen.pixel(x, y) != kInk) continue;
        ++inked;
        EXPECT_LE(std::abs(y - ideal), 0.5 + 1e-9) << x << "," << y;
      }
      EXPECT_EQ(inked, 1) << x;
    }
  }
}

TEST_P(ConsoleGraphics, LineWhollyOutsideLeavesNoPixel) {
  const double lines[][4] = {
      {10.0, -5.0, 12.0, 5.0},     // right of the window
      {-9.0, 6.0, 20.0, 9.0},      // above
      {-20.0, -6.0, 20.0, -30.0},  // below
      {-5.6, -5.0, -5.6, 5.0},     // just left of the left edge (more than half a pixel)
      {-40.0, 0.0, 0.0, 40.0},     // diagonal past the top left corner
  };
  for (const auto& l : lines) draw_line(screen, l[0], l[1], l[2], l[3], kInk);
  EXPECT_EQ(count(kInk), 0);
}

TEST_P(ConsoleGraphics, LineCrossingAnEdgeStopsAtIt) {
  const int bottom = GetParam().frame_bottom;
  const int mid = (10 + bottom) / 2;
  // From the origin's row to far beyond the right edge: every column up to 530, none further.
  draw_line(screen, 0.0, 0.0, 100.0, 0.0, kInk);
  const int origin_x = static_cast<int>(std::lround(10 + 520.0 * 5.0 / 14.0));
  for (int x = origin_x; x <= 530; ++x) EXPECT_EQ(screen.pixel(x, mid), kInk) << x;
  EXPECT_EQ(screen.pixel(531, mid), kOutside);
  EXPECT_EQ(count(kInk), 530 - origin_x + 1);

  // Slanting through the bottom edge: the last row drawn is the frame bottom.
  SetUp();
  draw_line(screen, 0.0, 0.0, 3.0, -50.0, kInk);
  int lowest = -1;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < 640; ++x) {
      if (screen.pixel(x, y) == kInk) lowest = y;
    }
  }
  EXPECT_EQ(lowest, bottom);
  EXPECT_TRUE(outside_untouched());
}

TEST_P(ConsoleGraphics, TheEdgePixelsTakeLinesUpToHalfAPixelOutside) {
  // Pixel column 530.4 and row bottom + 0.4 still round onto the area's last column and row,
  // also for lines that run far out of it and have to be cut.
  const int bottom = GetParam().frame_bottom;
  const double x_edge = -5.5 + 520.4 * 15.4 / 520.0;
  const double y_edge = -5.5 - 0.4 * 11.0 / (bottom - 10);
  draw_line(screen, x_edge, 0.0, x_edge, 100.0, kInk);
  draw_line(screen, -100.0, y_edge, 0.0, y_edge, kInk);
  EXPECT_EQ(screen.pixel(530, 10), kInk);
  EXPECT_EQ(screen.pixel(530, (10 + bottom) / 2), kInk);
  EXPECT_EQ(screen.pixel(10, bottom), kInk);
  EXPECT_EQ(screen.pixel(100, bottom), kInk);
  EXPECT_TRUE(outside_untouched());
}

TEST_P(ConsoleGraphics, HugeAndNonFiniteEndsAreSafe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int mid = (10 + GetParam().frame_bottom) / 2;
  // A huge end crossing the area draws the visible part of the very same line.
  draw_line(screen, 0.0, 0.0, 1e30, 0.0, kInk);
  EXPECT_EQ(screen.pixel(530, mid), kInk);
  EXPECT_EQ(screen.pixel(200, mid), kInk);
  const int horizontal = count(kInk);

  SetUp();
  draw_line(screen, -1e30, 0.0, 1e30, 0.0, kInk);
  EXPECT_EQ(count(kInk), 521);  // the whole row, edge to edge

  // Both ends far out on either side: the diagonal through the origin still crosses the area.
  // (Far ends place the visible part to about 1e-16 of their distance, so these are 1e6 away.)
  SetUp();
  draw_line(screen, -1e6, -1e6, 1e6, 1e6, kInk);
  const PixelPoint origin = world_to_pixel(screen, 0.0, 0.0);
  EXPECT_EQ(screen.pixel(static_cast<int>(std::lround(origin.x)),
                         static_cast<int>(std::lround(origin.y))),
            kInk);
  EXPECT_EQ(screen.pixel(10, GetParam().frame_bottom), kInk);  // enters at the bottom left
  EXPECT_TRUE(outside_untouched());

  // At the ends of the double range nothing overflows and nothing lands outside the area.
  SetUp();
  draw_line(screen, -kMax, -kMax, kMax, kMax, kInk);
  draw_line(screen, kMax, -kMax, -kMax, kMax, kInk);
  draw_line(screen, -1e30, -1e30, 1e30, 1e30, kInk);
  draw_line(screen, 1e300, 1e300, -1e300, 1e300, kInk);  // far above: nothing
  draw_line(screen, 0.5, 0.5, -kMax, kMax, kInk);        // one end inside: drawn from it
  EXPECT_EQ(screen.pixel(static_cast<int>(std::lround(world_to_pixel(screen, 0.5, 0.5).x)),
                         static_cast<int>(std::lround(world_to_pixel(screen, 0.5, 0.5).y))),
            kInk);
  EXPECT_TRUE(outside_untouched());

  SetUp();
  const double bad[][4] = {{kInf, 0, 0, 0},
                           {0, 0, 0, -kInf},
                           {nan, 1, 2, 3},
                           {0, nan, 0, 0},
                           {kInf, kInf, -kInf, -kInf}};
  for (const auto& l : bad) draw_line(screen, l[0], l[1], l[2], l[3], kInk);
  EXPECT_EQ(count(kInk), 0);
  EXPECT_GT(horizontal, 300);
}

TEST_P(ConsoleGraphics, RandomLinesNeverLeaveTheArea) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> near(-30.0, 30.0);
  std::uniform_real_distribution<double> exponent(-5.0, 40.0);
  for (int i = 0; i < 4000; ++i) {
    double v[4];
    for (double& c : v) {
      c = near(random);
      // Every fourth coordinate is of any size, of either sign.
      if (i % 4 == 0) c = std::copysign(std::pow(10.0, exponent(random)), c);
    }
    draw_line(screen, v[0], v[1], v[2], v[3], static_cast<std::uint8_t>(2 + i % 12));
  }
  EXPECT_TRUE(outside_untouched());
  EXPECT_LT(count(kBackground), 521 * (GetParam().frame_bottom - 9));
}

// drawn_line names the end pixels of exactly what draw_line draws: the same line drawn between
// those pixels, without a window, sets the same pixels; a line it says is not drawn sets none.
TEST_P(ConsoleGraphics, DrawnLineGivesTheEndsOfWhatIsDrawn) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> near(-12.0, 16.0);
  int drawn = 0;
  int hidden = 0;
  for (int i = 0; i < 1500; ++i) {
    double v[4];
    for (double& c : v) c = near(random);
    if (i % 5 == 0) v[1] = v[3] = 5.5 + (i % 7) * 0.002;  // along the top edge, in and out
    Screen by_world = screen;
    draw_line(by_world, v[0], v[1], v[2], v[3], kInk);
    const auto line = drawn_line(area(), screen.window, v[0], v[1], v[2], v[3]);
    Screen by_pixels = screen;
    by_pixels.window_set = false;
    if (line) {
      ++drawn;
      const PixelRect a = area();
      EXPECT_TRUE(in_area(line->x1, line->y1) && in_area(line->x2, line->y2));
      draw_line(by_pixels, line->x1 - a.x1, line->y1 - a.y1, line->x2 - a.x1, line->y2 - a.y1,
                kInk);
    } else {
      ++hidden;
    }
    ASSERT_EQ(by_world.pixels(), by_pixels.pixels())
        << "line " << i << ": " << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
  }
  EXPECT_GT(drawn, 500);
  EXPECT_GT(hidden, 50);
  EXPECT_FALSE(drawn_line(PixelRect{0, 0, -1, -1}, screen.window, 0, 0, 1, 1));
  EXPECT_FALSE(drawn_line(area(), screen.window, 0, 0, kInf, 1));
}

INSTANTIATE_TEST_SUITE_P(BothModes, ConsoleGraphics,
                         ::testing::Values(Picture{ScreenMode::kVga, 440},
                                           Picture{ScreenMode::kEga, 290}));

// Lines between pixels of the area in every direction and of every short length: one pixel per
// step along the longer axis, each the nearest to the ideal line, both end pixels included.
TEST(ConsoleGraphicsArea, LinesBetweenPixelsAreOnePixelPerStepAndNearestTheIdeal) {
  struct Case {
    int x0, y0, x1, y1;
  };
  std::vector<Case> cases = {
      {50, 50, 50, 50},    {50, 50, 51, 50},    {50, 50, 52, 51},    {50, 50, 50, 53},
      {50, 50, 54, 52},    {50, 50, 300, 50},   {50, 50, 50, 400},   {50, 50, 400, 400},
      {400, 50, 50, 400},  {300, 200, 21, 180}, {300, 200, 290, 17}, {20, 20, 620, 37},
      {600, 460, 598, 20}, {0, 0, 639, 479},    {639, 0, 0, 479},
  };
  // Every direction at lengths whose pixel counts cover each remainder of four.
  for (int length = 4; length <= 8; ++length) {
    for (const auto& [sx, sy] :
         {std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}, std::pair{-1, 1}, std::pair{-1, 0},
          std::pair{-1, -1}, std::pair{0, -1}, std::pair{1, -1}}) {
      cases.push_back({320, 240, 320 + sx * length, 240 + sy * (length / 2)});
      cases.push_back({320, 240, 320 + sx * (length / 3), 240 + sy * length});
    }
  }
  for (const Case& c : cases) {
    Screen screen;
    screen.set_mode(ScreenMode::kVga);
    fill_area(screen, PixelRect{0, 0, 639, 479}, kBackground);
    draw_line(screen, c.x0, c.y0, c.x1, c.y1, kInk);
    const int dx = c.x1 - c.x0;
    const int dy = c.y1 - c.y0;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int major = x_major ? std::abs(dx) : std::abs(dy);
    int inked = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen.pixel(x, y) != kInk) continue;
        ++inked;
        // The ideal line at this pixel's place along the longer axis.
        const double along = x_major ? x - c.x0 : y - c.y0;
        const double step = major == 0 ? 0.0 : along / (x_major ? dx : dy);
        EXPECT_GE(step, 0.0);
        EXPECT_LE(step, 1.0);
        const double ideal = x_major ? c.y0 + step * dy : c.x0 + step * dx;
        EXPECT_LE(std::abs((x_major ? y : x) - ideal), 0.5 + 1e-9)
            << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(inked, major + 1) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_EQ(screen.pixel(c.x0, c.y0), kInk);
    EXPECT_EQ(screen.pixel(c.x1, c.y1), kInk);
  }
}

TEST(ConsoleGraphicsArea, AnAreaOfOneColumnTakesEveryLineThatCrossesIt) {
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, PixelRect{200, 100, 200, 150}, kBackground);
  draw_line(screen, -30, 10, 40, 20, kInk);  // without a window: pixels of the area
  EXPECT_EQ(screen.pixel(200, 110), kInk);
  EXPECT_EQ(screen.pixel(200, 120), kInk);
  ASSERT_TRUE(set_world_window(screen, WorldRect{0.0, 0.0, 1.0, 1.0}));
  draw_line(screen, 0.5, 0.0, 0.5, 1.0, 3);  // every world x lands on the one column
  EXPECT_EQ(screen.pixel(200, 100), 3);
  EXPECT_EQ(screen.pixel(200, 150), 3);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x != 200 || y < 100 || y > 150) {
        ASSERT_EQ(screen.pixel(x, y), 0) << x << "," << y;
      }
    }
  }
}

// An end exactly half a pixel past the last column or row rounds up, off the area: it draws the
// edge pixel and nothing beyond it. With the whole screen as the area, the pixel beyond the last
// column would be the first of the next row, and beyond the last row there is no screen at all.
TEST(ConsoleGraphicsArea, AnEndHalfAPixelPastTheLastColumnOrRowDrawsTheEdgePixelOnly) {
  struct Case {
    const char* what;
    PixelRect area;
    double x1, y1, x2, y2;  // without a window: pixels counted from the area's top left corner
    int edge_x, edge_y;     // the pixel the end is drawn on
    int pixels;             // of the whole line
  };
  const Case cases[] = {
      {"picture, last column", {10, 10, 530, 440}, 500.0, 5.0, 520.5, 5.0, 530, 15, 21},
      {"picture, last row", {10, 10, 530, 440}, 5.0, 400.0, 5.0, 430.5, 15, 440, 31},
      {"picture, last column, from the end",
       {10, 10, 530, 440},
       520.5,
       7.0,
       500.0,
       7.0,
       530,
       17,
       21},
      {"screen, last column", {0, 0, 639, 479}, 600.0, 100.0, 639.5, 100.0, 639, 100, 40},
      {"screen, last row", {0, 0, 639, 479}, 100.0, 450.0, 100.0, 479.5, 100, 479, 30},
      {"screen, last column of the last row",
       {0, 0, 639, 479},
       639.5,
       479.0,
       600.0,
       479.0,
       639,
       479,
       40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    screen.set_mode(ScreenMode::kVga);
    fill_area(screen, c.area, kBackground);
    draw_line(screen, c.x1, c.y1, c.x2, c.y2, kInk);
    EXPECT_EQ(screen.pixel(c.edge_x, c.edge_y), kInk);
    int ink = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen.pixel(x, y) != kInk) continue;
        ++ink;
        EXPECT_TRUE(x >= c.area.x1 && x <= c.area.x2 && y >= c.area.y1 && y <= c.area.y2)
            << x << "," << y;
      }
    }
    EXPECT_EQ(ink, c.pixels);
    // On the row after the line's row nothing has wrapped in from the right.
    if (c.y1 == c.y2 && c.edge_y < 479) {
      EXPECT_NE(screen.pixel(0, c.edge_y + 1), kInk);
    }
  }
}

TEST(ConsoleGraphicsArea, FillIncludesTheCornersAndIsClippedToTheScreen) {
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, PixelRect{30, 20, 10, 5}, 6);  // corners given in either order
  EXPECT_EQ(screen.area.x1, 10);
  EXPECT_EQ(screen.area.y1, 5);
  EXPECT_EQ(screen.area.x2, 30);
  EXPECT_EQ(screen.area.y2, 20);
  int filled = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 10 && x <= 30 && y >= 5 && y <= 20;
      EXPECT_EQ(screen.pixel(x, y), inside ? 6 : 0) << x << "," << y;
      filled += screen.pixel(x, y) == 6 ? 1 : 0;
    }
  }
  EXPECT_EQ(filled, 21 * 16);

  fill_area(screen, PixelRect{-50, -50, 5000, 5000}, 2);
  EXPECT_EQ(screen.area.x1, 0);
  EXPECT_EQ(screen.area.y1, 0);
  EXPECT_EQ(screen.area.x2, 639);
  EXPECT_EQ(screen.area.y2, 479);
  EXPECT_EQ(screen.pixel(639, 479), 2);
}

TEST(ConsoleGraphicsArea, WithoutAWindowCoordinatesArePixelsOfTheArea) {
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, PixelRect{100, 200, 150, 220}, 8);
  draw_line(screen, 0, 5, 70, 5, kInk);  // runs past the right edge
  for (int x = 100; x <= 150; ++x) EXPECT_EQ(screen.pixel(x, 205), kInk) << x;
  EXPECT_EQ(screen.pixel(151, 205), 0);
  EXPECT_EQ(screen.pixel(99, 205), 0);
}

TEST(ConsoleGraphicsArea, AFlippedWindowMirrorsThePicture) {
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, PixelRect{10, 10, 530, 440}, 8);
  ASSERT_TRUE(set_world_window(screen, WorldRect{10.0, 0.0, -10.0, 1.0}));
  const PixelPoint left = world_to_pixel(screen, 10.0, 0.0);
  EXPECT_DOUBLE_EQ(left.x, 10.0);
  EXPECT_DOUBLE_EQ(left.y, 440.0);
  draw_line(screen, 9.0, 0.5, 20.0, 0.5, kInk);  // towards the left edge
  EXPECT_EQ(screen.pixel(10, 225), kInk);
  EXPECT_EQ(screen.pixel(9, 225), 0);
}

TEST(ConsoleGraphicsArea, NothingIsDrawnInTextModeOrOffTheScreen) {
  Screen screen;
  screen.set_mode(ScreenMode::kText);
  fill_area(screen, PixelRect{0, 0, 10, 10}, 4);
  draw_line(screen, 0, 0, 10, 10, 4);
  EXPECT_TRUE(screen.pixels().empty());

  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, PixelRect{700, 10, 800, 20}, 4);  // wholly off the screen: an empty area
  draw_line(screen, 0, 0, 10, 10, 4);
  for (std::uint8_t p : screen.pixels()) ASSERT_EQ(p, 0);
}

}  // namespace
}  // namespace console

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/font8x8.h"
#include "console/graphics.h"
#include "console/pixel_drawing.h"

namespace console {
namespace {

constexpr std::uint8_t kOutside = 1;
constexpr std::uint8_t kBackground = 8;
constexpr std::uint8_t kInk = 15;
constexpr PixelRect kArea{10, 10, 530, 440};

class PixelDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.set_mode(ScreenMode::kVga);
    fill_area(screen, PixelRect{0, 0, 639, 479}, kOutside);
    fill_area(screen, kArea, kBackground);
  }

  bool in_area(int x, int y) const {
    return x >= kArea.x1 && x <= kArea.x2 && y >= kArea.y1 && y <= kArea.y2;
  }

  // What the screen should hold after the bitmap is stamped at (x, y): its set bits in the ink
  // where they fall in the area, everything else as before.
  std::vector<std::uint8_t> stamped(const std::vector<std::uint8_t>& before, int x, int y,
                                    const Stamp& stamp) const {
    std::vector<std::uint8_t> want = before;
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8; ++b) {
        const int px = x + b;
        const int py = y + r;
        if ((stamp[static_cast<std::size_t>(r)] & (0x80U >> b)) != 0 && in_area(px, py)) {
          want[static_cast<std::size_t>(py) * 640 + static_cast<std::size_t>(px)] = kInk;
        }
      }
    }
    return want;
  }

  int count(std::uint8_t colour) const {
    int n = 0;
    for (const std::uint8_t p : screen.pixels()) n += p == colour ? 1 : 0;
    return n;
  }

  Screen screen;
};

// Inside, and cut by each edge of the area and by two corners, and wholly outside.
TEST_F(PixelDrawing, StampSetsItsBitsInTheAreaAndNothingElse) {
  const Stamp ring{0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
  struct Place {
    int x;
    int y;
  };
  for (const Place p :
       {Place{100, 100}, Place{6, 100}, Place{527, 100}, Place{100, 5}, Place{100, 437},
        Place{4, 4}, Place{528, 438}, Place{-3, 200}, Place{531, 200}, Place{200, 441}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    const std::vector<std::uint8_t> before = screen.pixels();
    draw_stamp(screen, p.x, p.y, ring, kInk);
    EXPECT_EQ(screen.pixels(), stamped(before, p.x, p.y, ring));
  }
}

TEST_F(PixelDrawing, TextIsTheFontsGlyphsSideBySideOverWhatLiesUnder) {
  // A line under the text shows through between the strokes.
  for (int x = 90; x < 160; ++x) screen.set_pixel(x, 104, 14);
  std::vector<std::uint8_t> want = screen.pixels();
  const std::string text = "12/305";
  for (std::size_t k = 0; k < text.size(); ++k) {
    want = stamped(want, 100 + 8 * static_cast<int>(k), 100, glyph_of(text[k]));
  }
  draw_pixel_text(screen, 100, 100, text, kInk);
  EXPECT_EQ(screen.pixels(), want);
  EXPECT_GT(count(14), 0);
}

TEST_F(PixelDrawing, TextCutByTheAreaKeepsWhatFallsInside) {
  for (const int x : {-20, 0, 5, 500, 525, 600}) {
    for (const int y : {-10, 4, 200, 436, 460}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      SetUp();
      std::vector<std::uint8_t> want = screen.pixels();
      const std::string text = "W1/7";
      for (std::size_t k = 0; k < text.size(); ++k) {
        want = stamped(want, x + 8 * static_cast<int>(k), y, glyph_of(text[k]));
      }
      draw_pixel_text(screen, x, y, text, kInk);
      EXPECT_EQ(screen.pixels(), want);
    }
  }
}

TEST_F(PixelDrawing, DotsAreThreeByThreeAndCutAtTheArea) {
  draw_dot(screen, 200, 200, kInk);
  EXPECT_EQ(count(kInk), 9);
  for (int y = 199; y <= 201; ++y) {
    for (int x = 199; x <= 201; ++x) EXPECT_EQ(screen.pixel(x, y), kInk) << x << "," << y;
  }
  draw_dot(screen, 10, 10, kInk);    // a corner: 4 of its pixels in the area
  draw_dot(screen, 531, 300, kInk);  // just outside: its left column
  draw_dot(screen, 300, 442, kInk);  // two rows below: nothing
  EXPECT_EQ(count(kInk), 9 + 4 + 3);
  EXPECT_EQ(screen.pixel(9, 10), kOutside);
  EXPECT_EQ(screen.pixel(531, 300), kOutside);
}

// The fast run (every dot well inside) and the careful one give the same dots.
TEST_F(PixelDrawing, DotsAlongALineLandOnTheNearestPixels) {
  struct Run {
    PixelPoint start;
    PixelPoint step;
    int count;
  };
  for (const Run run : {Run{{20.2, 30.7}, {10.25, 3.5}, 20}, Run{{5.0, 100.0}, {10.0, 0.0}, 6},
                        Run{{520.4, 435.6}, {-7.0, -9.0}, 3}}) {
    SetUp();
    draw_dots_along(screen, run.start, run.step, run.count, kInk);
    Screen one_by_one;
    one_by_one.set_mode(ScreenMode::kVga);
    fill_area(one_by_one, PixelRect{0, 0, 639, 479}, kOutside);
    fill_area(one_by_one, kArea, kBackground);
    for (int j = 0; j <= run.count; ++j) {
      const double x = run.start.x + j * run.step.x;
      const double y = run.start.y + j * run.step.y;
      draw_dot(one_by_one, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
               kInk);
    }
    EXPECT_EQ(screen.pixels(), one_by_one.pixels()) << run.start.x << "," << run.start.y;
  }
}

TEST_F(PixelDrawing, PixelNearRoundsAndRefusesPointsFarOff) {
  int x = 0;
  int y = 0;
  ASSERT_TRUE(pixel_near({12.4, -3.6}, x, y));
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, -4);
  ASSERT_TRUE(pixel_near({-0.4, 639.5}, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 640);
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  for (const PixelPoint far : {PixelPoint{1e9, 0}, PixelPoint{0, -1e300}, PixelPoint{kNan, 0},
                               PixelPoint{0, std::numeric_limits<double>::infinity()}}) {
    EXPECT_FALSE(pixel_near(far, x, y)) << far.x << "," << far.y;
  }
}

class DottedLine : public PixelDrawing {
 protected:
  void SetUp() override {
    PixelDrawing::SetUp();
    // One world unit to one pixel, y upward: world (0, 0) on pixel (10, 440).
    ASSERT_TRUE(set_world_window(screen, WorldRect{0.0, 0.0, 520.0, 430.0}));
  }
};

TEST_F(DottedLine, EverySecondPixelFromTheFirstPoint) {
  draw_dotted_line(screen, 10.0, 100.0, 40.0, 100.0, kInk);  // pixels 20..50 of row 340
  for (int x = 0; x < 640; ++x) {
    const bool dot = x >= 20 && x <= 50 && (x - 20) % 2 == 0;
    EXPECT_EQ(screen.pixel(x, 340), dot ? kInk : in_area(x, 340) ? kBackground : kOutside) << x;
  }
  EXPECT_EQ(count(kInk), 16);
  // Drawn the other way, the dots count from the other end; steep, along the rows.
  SetUp();
  draw_dotted_line(screen, 41.0, 100.0, 10.0, 100.0, kInk);
  EXPECT_EQ(screen.pixel(51, 340), kInk);
  EXPECT_EQ(screen.pixel(21, 340), kInk);
  EXPECT_EQ(screen.pixel(20, 340), kBackground);
  SetUp();
  draw_dotted_line(screen, 100.0, 0.0, 100.0, 7.0, kInk);
  EXPECT_EQ(count(kInk), 4);
  for (const int y : {440, 438, 436, 434}) EXPECT_EQ(screen.pixel(110, y), kInk) << y;
}

TEST_F(DottedLine, CutToTheAreaWithItsPhaseKeptAndSafeFarOff) {
  // From far left of the area to its middle: the dots inside keep the spacing from the start.
  draw_dotted_line(screen, -1001.0, 200.0, 100.0, 200.0, kInk);
  for (int x = kArea.x1; x <= 110; ++x) {
    EXPECT_EQ(screen.pixel(x, 240), (x - (10 - 1001)) % 2 == 0 ? kInk : kBackground) << x;
  }
  EXPECT_EQ(screen.pixel(9, 240), kOutside);
  SetUp();
  draw_dotted_line(screen, -1e300, -1e300, 1e300, 1e300, kInk);
  draw_dotted_line(screen, -1e300, 5.0, 1e300, 5.0, kInk);
  draw_dotted_line(screen, 0.0, 1e308, 0.0, -1e308, kInk);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (!in_area(x, y)) {
        ASSERT_EQ(screen.pixel(x, y), kOutside) << x << "," << y;
      }
    }
  }
  EXPECT_GT(count(kInk), 100);
}

}  // namespace
}  // namespace console

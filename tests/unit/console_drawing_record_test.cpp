#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <variant>

#include "console/drawing_record.h"
#include "console/graphics.h"
#include "console/pixel_drawing.h"

namespace console {
namespace {

constexpr PixelRect kArea{10, 10, 530, 440};
constexpr WorldRect kWindow{-5.5, -5.5, 9.9, 5.5};

void set_up(Screen& screen) {
  screen.set_mode(ScreenMode::kVga);
  fill_area(screen, kArea, 8);
  ASSERT_TRUE(set_world_window(screen, kWindow));
}

// Lines inside the area, across its edges, far beyond it, and along its outer pixel centres.
std::vector<std::array<double, 4>> lines() {
  std::vector<std::array<double, 4>> out{
      {0, 0, 1, 1},       {-5.5, -5.5, 9.9, 5.5}, {-100, 0, 100, 0.3}, {3, -1e9, 3.1, 1e9},
      {-20, -10, 30, 12}, {9.9, 5.5, 9.9, -5.5},  {0, 0, 0, 0},        {20, 20, 30, 30}};
  std::mt19937 random(14);
  std::uniform_real_distribution<double> coordinate(-12.0, 16.0);
  for (int i = 0; i < 400; ++i) {
    out.push_back({coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
  }
  return out;
}

TEST(DrawingRecord, KeepsEachLineAtEndsThatRoundToItsPixelsAndChangesNoPixel) {
  Screen plain;
  Screen recorded;
  set_up(plain);
  set_up(recorded);
  DrawingRecord record;
  recorded.record = &record;
  fill_area(recorded, kArea, 8);
  const auto table = lines();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& [x1, y1, x2, y2] = table[i];
    draw_line(plain, x1, y1, x2, y2, 14);
    const std::size_t before = record.items.size();
    draw_line(recorded, x1, y1, x2, y2, 14);
    const auto pixels = drawn_line(kArea, kWindow, x1, y1, x2, y2);
    ASSERT_EQ(record.items.size(), before + (pixels ? 1 : 0));
    // The first six lie on the area, wholly or in part.
    ASSERT_TRUE(pixels || i >= 6) << i;
    if (!pixels) continue;
    const auto& line = std::get<RecordedLine>(record.items.back());
    EXPECT_EQ(std::lround(std::floor(line.x1 + 0.5)), pixels->x1);
    EXPECT_EQ(std::lround(std::floor(line.y1 + 0.5)), pixels->y1);
    EXPECT_EQ(std::lround(std::floor(line.x2 + 0.5)), pixels->x2);
    EXPECT_EQ(std::lround(std::floor(line.y2 + 0.5)), pixels->y2);
    EXPECT_LE(std::fabs(line.x1 - pixels->x1), 0.5);
    EXPECT_LE(std::fabs(line.y2 - pixels->y2), 0.5);
  }
  EXPECT_EQ(plain.pixels(), recorded.pixels());
}

TEST(DrawingRecord, AnEndOnTheAreaIsKeptUnrounded) {
  Screen screen;
  set_up(screen);
  DrawingRecord record;
  screen.record = &record;
  draw_line(screen, 0.0, 0.0, 1.0, 1.0, 14);
  ASSERT_EQ(record.items.size(), 1U);
  const auto& line = std::get<RecordedLine>(record.items[0]);
  const PixelPoint start = world_to_pixel(screen, 0.0, 0.0);
  const PixelPoint end = world_to_pixel(screen, 1.0, 1.0);
  EXPECT_EQ(line.x1, start.x);
  EXPECT_EQ(line.y1, start.y);
  EXPECT_EQ(line.x2, end.x);
  EXPECT_EQ(line.y2, end.y);
  EXPECT_NE(line.x1, std::floor(line.x1));
}

TEST(DrawingRecord, MarksAndLabelsAreKeptInOrderAndAFillStartsAfresh) {
  Screen plain;
  Screen recorded;
  set_up(plain);
  set_up(recorded);
  DrawingRecord record;
  recorded.record = &record;
  const auto draw = [](Screen& s) {
    fill_area(s, kArea, 8);
    draw_dot(s, 100, 100, 3);
    draw_dots_along(s, {10.4, 20.2}, {7.5, 3.25}, 30, 3);
    draw_stamp(s, 8, 200, Stamp{0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}, 13);
    draw_pixel_text(s, 520, 300, "12/7", 15);
    draw_dotted_line(s, -5.0, -5.0, 9.0, 4.0, 11);
    draw_ring(s, 12, 12, 5, 12);
  };
  draw(plain);
  draw(recorded);
  EXPECT_EQ(plain.pixels(), recorded.pixels());
  ASSERT_EQ(record.items.size(), 6U);
  EXPECT_TRUE(std::holds_alternative<RecordedFill>(record.items[0]));
  // The lone dot and the dots along a line, of one colour, make one item.
  EXPECT_EQ(std::get<RecordedDots>(record.items[1]).centres.size(), 32U);
  EXPECT_EQ(std::get<RecordedStamp>(record.items[2]).x, 8);
  EXPECT_EQ(std::get<RecordedText>(record.items[3]).text, "12/7");
  EXPECT_TRUE(std::get<RecordedLine>(record.items[4]).dotted);
  EXPECT_EQ(std::get<RecordedRing>(record.items[5]).radius, 5);
  fill_area(recorded, kArea, 0);
  ASSERT_EQ(record.items.size(), 1U);
  EXPECT_EQ(std::get<RecordedFill>(record.items[0]).colour, 0);
}

TEST(PixelRing, IsClosedAndRoundAndCutAtTheArea) {
  Screen screen;
  set_up(screen);
  draw_ring(screen, 200, 200, 5, 12);
  int count = 0;
  for (int y = 190; y <= 210; ++y) {
    for (int x = 190; x <= 210; ++x) {
      if (screen.pixel(x, y) != 12) continue;
      ++count;
      const double r = std::hypot(x - 200, y - 200);
      EXPECT_NEAR(r, 5.0, 0.75) << x << "," << y;
    }
  }
  EXPECT_EQ(count, 28);
  for (const auto& [x, y] : {std::array{205, 200}, {195, 200}, {200, 205}, {200, 195}}) {
    EXPECT_EQ(screen.pixel(x, y), 12);
  }
  draw_ring(screen, 10, 10, 5, 12);
  EXPECT_EQ(screen.pixel(5, 10), 0);
  EXPECT_EQ(screen.pixel(15, 10), 12);
}

}  // namespace
}  // namespace console

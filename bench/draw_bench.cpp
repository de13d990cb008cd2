// One picture as the viewer draws it: the picture area filled, then 12000 lines of about 100
// pixels through the world window. The time per iteration is the time per picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "console/graphics.h"
#include "viewer/screen_layout.h"

namespace {

struct Line {
  double x1, y1, x2, y2;
};

constexpr console::WorldRect kWindow{-5.5, -5.5, 9.9, 5.5};
constexpr console::PixelRect kPictureArea = viewer::picture_area(440);
constexpr int kLines = 12000;

// Lines of 100 pixels in random directions, starting anywhere in the window (so some run out of
// it and are clipped). `zoom` shrinks the window that is then drawn, pushing most lines across
// its edges or wholly outside.
std::vector<Line> make_lines() {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> across(kWindow.x1, kWindow.x2);
  std::uniform_real_distribution<double> up(kWindow.y1, kWindow.y2);
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
  const double world_per_pixel_x = (kWindow.x2 - kWindow.x1) / (kPictureArea.x2 - kPictureArea.x1);
  const double world_per_pixel_y = (kWindow.y2 - kWindow.y1) / (kPictureArea.y2 - kPictureArea.y1);
  std::vector<Line> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    const double x = across(random);
    const double y = up(random);
    const double a = angle(random);
    lines.push_back({x, y, x + 100.0 * std::cos(a) * world_per_pixel_x,
                     y + 100.0 * std::sin(a) * world_per_pixel_y});
  }
  return lines;
}

void draw_pictures(benchmark::State& state, console::WorldRect window) {
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  console::set_world_window(screen, window);
  const std::vector<Line> lines = make_lines();
  for (auto _ : state) {
    console::fill_area(screen, kPictureArea, 8);
    std::uint8_t colour = 14;
    for (const Line& l : lines) console::draw_line(screen, l.x1, l.y1, l.x2, l.y2, colour);
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void draw_picture(benchmark::State& state) { draw_pictures(state, kWindow); }

// The same lines seen through a window eight times smaller: most are cut or lie outside.
void draw_picture_zoomed_in(benchmark::State& state) {
  const double cx = 0.5 * (kWindow.x1 + kWindow.x2);
  const double cy = 0.5 * (kWindow.y1 + kWindow.y2);
  const double hw = (kWindow.x2 - kWindow.x1) / 16.0;
  const double hh = (kWindow.y2 - kWindow.y1) / 16.0;
  draw_pictures(state, console::WorldRect{cx - hw, cy - hh, cx + hw, cy + hh});
}

}  // namespace

BENCHMARK(draw_picture)->Unit(benchmark::kMillisecond);
BENCHMARK(draw_picture_zoomed_in)->Unit(benchmark::kMillisecond);

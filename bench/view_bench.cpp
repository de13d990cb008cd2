// A key that redraws a structure of 12000 wires: the picture area filled, the three axes, every
// wire through the projection and the world window, and the selected wire again. The time per
// iteration is the time per redraw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "console/screen.h"
#include "geometry/wire_table.h"
#include "viewer/picture.h"
#include "viewer/view_state.h"

namespace {


// Wires of random direction and about a tenth of the structure's size, inside a sphere of radius
// 10, so that the window shows most of them and cuts a few.
void fill(geometry::WireTable& table) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-7.0F, 7.0F);
  std::uniform_real_distribution<float> step(-1.0F, 1.0F);
  table.wire_count = geometry::kTableCapacity;
  for (int i = 1; i <= geometry::kTableCapacity; ++i) {
    geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    w = {1, 1, coordinate(random), coordinate(random), coordinate(random), 0, 0, 0, 0.001F};
    w.x2 = w.x1 + step(random);
    w.y2 = w.y1 + step(random);
    w.z2 = w.z1 + step(random);
    geometry::extent_update(table, i, false);
  }
}

void BM_RedrawStructure(benchmark::State& state) {
  geometry::WireTable table;
  fill(table);
  viewer::ViewState view;
  viewer::set_scale(view, viewer::initial_scale(table.extent));
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  viewer::set_world_window(screen, view);
  const viewer::Scene scene{table, view, 6000, false, 440};
  for (auto _ : state) {
    view.phi = std::fmod(view.phi + 10.0F, 360.0F);  // as a held arrow key turns it
    viewer::draw_picture(screen, scene);
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * geometry::kTableCapacity);
}

}  // namespace

BENCHMARK(BM_RedrawStructure)->Unit(benchmark::kMillisecond);

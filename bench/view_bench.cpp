// A key that redraws a structure of 12000 wires: the picture area filled, the three axes, every
// wire through the projection and the world window, and the selected wire again; then the same
// with the annotations on (tag and wire numbers, segment ends and a few markers). The time per
// iteration is the time per redraw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "console/screen.h"
#include "deck/control_cards.h"
#include "deck/markers.h"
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

void redraw(benchmark::State& state, geometry::WireTable& table,
            const viewer::Annotations* annotations, const deck::Markers* markers) {
  viewer::ViewState view;
  viewer::set_scale(view, viewer::initial_scale(table.extent));
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  viewer::set_world_window(screen, view);
  const viewer::Scene scene{.table = table,
                            .view = view,
                            .selected_wire = 6000,
                            .frame_bottom = 440,
                            .annotations = annotations,
                            .markers = markers};
  for (auto _ : state) {
    view.phi = std::fmod(view.phi + 10.0F, 360.0F);  // as a held arrow key turns it
    viewer::draw_picture(screen, scene);
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * geometry::kTableCapacity);
}

void redraw_structure(benchmark::State& state) {
  geometry::WireTable table;
  fill(table);
  redraw(state, table, nullptr, nullptr);
}

// Every label of A and W on ("999/12000" at the longest), five segments to a wire and so six
// segment-end marks, a feed, the loads of one tag and a transmission line.
void redraw_structure_annotated(benchmark::State& state) {
  geometry::WireTable table;
  fill(table);
  for (int i = 1; i <= table.wire_count; ++i) {
    geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    w.tag = static_cast<std::int16_t>(1 + (i - 1) % 999);
    w.segs = 5;
  }
  deck::ControlCards cards;
  for (const char* line : {"EX 0 6 3 0 1 0", "LD 0 5 0 0 50", "TL 1 3 998 3 50 0"}) {
    deck::scan_control_line(line, 1, {}, cards);
  }
  const deck::Markers markers = deck::place_markers(cards, table);
  const viewer::Annotations annotations{true, true, true, 0};
  redraw(state, table, &annotations, &markers);
}

}  // namespace

BENCHMARK(redraw_structure)->Unit(benchmark::kMillisecond);
BENCHMARK(redraw_structure_annotated)->Unit(benchmark::kMillisecond);

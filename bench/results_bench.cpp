// The program's own share of R on the three-element Yagi of the examples: writing the engine's
// deck from the structure's cards, reading the engine's output and matching it to the segments,
// and colouring the picture (the results view built and the picture drawn). The engine itself is
// run once, before the timing, for the output read; without nec2c on PATH the benchmarks say so
// and skip.
#include <benchmark/benchmark.h>

#include <string>

#include "console/engine_run.h"
#include "console/graphics.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "deck/deck_reader.h"
#include "deck/engine_deck.h"
#include "deck/engine_output.h"
#include "geometry/build_context.h"
#include "viewer/picture.h"
#include "viewer/results_view.h"
#include "viewer/view_state.h"

namespace {

struct Yagi {
  geometry::WireTable table;
  geometry::Nec2Structure structure;
  deck::StructureResult read;
  std::string output;  // nec2c's
  bool ready = false;
};

const Yagi& yagi() {
  static const Yagi the_yagi = [] {
    Yagi y;
    console::TextFile file;
    if (!file.open(std::string(NECVIEW_EXAMPLES) + "/yagi3.nec")) return y;
    deck::DeckPosition position;
    position.file = &file;
    bool next = false;
    geometry::BuildContext context{y.table, next, &y.structure};
    deck::ReadSettings settings;
    settings.reading = deck::Reading::kNec2;
    y.read = deck::read_structure(position, context, settings);
    const deck::EngineDeck written =
        deck::write_engine_deck(y.read.geometry_cards, y.read.program_cards, {});
    const console::EngineOutcome outcome = console::run_engine({"nec2c", written.text, 60});
    y.output = outcome.output;
    y.ready = outcome.end == console::EngineEnd::kFinished;
    return y;
  }();
  return the_yagi;
}

void write_engine_deck(benchmark::State& state) {
  const Yagi& y = yagi();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        deck::write_engine_deck(y.read.geometry_cards, y.read.program_cards, {}));
  }
}
BENCHMARK(write_engine_deck)->Unit(benchmark::kMicrosecond);

void read_engine_output(benchmark::State& state) {
  const Yagi& y = yagi();
  if (!y.ready) {
    state.SkipWithError("nec2c did not run on the Yagi");
    return;
  }
  for (auto _ : state) {
    std::string error;
    auto results = deck::read_engine_output(y.output, error);
    benchmark::DoNotOptimize(deck::match_currents(*results, y.structure));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(y.output.size()));
}
BENCHMARK(read_engine_output)->Unit(benchmark::kMicrosecond);

void colour_the_picture(benchmark::State& state) {
  const Yagi& y = yagi();
  if (!y.ready) {
    state.SkipWithError("nec2c did not run on the Yagi");
    return;
  }
  std::string error;
  const auto results = deck::read_engine_output(y.output, error);
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  viewer::ViewState view;
  viewer::set_scale(view, viewer::initial_scale(y.table.extent));
  viewer::set_world_window(screen, view);
  for (auto _ : state) {
    const viewer::ResultsView coloured =
        viewer::make_results_view(*results, y.structure, false, 50, false);
    viewer::Scene scene{y.table, view};
    scene.results = &coloured;
    viewer::draw_picture(screen, scene);
    benchmark::DoNotOptimize(screen.pixel(100, 100));
  }
}
BENCHMARK(colour_the_picture)->Unit(benchmark::kMicrosecond);

}  // namespace

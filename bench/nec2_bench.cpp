// Reading one structure as NEC-2 engines read it, GE's joining of segment ends included, through
// the deck file and the deck reader with the nec2 setting:
// - a chain of 12000 GW wires of 5 segments, each starting where the one before ends (60000
//   segments, 60000 junctions), also as the wire listing reads it (its wire table alone);
// - a wire grid of 70 by 70 cells, four wires meeting at each inner node (9940 wires);
// - a wire of 32767 segments and 29 copies of it beside it (983 010 segments, about the most a
//   structure may hold);
// - ten wires of 32767 segments of 30 nm and one of 32767 segments of 3 m (360 437 segments),
//   whose long segments search a thousand billion times as far as the cubes the short ones make
//   (once 46 seconds).
// The engines' own search goes through all the segments for each end (nec2c needs minutes for the
// largest); the counter segments_per_second says how far this one is from that.
#include <benchmark/benchmark.h>

#include <string>

#include "console/text_file.h"
#include "deck/deck_reader.h"
#include "deck_file.h"
#include "geometry/build_context.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"

namespace {

std::string chain_deck() {
  std::string deck = "CM a chain of wires\nCE\n";
  for (int i = 0; i < geometry::kTableCapacity; ++i) {
    const double x = i * 0.5;
    deck += "GW " + std::to_string(i % 900 + 1) + " 5 " + std::to_string(x) + " 0 " +
            std::to_string((i % 7) * 0.1) + " " + std::to_string(x + 0.5) + " 0 " +
            std::to_string(((i + 1) % 7) * 0.1) + " .001\n";
  }
  return deck + "GE 0\nEN\n";
}

std::string grid_deck() {
  constexpr int kCells = 70;
  std::string deck = "CM a wire grid\nCE\n";
  for (int i = 0; i <= kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      const std::string a = std::to_string(i * 0.1);
      const std::string b = std::to_string(j * 0.1);
      const std::string c = std::to_string((j + 1) * 0.1);
      deck.append("GW 1 1 ").append(a).append(" ").append(b).append(" 0 ").append(a);
      deck.append(" ").append(c).append(" 0 .001\n");
      deck.append("GW 2 1 ").append(b).append(" ").append(a).append(" 0 ").append(c);
      deck.append(" ").append(a).append(" 0 .001\n");
    }
  }
  return deck + "GE 0\nEN\n";
}

constexpr const char* kLongWires =
    "CM a wire of 32767 segments and 29 copies beside it\n"
    "CE\n"
    "GW 1 32767 0 0 0 100 0 0 .001\n"
    "GM 1 29 0 0 0 0 .1 0 0\n"
    "GE 0\n"
    "EN\n";

constexpr const char* kShortAndLong =
    "CM ten wires of very short segments and one of long ones\n"
    "CE\n"
    "GW 1 32767 0 0 0 1e-3 0 0 .0001\n"
    "GM 1 9 0 0 0 0 1 0 0\n"
    "GW 20 32767 0 0 5 1e5 0 5 .001\n"
    "GE 0\n"
    "EN\n";

void read_nec2_structure(benchmark::State& state, const std::string& name, const std::string& text,
                         std::size_t segments, bool wire_table_only = false) {
  const DeckFile deck(name, text);
  console::TextFile file;
  if (!file.open(deck.path())) {
    state.SkipWithError("cannot open the benchmark deck");
    return;
  }
  geometry::WireTable table;
  geometry::Nec2Structure structure;
  deck::DeckPosition position;
  position.file = &file;
  deck::ReadSettings settings;
  settings.reading = deck::Reading::kNec2;
  settings.wire_table_only = wire_table_only;
  for (auto _ : state) {
    if (!deck::rewind_deck(position)) {
      state.SkipWithError("rewind failed");
      break;
    }
    table.wire_count = 0;
    geometry::BuildContext context{table, false, &structure};
    const deck::StructureResult result = deck::read_structure(position, context, settings);
    if (result.stopped() || structure.segment_count() != segments) {
      state.SkipWithError("the deck did not read as its segments");
      break;
    }
    benchmark::DoNotOptimize(structure.segments.data());
    benchmark::ClobberMemory();
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(segments) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(read_nec2_structure, chain_of_12000_wires, "chain", chain_deck(), 60000)
    ->Unit(benchmark::kMillisecond);
// The same read for the wire listing: the wires kept as runs, GE's junctions left unmet where
// they move no listed end.
BENCHMARK_CAPTURE(read_nec2_structure, chain_of_12000_wires_for_the_wire_listing, "chain",
                  chain_deck(), 60000, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_nec2_structure, grid_of_9940_wires, "grid", grid_deck(), 9940)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_nec2_structure, thirty_wires_of_32767_segments, "long", kLongWires, 983010)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_nec2_structure, short_and_long_segments, "mixed", kShortAndLong, 360437)
    ->Unit(benchmark::kMillisecond);

}  // namespace

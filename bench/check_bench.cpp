// The deck check of one structure in the library, apart from reading and listing: a mesh of 12000
// one-segment wires joined four to a node (a reflector screen, 0.1 m squares), and 2000 upright
// wires of 50 segments a metre apart (100000 segments). Both check clean. Whole-process times and
// the peak memory of --check come from bench/check_speed.py.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "check/deck_check.h"
#include "deck/card_notes.h"
#include "geometry/wire_table.h"

namespace {

void add(geometry::WireTable& table, std::int16_t segs, float x1, float y1, float z1, float x2,
         float y2, float z2, float rad) {
  const int i = ++table.wire_count;
  table.wires[static_cast<std::size_t>(i)] = {
      static_cast<std::int16_t>(i % 1000), segs, x1, y1, z1, x2, y2, z2, rad};
}

void mesh(geometry::WireTable& table) {
  constexpr int kSide = 77;  // 2 * 77 * 78 wires, a few more than 12000
  constexpr float kStep = 0.1F;
  table.wire_count = 0;
  for (int j = 0; j <= kSide && table.wire_count < geometry::kTableCapacity; ++j) {
    for (int i = 0; i < kSide && table.wire_count < geometry::kTableCapacity; ++i) {
      const auto a = static_cast<float>(i) * kStep;
      const auto b = static_cast<float>(i + 1) * kStep;
      const auto c = static_cast<float>(j) * kStep;
      add(table, 1, a, c, 10, b, c, 10, 0.001F);
      if (table.wire_count < geometry::kTableCapacity) add(table, 1, c, a, 10, c, b, 10, 0.001F);
    }
  }
}

void cage(geometry::WireTable& table) {
  table.wire_count = 0;
  for (int j = 0; j < 40; ++j) {
    for (int i = 0; i < 50; ++i) {
      const auto x = static_cast<float>(i);
      const auto y = static_cast<float>(j);
      add(table, 50, x, y, 0, x, y, 10, 0.002F);
    }
  }
}

template <void (*Build)(geometry::WireTable&)>
void check_structure(benchmark::State& state) {
  static geometry::WireTable table;
  Build(table);
  const deck::CardNotes notes;
  std::size_t findings = 0;
  for (auto _ : state) {
    const auto found = check::check_structure(table, notes);
    findings = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["wires"] = table.wire_count;
  state.counters["findings"] = static_cast<double>(findings);
}

}  // namespace

BENCHMARK(check_structure<mesh>)
    ->Name("check_12000_one_segment_wires")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(check_structure<cage>)
    ->Name("check_2000_wires_of_50_segments")
    ->Unit(benchmark::kMillisecond);

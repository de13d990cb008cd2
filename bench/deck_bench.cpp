// Reading and building one structure of 12000 wires through the deck file and the deck reader, as
// the structure cycle does. From 12000 GW cards (about 1 MB of deck): fixed-column cards, and
// cards that write every number in 12 columns read with relaxed settings (each real field
// rewritten in its shortest text). From a helix that a GR and a GX card multiply to 12000 wires
// (goal: under 5 ms). The counter allocations_per_card says how many heap allocations reading
// costs per card (the goal for GW cards: none beyond the line being read).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/text_file.h"
#include "deck/deck_reader.h"
#include "deck_file.h"
#include "geometry/build_context.h"
#include "geometry/wire_table.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

// Every allocation of the benchmark is counted. (GCC takes the free of a replaced operator
// delete for a mismatch; here it is the pair's own malloc.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

enum class Style {
  kFixedColumns,  // "GW  1    5    0.0010   -0.0020 ..."
  kTwelveColumns  // "GW     1     5  1.00000E-03 -2.00000E-03 ..."
};

// A real field right-aligned in its columns: four decimals in fixed columns, five in the
// exponent form of the 12-column style.
void put_field(std::string& line, double value, Style style) {
  const bool fixed = style == Style::kFixedColumns;
  const std::size_t width = fixed ? 10 : 13;
  std::array<char, 32> text{};
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), value,
                    fixed ? std::chars_format::fixed : std::chars_format::scientific, fixed ? 4 : 5)
          .ptr;
  const auto length = static_cast<std::size_t>(end - text.data());
  line.append(width > length ? width - length : 1, ' ');
  line.append(text.data(), length);
}

void put_integer(std::string& line, int value, std::size_t width) {
  const std::string text = std::to_string(value);
  line.append(width - text.size(), ' ').append(text);
}

// GW cards with values that differ from card to card, between a CE and a GE card.
std::string deck_of_wires(int count, Style style) {
  const bool fixed = style == Style::kFixedColumns;
  std::string deck = "CM benchmark deck\nCE\n";
  std::string line;
  for (int i = 1; i <= count; ++i) {
    line = "GW";
    put_integer(line, i % 1000, fixed ? 3 : 6);
    put_integer(line, 5, fixed ? 5 : 6);
    const double t = i * 0.001;
    for (const double value : {t, -t * 2.0, 1.0 + t, t * 3.0, 2.5 - t, -1.0 - t}) {
      put_field(line, value, style);
    }
    if (fixed) {
      line.append("  1.0E-3  ");
    } else {
      put_field(line, 1.0E-3, style);
    }
    deck.append(line).append("\n");
  }
  return deck + "GE\nEN\n";
}

// A helix of 250 pieces, six times around the Z axis, mirrored in Z, Y and X: 250 x 6 x 8.
constexpr std::string_view kSymmetricDeck =
    "CM benchmark deck: a helix, turned copies and mirrorings\n"
    "CE\n"
    "GH  1  250       0.3       3.0       0.5       0.5       0.8       0.8     0.001\n"
    "GR  1    6\n"
    "GX 10  111\n"
    "GE\n"
    "EN\n";

const DeckFile& deck_file(Style style) {
  static const DeckFile fixed("fixed",
                              deck_of_wires(geometry::kTableCapacity, Style::kFixedColumns));
  static const DeckFile twelve("twelve",
                               deck_of_wires(geometry::kTableCapacity, Style::kTwelveColumns));
  return style == Style::kFixedColumns ? fixed : twelve;
}

const DeckFile& symmetric_deck() {
  static const DeckFile file("symmetric", std::string(kSymmetricDeck));
  return file;
}

// Reads the deck's one structure again and again; every reading must give 12000 wires.
void read_12000_wires(benchmark::State& state, const DeckFile& deck,
                      const deck::ReadSettings& settings, double cards_per_reading) {
  console::TextFile file;
  if (!file.open(deck.path())) {
    state.SkipWithError("cannot open the benchmark deck");
    return;
  }
  geometry::WireTable table;
  deck::DeckPosition position;
  position.file = &file;
  std::size_t allocations_while_reading = 0;
  for (auto _ : state) {
    if (!deck::rewind_deck(position)) {
      state.SkipWithError("rewind failed");
      break;
    }
    table.wire_count = 0;
    geometry::BuildContext context{table, false};
    const std::size_t before = allocations.load(std::memory_order_relaxed);
    const deck::StructureResult result = deck::read_structure(position, context, settings);
    allocations_while_reading += allocations.load(std::memory_order_relaxed) - before;
    if (result.stopped() || table.wire_count != geometry::kTableCapacity) {
      state.SkipWithError("the deck did not read as 12000 wires");
      break;
    }
    benchmark::DoNotOptimize(table.wires.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(deck.bytes()));
  const auto cards = static_cast<double>(state.iterations()) * cards_per_reading;
  state.counters["allocations_per_card"] =
      cards > 0 ? static_cast<double>(allocations_while_reading) / cards : 0.0;
}

void read_structure_of_12000_wires(benchmark::State& state, Style style,
                                   const deck::ReadSettings& settings) {
  read_12000_wires(state, deck_file(style), settings, geometry::kTableCapacity);
}
BENCHMARK_CAPTURE(read_structure_of_12000_wires, fixed_columns, Style::kFixedColumns,
                  deck::ReadSettings{})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_structure_of_12000_wires, twelve_columns_relaxed, Style::kTwelveColumns,
                  deck::ReadSettings{deck::Reading::kRelaxed})
    ->Unit(benchmark::kMillisecond);

// GH, GR (with the GM card it is rewritten into) and GX.
void build_12000_wires_through_gh_gr_gx(benchmark::State& state) {
  read_12000_wires(state, symmetric_deck(), {}, 3);
}
BENCHMARK(build_12000_wires_through_gh_gr_gx)->Unit(benchmark::kMillisecond);

}  // namespace

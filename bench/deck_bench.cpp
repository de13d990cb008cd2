// Reading and building one structure of 12000 GW cards (about 1 MB of deck) through the deck
// file and the deck reader, as the structure cycle does. The counter allocations_per_card says
// how many heap allocations reading costs per card (the goal: none beyond the line being read).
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

#include "deck/deck_reader.h"
#include "geometry/build_context.h"
#include "geometry/wire_table.h"
#include "shell/console/text_file.h"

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

// A real field right-aligned in ten columns, with four decimals.
void put_field(std::string& line, double value, std::size_t width) {
  std::array<char, 32> text{};
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 4).ptr;
  const auto length = static_cast<std::size_t>(end - text.data());
  line.append(width > length ? width - length : 1, ' ');
  line.append(text.data(), length);
}

// Fixed-column GW cards with values that differ from card to card, between a CE and a GE card.
std::string deck_of_wires(int count) {
  std::string deck = "CM benchmark deck\nCE\n";
  std::string line;
  for (int i = 1; i <= count; ++i) {
    line = "GW";
    const std::string tag = std::to_string(i % 1000);
    line.append(3 - tag.size(), ' ').append(tag);
    line.append("    5");
    const double t = i * 0.001;
    put_field(line, t, 10);
    put_field(line, -t * 2.0, 10);
    put_field(line, 1.0 + t, 10);
    put_field(line, t * 3.0, 10);
    put_field(line, 2.5 - t, 10);
    put_field(line, -1.0 - t, 10);
    line.append("  1.0E-3  ");
    deck.append(line).append("\n");
  }
  return deck + "GE\nEN\n";
}

class DeckFile {
 public:
  DeckFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("deck_bench_" + std::to_string(::getpid()) + ".nec"))
                .string();
    const std::string text = deck_of_wires(geometry::kTableCapacity);
    bytes_ = text.size();
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~DeckFile() { std::filesystem::remove(path_); }
  DeckFile(const DeckFile&) = delete;
  DeckFile& operator=(const DeckFile&) = delete;

  const std::string& path() const { return path_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::string path_;
  std::size_t bytes_ = 0;
};

const DeckFile& deck_file() {
  static const DeckFile file;
  return file;
}

void read_structure_of_12000_wires(benchmark::State& state) {
  const DeckFile& deck = deck_file();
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
    geometry::BuildContext context{table, false, 0.017453292519943295};
    const std::size_t before = allocations.load(std::memory_order_relaxed);
    const deck::StructureResult result = deck::read_structure(position, context);
    allocations_while_reading += allocations.load(std::memory_order_relaxed) - before;
    if (result.error || table.wire_count != geometry::kTableCapacity) {
      state.SkipWithError("the deck did not read as 12000 wires");
      break;
    }
    benchmark::DoNotOptimize(table.wires.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(deck.bytes()));
  const auto cards = static_cast<double>(state.iterations()) * geometry::kTableCapacity;
  state.counters["allocations_per_card"] =
      cards > 0 ? static_cast<double>(allocations_while_reading) / cards : 0.0;
}
BENCHMARK(read_structure_of_12000_wires)->Unit(benchmark::kMillisecond);

}  // namespace

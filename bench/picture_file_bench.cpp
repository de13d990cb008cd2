// Saving the picture area as RAVIRO.PCX (each save replacing the last, as C does) and as numbered
// BMP files (each a new name, as T does), and the whole screen as a PNG (a screenshot, a batch's
// picture), each through its temporary file and the rename to the final name. The time per
// iteration is the time per saved file, the file system's work included. The busy screen holds
// runs of random colours and lengths 1 to 16, harder for the PCX and PNG coding than a drawn
// picture, whose background makes long runs; the drawn one has lines of every colour and slope.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "console/graphics.h"
#include "console/palette.h"
#include "console/png_writer.h"
#include "console/screen.h"
#include "output/bmp_file.h"
#include "output/pcx_file.h"
#include "viewer/screen_layout.h"

namespace {

console::Screen busy_screen() {
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> length(1, 16);
  std::uniform_int_distribution<int> colour(0, 15);
  auto& pixels = screen.pixels();
  for (std::size_t i = 0; i < pixels.size();) {
    const auto value = static_cast<std::uint8_t>(colour(random));
    for (int k = length(random); k > 0 && i < pixels.size(); --k) pixels[i++] = value;
  }
  return screen;
}

console::Screen drawn_screen() {
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  console::set_world_window(screen, console::WorldRect{-1.0, -1.0, 1.0, 1.0});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-1.0, 1.0);
  for (int i = 0; i < 200; ++i) {
    console::draw_line(screen, place(random), place(random), place(random), place(random),
                       static_cast<std::uint8_t>(1 + i % 15));
  }
  return screen;
}

std::filesystem::path bench_folder() {
  auto folder = std::filesystem::temp_directory_path() /
                ("necview_picture_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

void save_pcx(benchmark::State& state) {
  const console::Screen screen = busy_screen();
  const viewer::PaletteTable table = viewer::palette_table_of(console::read_palette());
  const auto folder = bench_folder();
  const std::string path = (folder / "RAVIRO.PCX").string();
  for (auto _ : state) {
    if (output::pcx_save(screen, 440, table, path)) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(save_pcx)->Unit(benchmark::kMillisecond);

// Each T press of a run writes a new name: the folder holds no file of it yet.
void save_bmp(benchmark::State& state) {
  const console::Screen screen = busy_screen();
  const auto folder = bench_folder();
  std::int16_t number = 0;
  for (auto _ : state) {
    const std::string path = (folder / output::bmp_file_name(number)).string();
    if (output::bmp_save(screen, 440, path)) state.SkipWithError("save failed");
    number = static_cast<std::int16_t>(number < 32767 ? number + 1 : 0);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(save_bmp)->Unit(benchmark::kMillisecond);

void save_png(benchmark::State& state, const console::Screen& screen) {
  const auto folder = bench_folder();
  const std::string path = (folder / "shot.png").string();
  for (auto _ : state) {
    if (console::write_png(screen, path)) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(save_png, busy, busy_screen())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_png, drawn, drawn_screen())->Unit(benchmark::kMillisecond);

}  // namespace

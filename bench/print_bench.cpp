// One print job of the picture area of VGA mode on each kind of printer, as the O key runs it:
// the device opened, every pixel read and tested for ink as its print byte is built, the job
// written through the stream and the device closed. The device is /dev/null, so the figure is
// the program's own work, not the disk's. The time per iteration is the time per job.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "console/screen.h"
#include "output/print_picture.h"
#include "viewer/screen_layout.h"

namespace {

void print_job(benchmark::State& state, const char* printer_setting) {
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> colour(0, 15);
  for (std::uint8_t& pixel : screen.pixels()) pixel = static_cast<std::uint8_t>(colour(random));
  const std::string device = "/dev/null";
  const output::PrintTarget target{printer_setting, 75, 'S', device};
  for (auto _ : state) {
    const auto failure = output::print_picture(screen, target, 8, 440);
    if (failure) state.SkipWithError(failure->reason.c_str());
    benchmark::DoNotOptimize(failure);
  }
  state.SetItemsProcessed(state.iterations() * viewer::kAreaWidth *
                          viewer::area_height(440));  // pixels read
}

}  // namespace

BENCHMARK_CAPTURE(print_job, laserjet, "LASERJET")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print_job, epsonlq_24_pin, "EPSONLQ")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(print_job, eight_pin, "8PIN")->Unit(benchmark::kMicrosecond);

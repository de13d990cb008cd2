#include "viewer/results_view.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "console/text_overlay.h"
#include "fieldtext/number_text.h"
#include "viewer/info_rows.h"

namespace viewer {

namespace {

// Where the row is the screen's last in 640 x 480, the side panel may hold its columns from 58.
constexpr std::size_t kRowWidthBesidePanel = 57;
constexpr std::size_t kRowWidth = 79;

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Three significant digits in plain notation, trailing zeros kept as a meter shows them.
std::string three_digits(double value) {
  const double size = std::fabs(value);
  if (size >= 99.95) return fixed(value, 0);
  if (size >= 9.995) return fixed(value, 1);
  return fixed(value, 2);
}

// The ramp's seven cells, then a blank.
constexpr int kRampCells = 7;

}  // namespace

std::uint8_t ramp_colour(double ratio) {
  if (!(ratio > 0.0)) return kCurrentRamp[0];
  const double step = std::floor(ratio * static_cast<double>(kCurrentRamp.size()));
  const auto index = step >= static_cast<double>(kCurrentRamp.size() - 1)
                         ? kCurrentRamp.size() - 1
                         : static_cast<std::size_t>(step);
  return kCurrentRamp[index];
}

std::string current_text(double amperes) {
  if (!(amperes > 0.0)) return "0 A";
  struct Unit {
    double size;
    const char* name;
  };
  static constexpr Unit kUnits[] = {{1.0, "A"}, {1e-3, "MA"}, {1e-6, "UA"}, {1e-9, "NA"}};
  for (const Unit& unit : kUnits) {
    // 999.96 mA rounds to 1000: it is shown as 1.00 A.
    if (amperes / unit.size >= 0.9995) return three_digits(amperes / unit.size) + " " + unit.name;
  }
  return three_digits(amperes / 1e-12) + " PA";
}

std::string feed_row_text(const deck::EngineResults& results, const ResultsView& view, double z0) {
  if (results.feeds.empty()) return {};
  const deck::FeedPoint& feed = results.feeds.front();
  std::int32_t segment = feed.segment;
  if (feed.segment >= 1 && static_cast<std::size_t>(feed.segment) <= view.segment_in_tag.size()) {
    segment = view.segment_in_tag[static_cast<std::size_t>(feed.segment) - 1];
  }
  const double r = feed.impedance_real.value;
  const double x = feed.impedance_imaginary.value;
  const double swr = deck::standing_wave_ratio(r, x, z0);
  std::string text = "FEED TAG " + std::to_string(feed.tag) + " SEG " + std::to_string(segment) +
                     ": Z " + fixed(r, 1) + (x < 0.0 ? "-J" : "+J") + fixed(std::fabs(x), 1) +
                     " OHM  SWR " + (std::isfinite(swr) && swr < 1000.0 ? fixed(swr, 2) : ">999") +
                     " (" + fieldtext::plain_decimal_text(z0, 6) + ")  " +
                     fixed(results.frequency_mhz, 3) + " MHZ";
  if (results.feeds.size() > 1) text += "  +" + std::to_string(results.feeds.size() - 1) + " MORE";
  return text;
}

ResultsView make_results_view(const deck::EngineResults& results,
                              const geometry::Nec2Structure& structure, bool mirror_x, double z0,
                              bool print_card_left_out) {
  ResultsView view;
  view.shown = true;
  const std::size_t count = structure.segments.size();
  view.magnitudes.reserve(count);
  for (std::size_t k = 0; k < count && k < results.currents.size(); ++k) {
    const double magnitude = results.currents[k].magnitude.value;
    view.magnitudes.push_back(magnitude);
    if (magnitude > view.largest) view.largest = magnitude;
  }
  view.magnitudes.resize(count, 0.0);
  const float sign = mirror_x ? -1.0F : 1.0F;
  view.segments.reserve(count);
  std::map<std::int32_t, std::int32_t> seen;
  view.segment_in_tag.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const geometry::Nec2Segment& s = structure.segments[k];
    const double ratio = view.largest > 0.0 ? view.magnitudes[k] / view.largest : 0.0;
    view.segments.push_back({sign * static_cast<float>(s.x1), static_cast<float>(s.y1),
                             static_cast<float>(s.z1), sign * static_cast<float>(s.x2),
                             static_cast<float>(s.y2), static_cast<float>(s.z2),
                             ramp_colour(ratio)});
    view.segment_in_tag.push_back(++seen[s.tag]);
  }
  view.wires.resize(structure.wires.size() + 1);
  for (std::size_t w = 0; w < structure.wires.size(); ++w) {
    view.wires[w + 1] = {structure.wires[w].first_segment, structure.wires[w].segment_count};
  }
  view.feed_text = feed_row_text(results, view, z0);
  if (!structure.patches.empty()) view.notes.emplace_back("NO PATCH |I|");
  if (print_card_left_out) view.notes.emplace_back("PT LEFT OUT");
  return view;
}

std::string wire_maximum_text(const ResultsView& view, std::int16_t wire) {
  if (wire < 1 || static_cast<std::size_t>(wire) >= view.wires.size()) return {};
  const SegmentRun run = view.wires[static_cast<std::size_t>(wire)];
  std::int32_t best = 0;
  double largest = -1.0;
  for (std::int32_t k = 0; k < run.count; ++k) {
    const std::size_t index = run.first + static_cast<std::size_t>(k);
    if (index < view.magnitudes.size() && view.magnitudes[index] > largest) {
      largest = view.magnitudes[index];
      best = k + 1;
    }
  }
  if (best == 0) return {};
  return "WIRE " + std::to_string(wire) + " MAX " + current_text(largest) + " SEG " +
         std::to_string(best) + "/" + std::to_string(run.count);
}

namespace {

std::size_t width_of(const ModeValues& mode, int row) {
  return is_vga(mode) && row == console::text_rows_of(mode.screen_mode) ? kRowWidthBesidePanel
                                                                        : kRowWidth;
}

void write_row(console::Screen& screen, const ModeValues& mode, int row, const std::string& text) {
  std::string line = text.substr(0, width_of(mode, row));
  line.resize(width_of(mode, row), ' ');
  console::locate(screen, row, 1);
  console::write_text(screen, line);
}

// The ramp's cells at the start of the row, each a block of its colour inside the cell.
void draw_ramp(console::Screen& screen, int row) {
  const int top = (row - 1) * 8;
  for (int cell = 0; cell < kRampCells; ++cell) {
    const std::uint8_t colour = kCurrentRamp[static_cast<std::size_t>(cell)];
    for (int y = top + 1; y < top + 7; ++y) {
      for (int x = cell * 8; x < cell * 8 + 8; ++x) screen.set_pixel(x, y, colour);
    }
  }
}

std::vector<int> free_rows(const ModeValues& mode, TakenRows taken) {
  std::vector<int> rows;
  const int first = row_below_data_line(mode, 1);
  const int second = row_below_data_line(mode, 2);
  if (first != 0 && !taken.first) rows.push_back(first);
  if (second != 0 && !taken.second) rows.push_back(second);
  return rows;
}

}  // namespace

void write_results_rows(console::Screen& screen, const ModeValues& mode, const ResultsView& view,
                        std::int16_t wire, TakenRows taken) {
  const std::vector<int> rows = free_rows(mode, taken);
  std::size_t next = 0;
  if (!view.status_text.empty() && next < rows.size()) {
    write_row(screen, mode, rows[next++], view.status_text);
  }
  if (!view.shown) return;
  const int feed_row =
      view.status_text.empty() && !view.feed_text.empty() && next < rows.size() ? rows[next++] : 0;
  const int legend_row = next < rows.size() ? rows[next] : 0;
  std::string feed = view.feed_text;
  std::string legend(kRampCells + 1, ' ');
  legend += "|I| 0 TO " + current_text(view.largest);
  const std::string maximum = wire_maximum_text(view, wire);
  if (!maximum.empty()) legend += "  " + maximum;
  for (const std::string& note : view.notes) {
    const std::string said = "  " + note;
    const bool fits_legend =
        legend_row != 0 && legend.size() + said.size() <= width_of(mode, legend_row);
    const bool fits_feed = feed_row != 0 && feed.size() + said.size() <= width_of(mode, feed_row);
    if (!fits_legend && fits_feed) {
      feed += said;
    } else {
      legend += said;
    }
  }
  if (feed_row != 0) write_row(screen, mode, feed_row, feed);
  if (legend_row != 0) {
    write_row(screen, mode, legend_row, legend);
    draw_ramp(screen, legend_row);
  }
}

void clear_results_rows(console::Screen& screen, const ModeValues& mode, TakenRows taken) {
  for (const int row : free_rows(mode, taken)) write_row(screen, mode, row, "");
}

}  // namespace viewer

// The engine's results on the picture: every segment drawn in the colour of its current's
// magnitude relative to the largest in the structure, through a ramp of seven palette colours
// (dark blue, blue, cyan, green, yellow, light red, white: step k takes the magnitudes from k/7
// of the largest up to (k+1)/7, the largest itself in white), and text rows below the data line
// in the rows that D's distance and J's finding leave free: first the feed row
// ("FEED TAG 1 SEG 6: Z 72.4+J12.1 OHM  SWR 1.56 (50)  7.100 MHZ"), then the legend (the ramp
// and "|I| 0 TO 12.3 MA") with the selected wire's largest current and where it flows. A run
// that could not be shown leaves one row saying why in place of the feed row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "deck/engine_output.h"
#include "geometry/nec2_structure.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

inline constexpr std::array<std::uint8_t, 7> kCurrentRamp{1, 9, 11, 10, 14, 12, 15};

struct ColouredSegment {
  float x1 = 0.0F, y1 = 0.0F, z1 = 0.0F;
  float x2 = 0.0F, y2 = 0.0F, z2 = 0.0F;
  std::uint8_t colour = 0;
};

// A wire of the table as a run of the structure's segments.
struct SegmentRun {
  std::size_t first = 0;
  std::int32_t count = 0;
};

struct ResultsView {
  bool shown = false;                        // the colouring is on (R, --results)
  std::vector<ColouredSegment> segments;     // as the table is drawn: mirrored where it is
  std::vector<double> magnitudes;            // amperes, per segment
  std::vector<SegmentRun> wires;             // per wire of the table, from index 1
  std::vector<std::int32_t> segment_in_tag;  // per segment: its number among its tag's
  double largest = 0.0;
  std::string feed_text;  // the feed row; empty without a voltage source
  // What was left out ("NO PATCH |I|": the patches' currents; "PT LEFT OUT"), said on the
  // legend row, or on the feed row where the legend's row has no room for it.
  std::vector<std::string> notes;
  std::string status_text;  // a run that failed, or the engine running: shown in place of the
                            // feed row
};

// The step of the ramp for a magnitude of `ratio` times the largest.
std::uint8_t ramp_colour(double ratio);

// A current in the unit that gives it one to three digits before the point, to three
// significant digits: "12.8 MA", "1.23 A", "456 UA", "0 A".
std::string current_text(double amperes);

// "Z 72.4+J12.1 OHM  SWR 1.56 (50)" and the rest of the feed row, for the first source; the
// segment is named by its number among its tag's, as an EX card names it.
std::string feed_row_text(const deck::EngineResults& results, const ResultsView& view, double z0);

// Builds the colouring from results that match the structure (see deck::match_currents).
ResultsView make_results_view(const deck::EngineResults& results,
                              const geometry::Nec2Structure& structure, bool mirror_x, double z0,
                              bool print_card_left_out);

// "WIRE 3 MAX 12.8 MA SEG 11/21": the segment counted along the wire, of its segments.
std::string wire_maximum_text(const ResultsView& view, std::int16_t wire);

// Which rows below the data line are taken by other keys.
struct TakenRows {
  bool first = false;   // D's distance (or a data line running on into it)
  bool second = false;  // J's finding
};

// Writes the results' rows (the status row alone when the colouring is off and a status is set)
// into the rows left free; nothing when there is nothing to say. `wire` is the selected wire.
void write_results_rows(console::Screen& screen, const ModeValues& mode, const ResultsView& view,
                        std::int16_t wire, TakenRows taken);

// Clears the rows the results may have written, where no other key holds them.
void clear_results_rows(console::Screen& screen, const ModeValues& mode, TakenRows taken);

}  // namespace viewer

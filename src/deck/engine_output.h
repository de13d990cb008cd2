// Reading what nec2c prints for a deck: for the first frequency, the antenna input parameters
// (one row per voltage source) and the table of currents and locations (one row per segment),
// each number kept both as its value and as the text the engine printed. The rows are then
// matched to the structure's segments by number, the table's centres (in wavelengths) checked
// against the segments' own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/nec2_structure.h"

namespace deck {

// A number as the engine printed it, and its value.
struct PrintedNumber {
  std::string text;
  double value = 0.0;
};

struct SegmentCurrent {
  std::int32_t segment = 0;  // the engine's absolute segment number
  std::int32_t tag = 0;
  double x = 0.0, y = 0.0, z = 0.0;                 // the segment's centre, in wavelengths
  PrintedNumber real, imaginary, magnitude, phase;  // amperes, degrees
};

struct FeedPoint {
  std::int32_t tag = 0;
  std::int32_t segment = 0;  // the engine's absolute segment number
  PrintedNumber voltage_real, voltage_imaginary, current_real, current_imaginary;
  PrintedNumber impedance_real, impedance_imaginary;
};

struct EngineResults {
  double frequency_mhz = 0.0;
  double wavelength = 0.0;  // in metres, as printed
  std::vector<FeedPoint> feeds;
  std::vector<SegmentCurrent> currents;
  bool patch_currents = false;  // the engine printed patch currents (which are not kept)
};

// The results of the first frequency; nothing, with the reason in `error`, for output that holds
// no frequency or current table, or a row that cannot be read.
std::optional<EngineResults> read_engine_output(std::string_view text, std::string& error);

// Checks the currents against the structure: one row per segment, in order, each with the
// segment's tag and a centre within the printed precision of the segment's centre divided by
// the wavelength. The reason for the first mismatch; empty when they agree.
std::string match_currents(const EngineResults& results, const geometry::Nec2Structure& structure);

// The standing wave ratio of an impedance on a line of impedance z0; infinite where all is
// reflected.
double standing_wave_ratio(double real, double imaginary, double z0);

}  // namespace deck

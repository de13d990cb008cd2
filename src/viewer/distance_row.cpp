#include "viewer/distance_row.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "geometry/wire_distance.h"
#include "viewer/info_rows.h"

namespace viewer {

namespace {

std::string whole_number_text(int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return {digits, end};
}

// The wire as the deck gives it.
geometry::Wire as_in_deck(const geometry::WireTable& table, int i, bool x_mirrored) {
  geometry::Wire w = table.wires[static_cast<std::size_t>(i)];
  if (x_mirrored) {
    w.x1 = -w.x1;
    w.x2 = -w.x2;
  }
  return w;
}

}  // namespace

std::string distance_number(double value) {
  char text[32];
  const bool large = std::fabs(value) >= 1e5;
  const auto format = large ? std::chars_format::scientific : std::chars_format::fixed;
  const auto result = std::to_chars(text, text + sizeof text, value, format, 4);
  if (result.ec != std::errc{}) return "?";
  std::string s(text, result.ptr);
  if (large) {
    for (char& c : s) {
      if (c == 'e') c = 'E';
    }
    return s;
  }
  // 0.0000 and -0.0000 alike.
  if (s.find_first_not_of("-0.") == std::string::npos) return "0";
  return s;
}

std::string distance_text(const geometry::WireTable& table, int from, int to, bool x_mirrored) {
  const geometry::WireGap gap = geometry::closest_approach(as_in_deck(table, from, x_mirrored),
                                                           as_in_deck(table, to, x_mirrored));
  return "DIST " + whole_number_text(from) + " TO " + whole_number_text(to) + ": " +
         distance_number(gap.distance) + " DX " + distance_number(gap.dx) + " DY " +
         distance_number(gap.dy) + " DZ " + distance_number(gap.dz);
}

void write_distance_row(console::Screen& screen, const ModeValues& mode,
                        const geometry::WireTable& table, const Annotations& annotations,
                        std::int16_t selected_wire, bool x_mirrored) {
  const int row = row_below_data_line(mode, kDistanceLine);
  const int from = annotations.distance_from;
  if (from < 1 || from > table.wire_count) {
    write_info_row(screen, row, "");
  } else if (from == selected_wire) {
    write_info_row(screen, row,
                   "DIST FROM " + whole_number_text(from) + ": SELECT ANOTHER WIRE (+, - OR n)");
  } else {
    write_info_row(screen, row, distance_text(table, from, selected_wire, x_mirrored));
  }
}

void clear_distance_mark(console::Screen& screen, const ModeValues& mode,
                         Annotations& annotations) {
  if (annotations.distance_from == 0) return;
  annotations.distance_from = 0;
  write_info_row(screen, row_below_data_line(mode, kDistanceLine), "");
}

}  // namespace viewer

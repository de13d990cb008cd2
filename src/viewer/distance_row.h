// The distance row of D: the shortest distance between the axes of the wire D marked and the
// selected wire, and the step between their nearest points, from the marked wire to the selected
// one, in the deck's values (X negated back in a table held mirrored):
//   DIST 1 TO 3: 0.2100 DX 0.2100 DY 0 DZ 0
// Numbers have four decimals, as the data line does; one that rounds to zero is written 0, and
// one of 100000 or more in size as 1.2346E+05, so that the row always fits the screen's width.
// While the marked wire is itself selected the row asks for another.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "geometry/wire_table.h"
#include "viewer/annotations.h"
#include "viewer/screen_layout.h"

namespace viewer {

std::string distance_number(double value);

std::string distance_text(const geometry::WireTable& table, int from, int to, bool x_mirrored);

// Writes the row for the annotations and the selection: the distance while D has marked a wire,
// else a clear row.
void write_distance_row(console::Screen& screen, const ModeValues& mode,
                        const geometry::WireTable& table, const Annotations& annotations,
                        std::int16_t selected_wire, bool x_mirrored);

// Clears D's mark, and its row when a mark was set.
void clear_distance_mark(console::Screen& screen, const ModeValues& mode, Annotations& annotations);

}  // namespace viewer

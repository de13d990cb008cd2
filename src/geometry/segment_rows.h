// The rows of a segment listing: for each segment its centre, its length, the elevation (ALPHA,
// from the X-Y plane toward +Z) and azimuth (BETA, from +X toward +Y) of its direction in degrees,
// its radius and its tag; for each patch its centre, the angles of its outward normal and its
// area. A segment of length 0 has both angles 0. Angles are turned into degrees by the factor
// given: NEC-2's own for the engine's segments, so that they come out as the engines print them.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"

namespace geometry {

struct SegmentRow {
  std::int32_t tag = 0;
  double x = 0.0, y = 0.0, z = 0.0;
  double length = 0.0;
  double alpha = 0.0;
  double beta = 0.0;
  double rad = 0.0;
};

struct PatchRow {
  double x = 0.0, y = 0.0, z = 0.0;
  double alpha = 0.0;
  double beta = 0.0;
  double area = 0.0;
};

SegmentRow segment_row(const Nec2Segment& segment, double degrees_per_radian);

// The SEGS equal pieces of a wire of the table, in order from its first end (none when SEGS is
// below 1), worked out in double from the table's values.
void append_equal_segments(const Wire& wire, double degrees_per_radian,
                           std::vector<SegmentRow>& rows);

PatchRow patch_row(const Patch& patch, double degrees_per_radian);

}  // namespace geometry

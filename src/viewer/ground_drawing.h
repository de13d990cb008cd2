// The ground of the U key: for a structure whose GE card asks for a ground or that has a GN card,
// a grid of dotted lines in the plane Z = 0 over the structure's extent, a GN radial screen's
// radials drawn to their length, and a GD cliff's edge; all in brown, under the axes and the
// wires. Worked out from the table as it is drawn, so that a mirroring program mirrors the ground
// with the picture.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "deck/ground_cards.h"
#include "geometry/wire_table.h"
#include "viewer/view_state.h"

namespace viewer {

inline constexpr std::uint8_t kGroundColour = 6;
inline constexpr const char* kFreeSpaceText = "FREE SPACE";

// The grid's lines each way: ten squares across.
inline constexpr int kGroundGridSquares = 10;

// What the structure shown asks for.
struct Ground {
  bool asked = false;  // GE asks for a ground, or a GN card does
  int radials = 0;
  double radial_length = 0.0;
  bool cliff = false;
  double cliff_distance = 0.0;
};

Ground ground_of(const deck::GroundCards& cards, bool ge_ground);

// The square the grid covers, in table coordinates: the X-Y box of the wire ends (and of a radial
// screen's reach about the origin), widened about
// its middle to the structure's largest extent in X, Y or Z when it is narrower (so that a
// vertical structure stands on ground it can be seen on), plus a tenth of it on each side.
struct GroundGrid {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  bool empty = true;  // a structure of no extent has no grid
};

GroundGrid ground_grid_of(const geometry::WireTable& table, const Ground& ground);

// Draws the ground into the picture area; `mirror_x` when the table holds X negated.
void draw_ground(console::Screen& screen, const Projection& projection,
                 const geometry::WireTable& table, const Ground& ground, bool mirror_x);

}  // namespace viewer

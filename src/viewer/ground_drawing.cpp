#include "viewer/ground_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/graphics.h"
#include "console/pixel_drawing.h"

namespace viewer {

namespace {

void ground_line(console::Screen& screen, const Projection& p, double x1, double y1, double x2,
                 double y2, bool dotted) {
  const auto ax = static_cast<float>(x1);
  const auto ay = static_cast<float>(y1);
  const auto bx = static_cast<float>(x2);
  const auto by = static_cast<float>(y2);
  const double px1 = project_x(p, ax, ay);
  const double py1 = project_y(p, ax, ay, 0.0F);
  const double px2 = project_x(p, bx, by);
  const double py2 = project_y(p, bx, by, 0.0F);
  if (dotted) {
    console::draw_dotted_line(screen, px1, py1, px2, py2, kGroundColour);
  } else {
    console::draw_line(screen, px1, py1, px2, py2, kGroundColour);
  }
}

}  // namespace

Ground ground_of(const deck::GroundCards& cards, bool ge_ground) {
  Ground ground;
  ground.asked = ge_ground || cards.gn;
  if (!ground.asked) return ground;
  ground.radials = cards.radials;
  ground.radial_length = cards.radial_length;
  ground.cliff = cards.cliff;
  ground.cliff_distance = cards.cliff_distance;
  return ground;
}

GroundGrid ground_grid_of(const geometry::WireTable& table, const Ground& ground) {
  GroundGrid grid;
  if (table.wire_count < 1) return grid;
  double low[3] = {INFINITY, INFINITY, INFINITY};
  double high[3] = {-INFINITY, -INFINITY, -INFINITY};
  const auto take = [&](float x, float y, float z) {
    const double v[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(v[k])) continue;
      low[k] = std::min(low[k], v[k]);
      high[k] = std::max(high[k], v[k]);
    }
  };
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    take(w.x1, w.y1, w.z1);
    take(w.x2, w.y2, w.z2);
  }
  if (ground.radials > 0 && ground.radial_length > 0.0) {
    const auto r = static_cast<float>(ground.radial_length);
    take(-r, -r, 0.0F);
    take(r, r, 0.0F);
  }
  if (!(low[0] <= high[0] && low[1] <= high[1])) return grid;
  const double size =
      std::max({high[0] - low[0], high[1] - low[1], low[2] <= high[2] ? high[2] - low[2] : 0.0});
  if (!(size > 0.0) || !std::isfinite(size)) return grid;
  const double margin = size / 10.0;
  const double half_x = std::max(high[0] - low[0], size) / 2.0 + margin;
  const double half_y = std::max(high[1] - low[1], size) / 2.0 + margin;
  const double mid_x = low[0] + (high[0] - low[0]) / 2.0;
  const double mid_y = low[1] + (high[1] - low[1]) / 2.0;
  grid = {mid_x - half_x, mid_y - half_y, mid_x + half_x, mid_y + half_y, false};
  return grid;
}

void draw_ground(console::Screen& screen, const Projection& p, const geometry::WireTable& table,
                 const Ground& ground, bool mirror_x) {
  if (!ground.asked) return;
  const GroundGrid grid = ground_grid_of(table, ground);
  if (!grid.empty) {
    for (int k = 0; k <= kGroundGridSquares; ++k) {
      const double t = static_cast<double>(k) / kGroundGridSquares;
      const double x = grid.x1 + t * (grid.x2 - grid.x1);
      const double y = grid.y1 + t * (grid.y2 - grid.y1);
      ground_line(screen, p, x, grid.y1, x, grid.y2, true);
      ground_line(screen, p, grid.x1, y, grid.x2, y, true);
    }
  }
  // The deck's X is the table's X negated in a mirroring program.
  const double sign = mirror_x ? -1.0 : 1.0;
  if (ground.radials > 0 && ground.radial_length > 0.0) {
    for (int k = 0; k < ground.radials; ++k) {
      const double angle = 2.0 * std::numbers::pi * k / ground.radials;
      ground_line(screen, p, 0.0, 0.0, sign * ground.radial_length * std::cos(angle),
                  ground.radial_length * std::sin(angle), true);
    }
  }
  if (ground.cliff && !grid.empty) {
    const double x = sign * ground.cliff_distance;
    ground_line(screen, p, x, grid.y1, x, grid.y2, false);
  }
}

}  // namespace viewer

#include "viewer/finding_marks.h"

#include <algorithm>
#include <cmath>

#include "check/segments.h"
#include "console/graphics.h"
#include "console/pixel_drawing.h"

namespace viewer {

namespace {

using check::Vec3;

// Wire `number` (from 1) as the check sees it.
std::optional<check::CheckedWire> wire_of(const geometry::WireTable& table, int number) {
  if (number < 1 || number > table.wire_count) return std::nullopt;
  const geometry::Wire& w = table.wires[static_cast<std::size_t>(number)];
  check::CheckedWire wire;
  wire.number = number;
  wire.p1 = {w.x1, w.y1, w.z1};
  wire.p2 = {w.x2, w.y2, w.z2};
  wire.segs = w.segs < 1 ? 1 : w.segs;
  return wire;
}

// The segment a finding names, or the whole wire when it names none.
void piece_of(const check::CheckedWire& wire, int seg, Vec3& a, Vec3& b) {
  if (seg >= 1 && seg <= wire.segs) {
    a = check::segment_end(wire, seg - 1);
    b = check::segment_end(wire, seg);
  } else {
    a = wire.p1;
    b = wire.p2;
  }
}

Vec3 clamp_on(const Vec3& a, const Vec3& b, double t) {
  return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

// The middle of where the pieces a0-a1 and b0-b1 come closest: of the pairs of points that can
// be nearest (each end against the other piece, and the two lines where both parameters fall
// inside), the middle of those nearest together. Where the pieces run side by side (an overlap,
// two parallel pieces) several pairs are as near, and their middle is that of the stretch.
Vec3 closest_middle(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  const auto onto = [](const Vec3& point, const Vec3& s0, const Vec3& s1) {
    const Vec3 d = s1 - s0;
    const double dd = check::dot(d, d);
    return dd > 0.0 ? clamp_on(s0, s1, check::dot(point - s0, d) / dd) : s0;
  };
  struct Pair {
    Vec3 p;
    Vec3 q;
  };
  Pair candidates[5] = {{a0, onto(a0, b0, b1)},
                        {a1, onto(a1, b0, b1)},
                        {onto(b0, a0, a1), b0},
                        {onto(b1, a0, a1), b1},
                        {a0, b0}};
  int count = 4;
  const Vec3 u = a1 - a0;
  const Vec3 v = b1 - b0;
  const Vec3 w = a0 - b0;
  const double uu = check::dot(u, u);
  const double uv = check::dot(u, v);
  const double vv = check::dot(v, v);
  const double denominator = uu * vv - uv * uv;
  if (denominator > 1e-12 * uu * vv) {
    const double s = (uv * check::dot(v, w) - vv * check::dot(u, w)) / denominator;
    const double t = (uu * check::dot(v, w) - uv * check::dot(u, w)) / denominator;
    if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) {
      candidates[count++] = {a0 + u * s, b0 + v * t};
    }
  }
  double nearest = INFINITY;
  for (int k = 0; k < count; ++k) {
    nearest = std::min(nearest, check::distance(candidates[k].p, candidates[k].q));
  }
  // As near within the rounding of the pieces' own lengths.
  const double reach = nearest + 1e-9 * (std::sqrt(uu) + std::sqrt(vv));
  Vec3 sum;
  int taken = 0;
  for (int k = 0; k < count; ++k) {
    if (check::distance(candidates[k].p, candidates[k].q) > reach) continue;
    sum = sum + (candidates[k].p + candidates[k].q) * 0.5;
    ++taken;
  }
  return taken > 0 ? sum * (1.0 / taken) : (a0 + b0) * 0.5;
}

}  // namespace

std::optional<geometry::Point> finding_place(const geometry::WireTable& table,
                                             const check::Finding& finding) {
  if (check::is_card_kind(finding.kind)) return std::nullopt;
  const auto wire = wire_of(table, finding.wire);
  if (!wire) return std::nullopt;
  Vec3 a;
  Vec3 b;
  piece_of(*wire, finding.seg, a, b);
  if (finding.other_wire == 0) {
    const Vec3 m = a + (b - a) * 0.5;
    return geometry::Point{m.x, m.y, m.z};
  }
  const auto other = wire_of(table, finding.other_wire);
  if (!other) return std::nullopt;
  Vec3 c;
  Vec3 d;
  piece_of(*other, finding.other_seg, c, d);
  const Vec3 m = closest_middle(a, b, c, d);
  return geometry::Point{m.x, m.y, m.z};
}

void draw_finding_marks(console::Screen& screen, const Projection& projection,
                        const geometry::WireTable& table,
                        std::span<const check::Finding> findings) {
  const console::PixelMap map = console::pixel_map_of(screen);
  for (const check::Finding& finding : findings) {
    const auto place = finding_place(table, finding);
    if (!place) continue;
    const auto x = static_cast<float>(place->x);
    const auto y = static_cast<float>(place->y);
    const auto z = static_cast<float>(place->z);
    int px = 0;
    int py = 0;
    if (!console::pixel_near(map(project_x(projection, x, y), project_y(projection, x, y, z)), px,
                             py)) {
      continue;
    }
    console::draw_ring(screen, px, py, kFindingMarkRadius, kFindingMarkColour);
  }
}

}  // namespace viewer

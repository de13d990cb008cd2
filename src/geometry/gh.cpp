#include "geometry/gh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "geometry/degrees.h"

namespace geometry {

namespace {

std::string zero_semi_axis_reason(const char* axis, int piece) {
  return std::string("the semi-axis along ") + axis + " works out to 0 at piece " +
         std::to_string(piece);
}

}  // namespace

Refused handle_gh(const HelixCard& card, BuildContext& context) {
  const double s = card.s;
  const double hl = card.hl;
  const double a1 = card.a1;
  const double b1 = card.b1;
  const double a2 = card.a2;
  const double b2 = card.b2;
  const bool helix = std::fabs(hl) > static_cast<double>(kHelixThreshold);
  // Differences of two floats are exact in double, so a span of 0 means equal ends.
  const double span = std::max(a2, b2) - std::min(a1, b1);
  if (card.ns == 0) return refusal("NS is 0: a helix needs at least one piece");
  if (s == 0.0) return refusal("S is 0: the turns need a spacing");
  if (!helix && span == 0.0) {
    return refusal("the spiral's radial span max(A2, B2) - min(A1, B1) is 0");
  }
  const int pieces = card.ns >= 1 ? card.ns : 1;
  WireTable& table = context.table;
  if (auto refused = check_room(table, pieces)) return refused;

  // The turns, the radius slopes, the angle step and the rise per radian are 32-bit working
  // values, held in double for what follows. The slopes are the growth of the semi-axes per unit
  // of height in a helix, per piece in a spiral.
  const double length = std::fabs(hl);
  const double turns = static_cast<float>((helix ? length : span) / s);
  const double per = helix ? length : static_cast<double>(card.ns);
  const double sa = static_cast<float>((a2 - a1) / per);
  const double sb = static_cast<float>((b2 - b1) / per);
  const double d = static_cast<float>(360.0 * turns / card.ns * kDegToRad);
  const double h = static_cast<float>(hl / (turns * 360.0) / kDegToRad);

  const int first = table.wire_count + 1;
  for (int k = 1; k <= pieces; ++k) {
    const auto slot = static_cast<std::size_t>(first + k - 1);
    Wire piece{card.itg, 1, card.a1, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, card.rad};
    double theta = d;  // the turning angle of the piece's second end
    if (k > 1) {
      theta = static_cast<float>(k * d);
      // The start is the previous end as stored, so the pieces meet exactly.
      const Wire& before = table.wires[slot - 1];
      piece.x1 = before.x2;
      piece.y1 = before.y2;
      piece.z1 = before.z2;
    }
    piece.z2 = static_cast<float>(h * theta);
    const double z2 = piece.z2;
    const double along = helix ? std::fabs(z2) : static_cast<double>(k);
    const double a = a1 + along * sa;
    const double b = b1 + along * sb;
    if (a == 0.0 || b == 0.0) return refusal(zero_semi_axis_reason(a == 0.0 ? "X" : "Y", k));
    // The polar radius of the ellipse in the direction theta, a 32-bit value.
    const double cos_a = std::cos(theta) / a;
    const double sin_b = std::sin(theta) / b;
    const double rho = static_cast<float>(1.0 / std::sqrt(cos_a * cos_a + sin_b * sin_b));
    piece.x2 = static_cast<float>(rho * std::cos(theta));
    piece.y2 = static_cast<float>(rho * std::sin(theta));
    if (!has_finite_ends(piece)) return refusal(not_finite_reason());
    table.wires[slot] = piece;
  }
  take_new_entries(table, first + pieces - 1, context.next_structure_flag);
  return std::nullopt;
}

}  // namespace geometry

#include "geometry/gm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "geometry/degrees.h"

namespace geometry {

namespace {

constexpr std::int64_t kNoUpperTag = 32767;

// Rounded down and held within +-2^40, far beyond any tag or wire index, so that the tests
// against them come out as they would without a limit.
std::int64_t whole_part(double value) {
  constexpr double kHold = 1099511627776.0;
  return static_cast<std::int64_t>(std::clamp(std::floor(value), -kHold, kHold));
}

bool is_selected(const GmSelection& selection, const Wire& wire) {
  return wire.tag >= selection.first_tag && wire.tag <= selection.last_tag;
}

struct WireRange {
  int first;
  int last;
};

// Only entries in the wire range can be selected; it is held within 1..N + 1 (an empty range
// stays empty) before it is narrowed to int.
WireRange wire_range(const GmSelection& selection, int n) {
  return {static_cast<int>(std::min<std::int64_t>(selection.first_wire, n + 1)),
          static_cast<int>(std::clamp<std::int64_t>(selection.last_wire, 0, n))};
}

// The angles and shifts of one copy number: ROX, ROY, ROZ, XS, YS, ZS.
using CopyTransform = std::array<float, 6>;

// A copy transform ready to apply: the cosine and sine of each turn.
struct Turns {
  explicit Turns(const CopyTransform& transform) : shift{} {
    const auto turn = [](double degrees, double& c, double& s) {
      const double w = degrees * kDegToRad;
      c = std::cos(w);
      s = std::sin(w);
    };
    turn(transform[0], cos_x, sin_x);
    turn(-transform[1], cos_y, sin_y);  // (X, Z) turned by -ROY is a right-handed turn about Y
    turn(transform[2], cos_z, sin_z);
    std::copy_n(transform.begin() + 3, 3, shift.begin());
  }
  double cos_x = 1.0, sin_x = 0.0, cos_y = 1.0, sin_y = 0.0, cos_z = 1.0, sin_z = 0.0;
  std::array<float, 3> shift;
};

// Turns the pair counter-clockwise in the (a, b) plane; both are stored as 32-bit values. (g++
// builds this file without its SLP vectoriser, which would let a value skip that rounding: see
// CMakeLists.txt.)
void rotate_pair(float& a, float& b, double c, double s) {
  const double x = a;
  const double y = b;
  a = static_cast<float>(x * c - y * s);
  b = static_cast<float>(x * s + y * c);
}

void move_end(float& x, float& y, float& z, const Turns& turns) {
  rotate_pair(y, z, turns.cos_x, turns.sin_x);
  rotate_pair(x, z, turns.cos_y, turns.sin_y);
  rotate_pair(x, y, turns.cos_z, turns.sin_z);
  x += turns.shift[0];
  y += turns.shift[1];
  z += turns.shift[2];
}

Wire moved(const Wire& source, const Turns& turns) {
  Wire wire = source;
  move_end(wire.x1, wire.y1, wire.z1, turns);
  move_end(wire.x2, wire.y2, wire.z2, turns);
  return wire;
}

}  // namespace

GmSelection gm_selection(std::span<const float> f7_to_f10, const WireTable& table) {
  GmSelection selection;
  const int n = table.wire_count;
  const double f7 = f7_to_f10[0];
  const double whole = std::floor(f7);
  const double fraction = static_cast<float>(f7 - whole);
  selection.first_tag = whole_part(whole);
  selection.last_tag = whole_part(1000.0 * fraction + static_cast<double>(0.0001F));
  if (selection.last_tag == 0) selection.last_tag = kNoUpperTag;
  selection.last_wire = n;
  if (f7_to_f10.size() > 1) {
    selection.first_wire = whole_part(f7_to_f10[1]);
    selection.last_tag = whole_part(f7_to_f10[2]);
    selection.last_wire = whole_part(f7_to_f10[3]);
  }
  selection.first_tag = std::max<std::int64_t>(selection.first_tag, 1);
  selection.first_wire = std::max<std::int64_t>(selection.first_wire, 1);
  selection.last_wire = std::min<std::int64_t>(selection.last_wire, n);
  return selection;
}

std::int64_t selected_count(const GmSelection& selection, const WireTable& table) {
  const auto [first, last] = wire_range(selection, table.wire_count);
  std::int64_t count = 0;
  for (int i = first; i <= last; ++i) {
    count += is_selected(selection, table.wires[static_cast<std::size_t>(i)]) ? 1 : 0;
  }
  return count;
}

Refused handle_gm(const MoveCard& card, BuildContext& context) {
  const std::int16_t itgi = card.itgi;
  const std::int16_t nrpt = card.nrpt;
  WireTable& table = context.table;
  const int n = table.wire_count;
  const std::array f7_to_f10{card.f7, card.f8, card.f9, card.f10};
  const GmSelection selection =
      gm_selection(std::span(f7_to_f10).first(card.long_card ? 4 : 1), table);
  const auto [first, last] = wire_range(selection, n);
  const auto source = [&table](int i) -> const Wire& {
    return table.wires[static_cast<std::size_t>(i)];
  };
  const CopyTransform steps{card.rox, card.roy, card.roz, card.xs, card.ys, card.zs};

  if (nrpt <= 0) {
    // Moved in place: every move is worked out before the first is stored.
    const Turns turns(steps);
    for (int i = first; i <= last; ++i) {
      if (is_selected(selection, source(i)) && !has_finite_ends(moved(source(i), turns))) {
        return refusal(not_finite_reason());
      }
    }
    for (int i = first; i <= last; ++i) {
      if (!is_selected(selection, source(i))) continue;
      table.wires[static_cast<std::size_t>(i)] = moved(source(i), turns);
      extent_update(table, i, context.next_structure_flag);
    }
    return std::nullopt;
  }

  const std::int64_t per_copy = selected_count(selection, table);
  if (per_copy == 0) return std::nullopt;
  if (auto refused = check_room(table, per_copy * nrpt)) return refused;

  // The copies are built behind the N entries, which they never change, and taken into the
  // structure once all of them have worked out.
  CopyTransform transform = steps;
  int running = n;
  for (int c = 1; c <= nrpt; ++c) {
    const Turns turns(transform);
    for (int i = first; i <= last; ++i) {
      if (!is_selected(selection, source(i))) continue;
      Wire copy = moved(source(i), turns);
      if (auto refused = copied_tag(source(i).tag, std::int64_t{c} * itgi, copy.tag)) {
        return refused;
      }
      if (!has_finite_ends(copy)) return refusal(not_finite_reason());
      table.wires[static_cast<std::size_t>(++running)] = copy;
    }
    // Copy c + 1 turns and shifts by c + 1 times the card's values, summed in 32 bits.
    for (std::size_t k = 0; k < transform.size(); ++k) transform[k] += steps[k];
  }
  take_new_entries(table, running, context.next_structure_flag);
  return std::nullopt;
}

}  // namespace geometry

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "geometry/nec2_builders.h"

namespace geometry {

namespace {

using Vector = std::array<double, 3>;

// The turn about X by ROX, then about Y by ROY, then about Z by ROZ (each right-handed), as its
// matrix, with the shift after it.
struct Transform {
  std::array<Vector, 3> rows{};
  Vector shift{};

  // Turns without shifting, which is what a direction such as a patch tangent needs; points go
  // through moved instead.
  Vector turned(double x, double y, double z) const {
    Vector out{};
    for (std::size_t r = 0; r < 3; ++r) {
      out[r] = x * rows[r][0] + y * rows[r][1] + z * rows[r][2];
    }
    return out;
  }
  Vector moved(double x, double y, double z) const {
    Vector out = turned(x, y, z);
    for (std::size_t r = 0; r < 3; ++r) out[r] += shift[r];
    return out;
  }
};

Transform transform_of(const Nec2Card& card) {
  const double rox = card.f[0] * kNec2DegreeInRadians;
  const double roy = card.f[1] * kNec2DegreeInRadians;
  const double roz = card.f[2] * kNec2DegreeInRadians;
  const double sx = std::sin(rox);
  const double cx = std::cos(rox);
  const double sy = std::sin(roy);
  const double cy = std::cos(roy);
  const double sz = std::sin(roz);
  const double cz = std::cos(roz);
  Transform t;
  t.rows[0] = {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx};
  t.rows[1] = {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx};
  t.rows[2] = {-sy, cy * sx, cy * cx};
  const double xs = card.f[3];
  const double ys = card.f[4];
  const double zs = card.f[5];
  t.shift = {xs, ys, zs};
  return t;
}

// Both ends are worked out before `to` is written, so `from` and `to` may be the same segment, as
// they are when GM moves in place.
void move_segment(const Nec2Segment& from, const Transform& t, Nec2Segment& to) {
  const Vector a = t.moved(from.x1, from.y1, from.z1);
  const Vector b = t.moved(from.x2, from.y2, from.z2);
  to = {a[0], a[1], a[2], b[0], b[1], b[2], from.rad, from.tag};
}

// The whole patch is copied first so that its area and sign carry over, since a turn and a shift
// change neither. `from` and `to` may be the same patch: the centre is computed before anything is
// written, and each tangent is read before it is replaced.
void move_patch(const Patch& from, const Transform& t, Patch& to) {
  const Vector centre = t.moved(from.x, from.y, from.z);
  to = from;
  to.x = centre[0];
  to.y = centre[1];
  to.z = centre[2];
  to.t1 = t.turned(from.t1[0], from.t1[1], from.t1[2]);
  to.t2 = t.turned(from.t2[0], from.t2[1], from.t2[2]);
}

// A copy's tag: raised by the increment, except a tag of 0, which stays 0. A raised tag beyond
// 32 bits is held at their end, where the value check refuses it as beyond the wire table's tags.
std::int32_t raised_tag(std::int32_t tag, std::int64_t increment) {
  if (tag == 0) return 0;
  // The sum is taken in 64 bits, so it cannot wrap before it is clamped: 2147483647 raised by 10
  // stays 2147483647. Negative tags are raised too, and one that lands on 0 (-10 raised by 10)
  // stays 0 in the copies made from it.
  const std::int64_t raised = tag + increment;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      raised, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Doubling the increment of GX is held far beyond any tag, so that it cannot overflow.
std::int64_t doubled(std::int64_t increment) {
  constexpr std::int64_t kHold = std::int64_t{1} << 40;
  return std::clamp<std::int64_t>(increment * 2, -kHold, kHold);
}

// Appends a copy of the wires whose segments lie from `first_segment` on, their segments
// `offset` places further on.
void copy_wires(Nec2Structure& structure, std::size_t first_wire, std::size_t wire_end,
                std::size_t offset) {
  // wire_end is fixed by the caller, so the wires appended here are not visited again. Each wire
  // is copied to a local before push_back, which may reallocate the vector.
  for (std::size_t w = first_wire; w < wire_end; ++w) {
    Nec2Wire copy = structure.wires[w];
    copy.first_segment += offset;
    structure.wires.push_back(copy);
  }
}

// The index of the first wire whose segments start at `segment` or after.
std::size_t first_wire_from(const Nec2Structure& structure, std::size_t segment) {
  // Stops at the first match, which relies on the wires being held in ascending order of
  // first_segment. When none qualifies the result is the number of wires, and copy_wires then has
  // nothing to copy.
  std::size_t w = 0;
  while (w < structure.wires.size() && structure.wires[w].first_segment < segment) ++w;
  return w;
}

std::string plane_reason(const char* what, std::size_t number, char axis) {
  return std::string(what) + " " + std::to_string(number) + " lies in the plane of symmetry " +
         axis + " = 0";
}

struct Mirroring {
  bool wanted;
  char axis;
  // Also the index into a patch's t1 and t2, so one number picks the component to negate
  // everywhere.
  std::size_t coordinate;  // 0 X, 1 Y, 2 Z
};

double& coordinate_of(Nec2Segment& s, std::size_t c, bool second) {
  if (c == 0) return second ? s.x2 : s.x1;
  if (c == 1) return second ? s.y2 : s.y1;
  return second ? s.z2 : s.z1;
}

double& coordinate_of(Patch& p, std::size_t c) { return c == 0 ? p.x : (c == 1 ? p.y : p.z); }

}  // namespace

Refused build_nec2_gm(const Nec2Card& card, Nec2Structure& structure) {
  const std::int32_t nrpt = card.i2;
  if (nrpt < 0) {
    return refusal("NRPT is " + std::to_string(nrpt) + ": the copies must number 0 or more");
  }
  const Transform t = transform_of(card);
  // F7, rounded, is the tag of the first segment moved; every segment after it moves too.
  const double f7 = card.f[6];
  const double its = std::trunc(f7 + 0.5);
  std::size_t first = 0;
  const std::size_t n = structure.segments.size();
  if (n > 0 && its != 0.0) {
    first = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (structure.segments[i].tag == its) {
        first = i;
        break;
      }
    }
    if (first == n) {
      std::array<char, 32> text{};
      const char* end = std::to_chars(text.data(), text.data() + text.size(), its).ptr;
      return refusal("no segment has the tag " +
                     std::string(text.data(), static_cast<std::size_t>(end - text.data())) +
                     " that F7 names as the first one to move");
    }
  }
  const std::size_t first_wire = first_wire_from(structure, first);
  const std::size_t m = structure.patches.size();
  const std::int64_t copies = nrpt;
  if (auto refused = check_nec2_room(
          structure, static_cast<std::int64_t>(structure.wires.size() - first_wire) * copies,
          static_cast<std::int64_t>(n - first) * copies, static_cast<std::int64_t>(m) * copies)) {
    return refused;
  }

  if (nrpt == 0) {
    // Moved in place, their tags raised as a copy's would be.
    for (std::size_t i = first; i < n; ++i) {
      Nec2Segment& segment = structure.segments[i];
      move_segment(segment, t, segment);
      segment.tag = raised_tag(segment.tag, card.i1);
    }
    for (Patch& p : structure.patches) move_patch(p, t, p);
    structure.first_changed_segment = std::min(structure.first_changed_segment, first);
    structure.first_changed_patch = 0;
    return std::nullopt;
  }
  // Each copy is made from the one before it, its tags raised once more (with nothing to copy,
  // however many copies are asked for, none is gone through).
  if (first < n) reserve_segments(structure, (n - first) * static_cast<std::size_t>(nrpt));
  std::size_t from = first;
  std::size_t wires_from = first_wire;
  for (std::int32_t c = 0; c < nrpt && first < n; ++c) {
    const std::size_t end = structure.segments.size();
    const std::size_t wire_end = structure.wires.size();
    for (std::size_t i = from; i < end; ++i) {
      Nec2Segment copy;
      move_segment(structure.segments[i], t, copy);
      copy.tag = raised_tag(copy.tag, card.i1);
      structure.segments.push_back(copy);
    }
    copy_wires(structure, wires_from, wire_end, end - from);
    from = end;
    wires_from = wire_end;
  }
  std::size_t patches_from = 0;
  for (std::int32_t c = 0; c < nrpt && m > 0; ++c) {
    const std::size_t end = structure.patches.size();
    for (std::size_t i = patches_from; i < end; ++i) {
      Patch copy;
      move_patch(structure.patches[i], t, copy);
      structure.patches.push_back(copy);
    }
    patches_from = end;
  }
  return std::nullopt;
}

Refused build_nec2_gr(const Nec2Card& card, Nec2Structure& structure) {
  const std::int32_t nr = card.i2;
  if (nr < 0) {
    return refusal("NR is " + std::to_string(nr) + ": the copies must number 0 or more");
  }
  if (nr == 0) {
    // The engines multiply the structure by NR: nothing is left of it.
    structure.segments.clear();
    structure.wires.clear();
    structure.patches.clear();
    structure.first_changed_segment = 0;
    structure.first_changed_patch = 0;
    return std::nullopt;
  }
  const std::int64_t more = nr - 1;
  if (auto refused =
          check_nec2_room(structure, static_cast<std::int64_t>(structure.wires.size()) * more,
                          static_cast<std::int64_t>(structure.segments.size()) * more,
                          static_cast<std::int64_t>(structure.patches.size()) * more)) {
    return refused;
  }
  const double angle = kNec2TwoPi / nr;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const auto turn = [c, s](double& x, double& y) {
    const double x0 = x;
    const double y0 = y;
    x = x0 * c - y0 * s;
    y = x0 * s + y0 * c;
  };
  // Copy k is copy k - 1 turned once more, with its tags raised once more.
  const std::size_t n = structure.segments.size();
  const std::size_t wires = structure.wires.size();
  reserve_segments(structure, n * static_cast<std::size_t>(more));
  for (std::size_t i = n; i < n * static_cast<std::size_t>(nr); ++i) {
    Nec2Segment copy = structure.segments[i - n];
    turn(copy.x1, copy.y1);
    turn(copy.x2, copy.y2);
    copy.tag = raised_tag(copy.tag, card.i1);
    structure.segments.push_back(copy);
  }
  for (std::int64_t k = 1; k < nr && wires > 0; ++k) {
    copy_wires(structure, static_cast<std::size_t>(k - 1) * wires,
               static_cast<std::size_t>(k) * wires, n);
  }
  const std::size_t m = structure.patches.size();
  for (std::size_t i = m; i < m * static_cast<std::size_t>(nr); ++i) {
    Patch copy = structure.patches[i - m];
    turn(copy.x, copy.y);
    turn(copy.t1[0], copy.t1[1]);
    turn(copy.t2[0], copy.t2[1]);
    structure.patches.push_back(copy);
  }
  return std::nullopt;
}

Refused build_nec2_gx(const Nec2Card& card, Nec2Structure& structure) {
  // The digits of I2: hundreds X, tens Y, units Z, each mirroring when it is not 0.
  const std::int32_t units = card.i2 % 10;
  const std::int32_t tens = card.i2 / 10 % 10;
  const std::int32_t hundreds = card.i2 / 100;
  const std::array<Mirroring, 3> mirrorings{
      {{units != 0, 'Z', 2}, {tens != 0, 'Y', 1}, {hundreds != 0, 'X', 0}}};
  std::int64_t factor = 1;
  for (const Mirroring& m : mirrorings) factor *= m.wanted ? 2 : 1;
  if (auto refused = check_nec2_room(
          structure, static_cast<std::int64_t>(structure.wires.size()) * (factor - 1),
          static_cast<std::int64_t>(structure.segments.size()) * (factor - 1),
          static_cast<std::int64_t>(structure.patches.size()) * (factor - 1))) {
    return refused;
  }
  reserve_segments(structure, structure.segments.size() * static_cast<std::size_t>(factor - 1));
  std::int64_t increment = card.i1;
  for (const Mirroring& mirroring : mirrorings) {
    if (!mirroring.wanted) continue;
    const std::size_t c = mirroring.coordinate;
    const std::size_t n = structure.segments.size();
    if (n > 0) {
      // A segment that touches the plane, or crosses it, would meet its own image.
      for (std::size_t i = 0; i < n; ++i) {
        Nec2Segment& s = structure.segments[i];
        const double e1 = coordinate_of(s, c, false);
        const double e2 = coordinate_of(s, c, true);
        if (std::fabs(e1) + std::fabs(e2) <= 1.0e-5 || e1 * e2 < -1.0e-6) {
          return refusal(plane_reason("segment", i + 1, mirroring.axis));
        }
      }
      for (std::size_t i = 0; i < n; ++i) {
        Nec2Segment copy = structure.segments[i];
        coordinate_of(copy, c, false) = -coordinate_of(copy, c, false);
        coordinate_of(copy, c, true) = -coordinate_of(copy, c, true);
        copy.tag = raised_tag(copy.tag, increment);
        structure.segments.push_back(copy);
      }
      copy_wires(structure, 0, structure.wires.size(), n);
      increment = doubled(increment);
    }
    const std::size_t m = structure.patches.size();
    for (std::size_t i = 0; i < m; ++i) {
      if (std::fabs(coordinate_of(structure.patches[i], c)) <= 1.0e-10) {
        return refusal(plane_reason("patch", i + 1, mirroring.axis));
      }
    }
    for (std::size_t i = 0; i < m; ++i) {
      Patch copy = structure.patches[i];
      coordinate_of(copy, c) = -coordinate_of(copy, c);
      copy.t1[c] = -copy.t1[c];
      copy.t2[c] = -copy.t2[c];
      copy.sign = -copy.sign;
      structure.patches.push_back(copy);
    }
  }
  return std::nullopt;
}

Refused build_nec2_gs(const Nec2Card& card, Nec2Structure& structure) {
  const double factor = card.f[0];  // F1
  for (Nec2Segment& s : structure.segments) {
    for (double* value : {&s.x1, &s.y1, &s.z1, &s.x2, &s.y2, &s.z2, &s.rad}) *value *= factor;
  }
  const double area_factor = factor * factor;
  for (Patch& p : structure.patches) {
    p.x *= factor;
    p.y *= factor;
    p.z *= factor;
    p.area *= area_factor;
  }
  structure.first_changed_segment = 0;
  structure.first_changed_patch = 0;
  return {};
}

}  // namespace geometry

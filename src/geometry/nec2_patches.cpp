#include <cmath>
#include <cstddef>

#include "geometry/nec2_builders.h"

namespace geometry {

namespace {

using Vector = std::array<double, 3>;

Vector corner(const Nec2Card& card, std::size_t first) {
  return {card.f[first], card.f[first + 1], card.f[first + 2]};
}

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double length_of(const Vector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The shapes of SP's I2.
enum class Shape { kArbitrary = 0, kRectangle = 1, kTriangle = 2, kQuadrilateral = 3 };

// One patch given by its centre, the elevation and azimuth of its normal (in radians) and its
// area. Its first tangent lies level, at right angles to the normal, unless the normal is
// (nearly) vertical, when it is +X.
Patch arbitrary_patch(const Vector& centre, double alpha, double beta, double area) {
  Patch p;
  p.x = centre[0];
  p.y = centre[1];
  p.z = centre[2];
  p.area = area;
  const Vector normal{std::cos(alpha) * std::cos(beta), std::cos(alpha) * std::sin(beta),
                      std::sin(alpha)};
  const double level = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
  p.t1 =
      level >= 1.0e-6 ? Vector{-normal[1] / level, normal[0] / level, 0.0} : Vector{1.0, 0.0, 0.0};
  p.t2 = cross(normal, p.t1);
  return p;
}

// The patches over corners 1, 2, 3 (and 4 for a quadrilateral): one patch of the shape, or, with
// nx and ny above 0, nx by ny patches over the parallelogram, the first at corner 1, the next
// ones along the side from corner 1 to corner 2, row after row toward corner 3. The first
// tangent runs along that side.
Refused corner_patches(Shape shape, std::int32_t nx, std::int32_t ny, const Vector& c1,
                       const Vector& c2, const Vector& c3, const Vector& c4,
                       Nec2Structure& structure) {
  Vector s1{};
  Vector s2{};
  for (std::size_t k = 0; k < 3; ++k) {
    s1[k] = c2[k] - c1[k];
    s2[k] = c3[k] - c2[k];
    if (nx > 0) {
      s1[k] /= nx;
      s2[k] /= ny;
    }
  }
  Vector normal = cross(s1, s2);
  const double area = length_of(normal);
  for (double& v : normal) v /= area;
  const double side = length_of(s1);
  Patch p;
  p.t1 = {s1[0] / side, s1[1] / side, s1[2] / side};
  if (nx > 0 || shape == Shape::kRectangle) {
    p.x = c1[0] + 0.5 * (s1[0] + s2[0]);
    p.y = c1[1] + 0.5 * (s1[1] + s2[1]);
    p.z = c1[2] + 0.5 * (s1[2] + s2[2]);
    p.area = area;
  } else if (shape == Shape::kTriangle) {
    p.x = (c1[0] + c2[0] + c3[0]) / 3.0;
    p.y = (c1[1] + c2[1] + c3[1]) / 3.0;
    p.z = (c1[2] + c2[2] + c3[2]) / 3.0;
    p.area = 0.5 * area;
  } else {
    // Two triangles, 1-2-3 and 1-3-4, whose centroids weighted by their areas give the centre.
    const Vector d1{c3[0] - c1[0], c3[1] - c1[1], c3[2] - c1[2]};
    const Vector d2{c4[0] - c1[0], c4[1] - c1[1], c4[2] - c1[2]};
    const Vector n2 = cross(d1, d2);
    const double area2 = length_of(n2);
    const double weight = 1.0 / (3.0 * (area + area2));
    p.x = (area * (c1[0] + c2[0] + c3[0]) + area2 * (c1[0] + c3[0] + c4[0])) * weight;
    p.y = (area * (c1[1] + c2[1] + c3[1]) + area2 * (c1[1] + c3[1] + c4[1])) * weight;
    p.z = (area * (c1[2] + c2[2] + c3[2]) + area2 * (c1[2] + c3[2] + c4[2])) * weight;
    p.area = 0.5 * (area + area2);
    const double alignment = (normal[0] * n2[0] + normal[1] * n2[1] + normal[2] * n2[2]) / area2;
    if (!(alignment > 0.9998)) {
      return refusal("the corners of the quadrilateral patch do not lie in a plane");
    }
  }
  p.t2 = cross(normal, p.t1);
  if (nx == 0) {
    structure.patches.push_back(p);
    return std::nullopt;
  }
  // The grid, row after row; each row starts half a patch before corner 1's side.
  Vector row{p.x - s1[0] - s2[0], p.y - s1[1] - s2[1], p.z - s1[2] - s2[2]};
  for (std::int32_t iy = 0; iy < ny; ++iy) {
    for (std::size_t k = 0; k < 3; ++k) row[k] += s2[k];
    for (std::int32_t ix = 1; ix <= nx; ++ix) {
      Patch cell = p;
      const auto along = static_cast<double>(ix);
      cell.x = row[0] + along * s1[0];
      cell.y = row[1] + along * s1[1];
      cell.z = row[2] + along * s1[2];
      structure.patches.push_back(cell);
    }
  }
  return std::nullopt;
}

}  // namespace

bool nec2_sp_takes_sc(const Nec2Card& card) { return card.i1 == 0 && card.i2 >= 1; }

bool nec2_sm_takes_sc(const Nec2Card& card) { return card.i1 >= 1 && card.i2 >= 1; }

Refused build_nec2_sp(const Nec2Card& card, const Nec2Card* sc, Nec2Structure& structure) {
  if (card.i1 != 0) {
    return refusal("I1 of SP must be blank or 0");
  }
  if (card.i2 < 0 || card.i2 > 3) {
    return refusal("the patch shape I2 is " + std::to_string(card.i2) +
                   ": 0 arbitrary, 1 rectangular, 2 triangular or 3 quadrilateral");
  }
  if (auto refused = check_nec2_room(structure, 0, 0, 1)) return refused;
  const auto shape = static_cast<Shape>(card.i2);
  if (shape == Shape::kArbitrary) {
    const double elevation = card.f[3] * kNec2DegreeInRadians;
    const double azimuth = card.f[4] * kNec2DegreeInRadians;
    const double area = card.f[5];
    structure.patches.push_back(arbitrary_patch(corner(card, 0), elevation, azimuth, area));
    return std::nullopt;
  }
  if (sc == nullptr) {
    return refusal("a patch given by its corners needs an SC card after SP");
  }
  // The fourth corner counts for a quadrilateral only.
  return corner_patches(shape, 0, 0, corner(card, 0), corner(card, 3), corner(*sc, 0),
                        corner(*sc, 3), structure);
}

Refused build_nec2_sm(const Nec2Card& card, const Nec2Card* sc, Nec2Structure& structure) {
  if (card.i1 < 1 || card.i2 < 1 || sc == nullptr) {
    return refusal("SM needs NX and NY of 1 or more");
  }
  if (auto refused = check_nec2_room(structure, 0, 0, std::int64_t{card.i1} * card.i2)) {
    return refused;
  }
  const Vector c1 = corner(card, 0);
  const Vector c2 = corner(card, 3);
  const Vector c3 = corner(*sc, 0);
  return corner_patches(Shape::kRectangle, card.i1, card.i2, c1, c2, c3, c3, structure);
}

}  // namespace geometry

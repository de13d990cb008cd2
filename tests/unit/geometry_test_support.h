// Helpers for the geometry handler tests: fixed cards made by the program's own normalisers, a
// table with its build context, and end points compared with a two-sided tolerance.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/normalisers.h"
#include "geometry/build_context.h"
#include "geometry/wire_table.h"

namespace geometry_test {

inline constexpr double kDegToRad = 0.017453292519943295;

// The fixed card of a free-format line, through the normaliser the card table gives its card.
inline std::string fixed(deck::Normaliser normalise, const std::string& line) {
  std::string card;
  EXPECT_EQ(normalise(line, card, deck::WideFields::kStop), "") << line;
  return card;
}

struct Point {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline void expect_near(float got_x, float got_y, float got_z, const Point& want, double tolerance,
                        const std::string& what) {
  EXPECT_NEAR(got_x, want.x, tolerance) << what << " x";
  EXPECT_NEAR(got_y, want.y, tolerance) << what << " y";
  EXPECT_NEAR(got_z, want.z, tolerance) << what << " z";
}

inline void expect_ends_near(const geometry::Wire& wire, const Point& first, const Point& second,
                             double tolerance, const std::string& what) {
  expect_near(wire.x1, wire.y1, wire.z1, first, tolerance, what + " first end");
  expect_near(wire.x2, wire.y2, wire.z2, second, tolerance, what + " second end");
}

// Entries first..first+points.size()-2 run through the points in order, each from one point to
// the next, and each later entry starts exactly (to the bit) where the one before it ends.
inline void expect_polyline(const geometry::WireTable& table, int first,
                            const std::vector<Point>& points, double tolerance) {
  for (std::size_t k = 1; k < points.size(); ++k) {
    const int index = first + static_cast<int>(k) - 1;
    const geometry::Wire& wire = table.wires[static_cast<std::size_t>(index)];
    expect_ends_near(wire, points[k - 1], points[k], tolerance, "entry " + std::to_string(index));
    if (k > 1) {
      const geometry::Wire& before = table.wires[static_cast<std::size_t>(index) - 1];
      EXPECT_EQ(wire.x1, before.x2) << "entry " << index;
      EXPECT_EQ(wire.y1, before.y2) << "entry " << index;
      EXPECT_EQ(wire.z1, before.z2) << "entry " << index;
    }
  }
}

// A card refused by its handler: the card's line, the wire count it meets and the reason.
struct RefusalCase {
  std::string line;
  int wires_before;
  std::string reason;
};

// The handler refuses the card with the reason and leaves the table's count and extent as they
// were.
inline void expect_refusal(geometry::CardHandler handle, deck::Normaliser normalise,
                           const RefusalCase& c) {
  SCOPED_TRACE(c.line);
  geometry::WireTable table;
  geometry::BuildContext context{table, false, kDegToRad};
  table.wire_count = static_cast<std::int16_t>(c.wires_before);
  EXPECT_EQ(handle(fixed(normalise, c.line), context).error, c.reason);
  EXPECT_EQ(table.wire_count, c.wires_before);
  EXPECT_EQ(table.extent, 0.0F);
}

// A table with its context, as the structure cycle hands them to a handler.
struct Build {
  Build() = default;
  Build(const Build&) = delete;
  Build& operator=(const Build&) = delete;

  geometry::WireTable table;
  geometry::BuildContext context{table, false, kDegToRad};

  const geometry::Wire& wire(int index) const {
    return table.wires[static_cast<std::size_t>(index)];
  }
};

}  // namespace geometry_test

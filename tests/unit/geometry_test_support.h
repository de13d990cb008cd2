// Helpers for the geometry handler tests: card lines taken through the program's own card table
// (normaliser, card reader, handler), a table with its build context, and end points compared
// with a two-sided tolerance.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "deck/card_table.h"
#include "geometry/build_context.h"
#include "geometry/degrees.h"
#include "geometry/wire_table.h"

namespace geometry_test {

inline constexpr double kDegToRad = geometry::kDegToRad;

// What a card did: the reason it was refused (empty when it was taken) and the card written to be
// dispatched in its place (GR's GM card; empty for the others).
struct Outcome {
  std::string error;
  std::string redispatch;
};

inline const deck::CardKind& kind_of(const std::string& card) {
  const deck::CardKind* kind = deck::find_card_kind(deck::card_table(), card);
  if (kind == nullptr) throw std::invalid_argument("no card kind for " + card);
  return *kind;
}

// A free-format card line through its normaliser and its action in the program's card table,
// as the deck reader takes it.
inline Outcome apply(geometry::BuildContext& context, const std::string& line) {
  const deck::CardKind& kind = kind_of(line);
  deck::FieldTexts texts;
  if (const auto refused = kind.take_texts(line, texts, deck::WideFields::kStop)) {
    ADD_FAILURE() << line << ": " << refused->message;
    return {};
  }
  Outcome outcome;
  if (const auto refused = kind.act(texts, context, outcome.redispatch)) {
    outcome.error = refused->message;
  }
  return outcome;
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

// Every field of the wire, compared exactly.
inline void expect_same_wire(const geometry::Wire& got, const geometry::Wire& want) {
  EXPECT_EQ(got.tag, want.tag);
  EXPECT_EQ(got.segs, want.segs);
  EXPECT_EQ(got.x1, want.x1);
  EXPECT_EQ(got.y1, want.y1);
  EXPECT_EQ(got.z1, want.z1);
  EXPECT_EQ(got.x2, want.x2);
  EXPECT_EQ(got.y2, want.y2);
  EXPECT_EQ(got.z2, want.z2);
  EXPECT_EQ(got.rad, want.rad);
}

// Every field of wires 1..wire_count, the count and the extent are as they were.
inline void expect_same_table(const geometry::WireTable& got, const geometry::WireTable& want) {
  ASSERT_EQ(got.wire_count, want.wire_count);
  EXPECT_EQ(got.extent, want.extent);
  for (int i = 1; i <= want.wire_count; ++i) {
    SCOPED_TRACE("wire " + std::to_string(i));
    expect_same_wire(got.wires[static_cast<std::size_t>(i)],
                     want.wires[static_cast<std::size_t>(i)]);
  }
}

// The card line is refused with the reason, and every wire of the table stays as it was.
inline void expect_refused(geometry::BuildContext& context, const std::string& line,
                           const std::string& reason) {
  SCOPED_TRACE(line);
  const geometry::WireTable before = context.table;
  EXPECT_EQ(apply(context, line).error, reason);
  expect_same_table(context.table, before);
}

// A card refused by its handler: the card's line, the wire count it meets and the reason.
struct RefusalCase {
  std::string line;
  int wires_before;
  std::string reason;
};

// The card meets wires_before wires, each unlike the others, and is refused as expect_refused
// says.
inline void expect_refusal(const RefusalCase& c) {
  geometry::WireTable table;
  geometry::BuildContext context{table, false};
  for (int i = 1; i <= c.wires_before; ++i) {
    const auto v = static_cast<float>(i);
    table.wires[static_cast<std::size_t>(i)] = {
        static_cast<std::int16_t>(1 + i % 900), 1, v, -v, 0.5F, v + 1.0F, 0.0F, -0.5F, 0.001F};
  }
  table.wire_count = static_cast<std::int16_t>(c.wires_before);
  expect_refused(context, c.line, c.reason);
}

// A table with its context, as the structure cycle hands them to a handler.
struct Build {
  Build() = default;
  Build(const Build&) = delete;
  Build& operator=(const Build&) = delete;

  geometry::WireTable table;
  geometry::BuildContext context{table, false};

  const geometry::Wire& wire(int index) const {
    return table.wires[static_cast<std::size_t>(index)];
  }
};

}  // namespace geometry_test

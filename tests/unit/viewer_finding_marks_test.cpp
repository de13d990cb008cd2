#include <gtest/gtest.h>

#include <optional>

#include "check/finding.h"
#include "geometry/wire_table.h"
#include "viewer/finding_marks.h"

namespace viewer {
namespace {

using check::FindingKind;

struct PlaceCase {
  const char* name;
  check::Finding finding;
  std::optional<geometry::Point> place;
};

geometry::WireTable table() {
  geometry::WireTable t;
  const auto add = [&t](float x1, float y1, float z1, float x2, float y2, float z2, int segs) {
    geometry::Wire& w = t.wires[static_cast<std::size_t>(++t.wire_count)];
    w = geometry::Wire{};
    w.x1 = x1;
    w.y1 = y1;
    w.z1 = z1;
    w.x2 = x2;
    w.y2 = y2;
    w.z2 = z2;
    w.segs = static_cast<std::int16_t>(segs);
  };
  add(0, 0, 0, 0, 0, 4, 4);     // 1: up Z, segments of 1
  add(0, 0, 3, 0, 0, 5, 2);     // 2: overlaps wire 1 from 3 to 4
  add(-1, 0, 2, 1, 0, 2, 2);    // 3: crosses wire 1 at (0, 0, 2)
  add(0, 0, 4.5F, 0, 0, 6, 1);  // 4: in line with wire 1, half a unit above its top
  add(2, 0, 0, 2, 0, 2, 0);     // 5: no segments
  return t;
}

check::Finding finding(FindingKind kind, int wire, int seg, int other = 0, int other_seg = 0) {
  check::Finding f;
  f.kind = kind;
  f.wire = wire;
  f.seg = seg;
  f.other_wire = other;
  f.other_seg = other_seg;
  return f;
}

class FindingPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FindingPlace, IsWhereTheFindingLies) {
  const PlaceCase& c = GetParam();
  const auto place = finding_place(table(), c.finding);
  ASSERT_EQ(place.has_value(), c.place.has_value()) << c.name;
  if (!place) return;
  EXPECT_DOUBLE_EQ(place->x, c.place->x) << c.name;
  EXPECT_DOUBLE_EQ(place->y, c.place->y) << c.name;
  EXPECT_DOUBLE_EQ(place->z, c.place->z) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Findings, FindingPlace,
    ::testing::Values(
        PlaceCase{"one segment", finding(FindingKind::kThin, 1, 3), geometry::Point{0, 0, 2.5}},
        PlaceCase{"the wire", finding(FindingKind::kRadius, 1, 0), geometry::Point{0, 0, 2}},
        PlaceCase{"no segments", finding(FindingKind::kSegments, 5, 0), geometry::Point{2, 0, 1}},
        PlaceCase{"crossing", finding(FindingKind::kCrossing, 1, 3, 3, 1),
                  geometry::Point{0, 0, 2}},
        // Side by side from 3 to 4: the middle of the stretch.
        PlaceCase{"overlap", finding(FindingKind::kOverlap, 1, 4, 2, 1),
                  geometry::Point{0, 0, 3.5}},
        PlaceCase{"gap", finding(FindingKind::kGap, 1, 4, 4, 1), geometry::Point{0, 0, 4.25}},
        PlaceCase{"a card", finding(FindingKind::kUnknownCard, 0, 0), std::nullopt},
        PlaceCase{"no such wire", finding(FindingKind::kThin, 9, 1), std::nullopt},
        PlaceCase{"no such other wire", finding(FindingKind::kGap, 1, 1, 9, 1), std::nullopt}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace viewer

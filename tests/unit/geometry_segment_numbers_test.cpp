#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_numbers.h"

namespace geometry {
namespace {

// Tags 1, 2, 1, 0, 3, 2 with 5, 4, 3, 0, -2 and 1 segments: absolute numbers 1-5 on wire 1, 6-9
// on wire 2, 10-12 on wire 3, 13 on wire 6; wires 4 and 5 hold none.
WireTable numbered_table() {
  WireTable table;
  const Wire wires[] = {{1, 5, 0, 0, 0, 1, 0, 0, .001F},  {2, 4, 0, 1, 0, 0, 1, 2, .001F},
                        {1, 3, 0, 2, 0, 3, 2, 0, .001F},  {0, 0, 0, 3, 0, 1, 3, 0, .001F},
                        {3, -2, 0, 4, 0, 1, 4, 0, .001F}, {2, 1, 0, 5, 0, 1, 5, 0, .001F}};
  for (const Wire& w : wires) table.wires[static_cast<std::size_t>(++table.wire_count)] = w;
  return table;
}

struct FindCase {
  std::int32_t tag;
  std::int32_t number;
  std::optional<SegmentPlace> place;
};

TEST(SegmentNumbers, FoundByTagAndNumberWithinItOrByAbsoluteNumber) {
  const WireTable table = numbered_table();
  const FindCase cases[] = {
      {0, 1, SegmentPlace{1, 1}},  {0, 5, SegmentPlace{1, 5}},
      {0, 6, SegmentPlace{2, 1}},  {0, 9, SegmentPlace{2, 4}},
      {0, 10, SegmentPlace{3, 1}}, {0, 12, SegmentPlace{3, 3}},
      {0, 13, SegmentPlace{6, 1}}, {0, 14, std::nullopt},
      {0, 0, std::nullopt},        {0, -1, std::nullopt},
      {1, 5, SegmentPlace{1, 5}},  {1, 6, SegmentPlace{3, 1}},
      {1, 8, SegmentPlace{3, 3}},  {1, 9, std::nullopt},
      {2, 3, SegmentPlace{2, 3}},  {2, 5, SegmentPlace{6, 1}},
      {2, 6, std::nullopt},        {3, 1, std::nullopt},
      {7, 1, std::nullopt},        {1, std::numeric_limits<std::int32_t>::max(), std::nullopt}};
  for (const FindCase& c : cases) {
    EXPECT_EQ(find_segment(table, c.tag, c.number), c.place) << c.tag << " " << c.number;
  }
}

TEST(SegmentNumbers, SpansOfARangeGoWireByWireAndSkipWhatIsMissing) {
  const WireTable table = numbered_table();
  struct Span {
    int wire;
    int first;
    int last;
    bool operator==(const Span&) const = default;
  };
  const auto spans = [&table](std::int32_t tag, std::int32_t first, std::int32_t last,
                              std::int64_t& count) {
    std::vector<Span> seen;
    count = for_segment_spans(table, tag, first, last, [&seen](const SegmentSpan& s) {
      seen.push_back({s.wire, s.first, s.last});
    });
    return seen;
  };
  std::int64_t count = 0;
  EXPECT_EQ(spans(1, 4, 7, count), (std::vector<Span>{{1, 4, 5}, {3, 1, 2}}));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(spans(0, 5, 11, count), (std::vector<Span>{{1, 5, 5}, {2, 1, 4}, {3, 1, 2}}));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(spans(2, 1, std::numeric_limits<std::int32_t>::max(), count),
            (std::vector<Span>{{2, 1, 4}, {6, 1, 1}}));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(spans(0, 1, std::numeric_limits<std::int32_t>::max(), count).size(), 4U);
  EXPECT_EQ(count, 13);
  EXPECT_TRUE(spans(1, 9, 20, count).empty());
  EXPECT_EQ(count, 0);
}

TEST(SegmentNumbers, MiddleOfASegmentLiesHalfASegmentIn) {
  const WireTable table = numbered_table();
  const Point second = segment_middle(table, {1, 2});
  EXPECT_DOUBLE_EQ(second.x, 0.3);
  EXPECT_EQ(second.y, 0.0);
  const Point last = segment_middle(table, {2, 4});
  EXPECT_EQ(last.x, 0.0);
  EXPECT_DOUBLE_EQ(last.z, 1.75);
}

}  // namespace
}  // namespace geometry

// The segments of the wire table numbered as NEC-2 numbers them: wire after wire in table order,
// each wire's SEGS segments from its first end to its second (a wire of SEGS 0 or below has none),
// counted from 1 over the whole structure (the absolute number) or among the segments of one tag
// (the number within the tag). A segment is named by a tag and a number: the number within that
// tag, or the absolute number when the tag is 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "geometry/vec3.h"
#include "geometry/wire_table.h"

namespace geometry {

// A segment of the table: its wire (1..wire_count) and its place on the wire (1..segs).
struct SegmentPlace {
  int wire = 0;
  int segment = 0;
  friend bool operator==(const SegmentPlace&, const SegmentPlace&) = default;
};

// The segment a tag and number name; nothing when the structure has no such segment.
std::optional<SegmentPlace> find_segment(const WireTable& table, std::int32_t tag,
                                         std::int32_t number);

// A run of segments on one wire: segments `first` to `last` (both included) of `wire`.
struct SegmentSpan {
  int wire = 0;
  int first = 0;
  int last = 0;
};

// Calls visit(span) for the segments numbered `first` to `last` (both included) in the counting
// of `tag`, wire by wire in table order; numbers the structure lacks are passed over. Returns how
// many segments the spans hold.
template <typename Visit>
std::int64_t for_segment_spans(const WireTable& table, std::int32_t tag, std::int32_t first,
                               std::int32_t last, Visit&& visit) {
  std::int64_t visited = 0;
  std::int64_t count = 0;  // segments counted so far, in the counting of the tag
  for (int i = 1; i <= table.wire_count && count < last; ++i) {
    const Wire& w = table.wires[static_cast<std::size_t>(i)];
    if (w.segs <= 0 || (tag != 0 && w.tag != tag)) continue;
    // This wire holds the numbers count + 1 .. count + segs.
    const std::int64_t from = std::max<std::int64_t>(first, count + 1);
    const std::int64_t to = std::min<std::int64_t>(last, count + w.segs);
    if (from <= to) {
      visit(SegmentSpan{i, static_cast<int>(from - count), static_cast<int>(to - count)});
      visited += to - from + 1;
    }
    count += w.segs;
  }
  return visited;
}

// The middle of a segment, on the wire as the table holds it.
using Point = Vec3;
Point segment_middle(const WireTable& table, const SegmentPlace& place);

}  // namespace geometry

#include "geometry/segment_numbers.h"

#include <cstddef>

namespace geometry {

std::optional<SegmentPlace> find_segment(const WireTable& table, std::int32_t tag,
                                         std::int32_t number) {
  std::optional<SegmentPlace> found;
  if (number < 1) return found;
  for_segment_spans(table, tag, number, number, [&found](const SegmentSpan& s) {
    found = SegmentPlace{s.wire, s.first};
  });
  return found;
}

Point segment_middle(const WireTable& table, const SegmentPlace& place) {
  const Wire& w = table.wires[static_cast<std::size_t>(place.wire)];
  const double t = (place.segment - 0.5) / w.segs;
  const auto along = [t](float a, float b) {
    return static_cast<double>(a) + t * (static_cast<double>(b) - static_cast<double>(a));
  };
  return {along(w.x1, w.x2), along(w.y1, w.y2), along(w.z1, w.z2)};
}

}  // namespace geometry

#include "geometry/gx.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace geometry {

namespace {

struct Mirroring {
  std::int32_t bit;
  float Wire::*first;
  float Wire::*second;
};

constexpr std::array<Mirroring, 3> kMirrorings{
    {{1, &Wire::z1, &Wire::z2}, {2, &Wire::y1, &Wire::y2}, {4, &Wire::x1, &Wire::x2}}};

}  // namespace

Refused handle_gx(const ReflectionCard& card, BuildContext& context) {
  const std::int32_t mask = card.planes;

  WireTable& table = context.table;
  std::int64_t factor = 1;
  for (const Mirroring& mirroring : kMirrorings) {
    if ((mask & mirroring.bit) != 0) factor *= 2;
  }
  if (auto refused = check_room(table, table.wire_count * (factor - 1))) return refused;

  // The copies are built behind the entries and taken into the structure at the end.
  std::int64_t tag_step = card.tag_increment;
  int count = table.wire_count;
  for (const Mirroring& mirroring : kMirrorings) {
    if ((mask & mirroring.bit) == 0) continue;
    for (int i = 1; i <= count; ++i) {
      const Wire& source = table.wires[static_cast<std::size_t>(i)];
      Wire copy = source;
      copy.*mirroring.first = -(source.*mirroring.first);
      copy.*mirroring.second = -(source.*mirroring.second);
      if (auto refused = copied_tag(source.tag, tag_step, copy.tag)) return refused;
      const int target = count + i;  // at most the table capacity: room was made sure of above
      table.wires[static_cast<std::size_t>(target)] = copy;
    }
    count *= 2;
    tag_step *= 2;
  }
  table.wire_count = static_cast<std::int16_t>(count);
  return std::nullopt;
}

}  // namespace geometry

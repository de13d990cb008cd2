#include "geometry/gx.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "fieldtext/digit_mask.h"
#include "fieldtext/number_reading.h"
#include "geometry/card_fields.h"

namespace geometry {

namespace {

struct Mirroring {
  std::int32_t bit;
  float Wire::*first;
  float Wire::*second;
};

constexpr std::array<Mirroring, 3> kMirrorings{
    {{1, &Wire::z1, &Wire::z2}, {2, &Wire::y1, &Wire::y2}, {4, &Wire::x1, &Wire::x2}}};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

CardOutcome handle_gx(std::string_view fixed_card, BuildContext& context) {
  CardOutcome outcome;
  std::int16_t increment = 0;
  if (!read_i1(fixed_card, "I1", increment, outcome.error)) return outcome;
  const std::int32_t mask =
      fieldtext::digit_mask(trimmed(fieldtext::fixed_field(fixed_card, kI2Column, kI2Width)));

  WireTable& table = context.table;
  std::int64_t factor = 1;
  for (const Mirroring& mirroring : kMirrorings) {
    if ((mask & mirroring.bit) != 0) factor *= 2;
  }
  if (!has_room(table, table.wire_count * (factor - 1), outcome.error)) return outcome;

  // The copies are built behind the entries and taken into the structure at the end.
  std::int64_t tag_step = increment;
  int count = table.wire_count;
  for (const Mirroring& mirroring : kMirrorings) {
    if ((mask & mirroring.bit) == 0) continue;
    for (int i = 1; i <= count; ++i) {
      const Wire& source = table.wires[static_cast<std::size_t>(i)];
      Wire copy = source;
      copy.*mirroring.first = -(source.*mirroring.first);
      copy.*mirroring.second = -(source.*mirroring.second);
      if (!copied_tag(source.tag, tag_step, copy.tag, outcome.error)) return outcome;
      const int target = count + i;  // at most the table capacity: room was made sure of above
      table.wires[static_cast<std::size_t>(target)] = copy;
    }
    count *= 2;
    tag_step *= 2;
  }
  table.wire_count = static_cast<std::int16_t>(count);
  return outcome;
}

}  // namespace geometry

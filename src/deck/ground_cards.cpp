#include "deck/ground_cards.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

struct GroundFields {
  std::array<std::int32_t, 4> integers{};
  std::array<double, 6> reals{};
};

std::optional<GroundFields> fields_of(std::string_view line, const ReadSettings& settings) {
  std::string text(line.substr(2));
  const std::string_view separators = tabs_separate(settings.reading) ? ",;\t" : ",;";
  for (char& c : text) {
    if (separators.find(c) != std::string_view::npos) c = ' ';
  }
  GroundFields fields;
  std::string_view rest = text;
  for (std::int32_t& field : fields.integers) {
    const fieldtext::SplitField split = fieldtext::split_field(rest, " ");
    rest = split.rest;
    const auto value = fieldtext::read_integer_value<std::int32_t>(split.field);
    if (!value) return std::nullopt;
    field = *value;
  }
  for (double& field : fields.reals) {
    const fieldtext::SplitField split = fieldtext::split_field(rest, " ");
    rest = split.rest;
    const auto value = fieldtext::read_real_value(split.field);
    if (!value) return std::nullopt;
    field = static_cast<double>(*value);
  }
  return fields;
}

}  // namespace

void scan_ground_line(std::string_view line, int line_number, const ReadSettings& settings,
                      GroundCards& ground) {
  if (line.size() < 2) return;
  const std::string_view name = line.substr(0, 2);
  if (name != "GN" && name != "GD") return;
  const auto fields = fields_of(line, settings);
  if (!fields) return;
  if (name == "GN") {
    // Kind -1 restores free space; any other kind asks for a ground.
    ground.gn = fields->integers[0] != -1;
    ground.gn_line = line_number;
    ground.radials = ground.gn ? std::max(0, fields->integers[1]) : 0;
    ground.radial_length = ground.radials > 0 ? fields->reals[2] : 0.0;
    if (!ground.gn) ground.cliff = false;
    return;
  }
  ground.cliff = true;
  ground.cliff_distance = fields->reals[2];
}

}  // namespace deck

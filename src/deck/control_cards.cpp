#include "deck/control_cards.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

using Fields = std::array<std::int32_t, 4>;

ControlCard excitation(int line, const Fields& f) { return ExcitationCard{line, f[0], f[1], f[2]}; }
ControlCard load(int line, const Fields& f) { return LoadCard{line, f[0], f[1], f[2], f[3]}; }
ControlCard transmission_line(int line, const Fields& f) {
  return TransmissionLineCard{line, f[0], f[1], f[2], f[3]};
}

struct ControlKind {
  std::string_view name;
  ControlCard (*make)(int line, const Fields& fields);
};

// The one list of the control cards read; the variant's order.
constexpr std::array<ControlKind, 3> kControlKinds{
    {{"EX", excitation}, {"LD", load}, {"TL", transmission_line}}};

// The first four fields behind the card name; nothing when one does not fit 32 bits.
std::optional<Fields> integer_fields(std::string_view line, const ReadSettings& settings) {
  std::string text(line.substr(2));
  const std::string_view separators = tabs_separate(settings.reading) ? ",;\t" : ",;";
  for (char& c : text) {
    if (separators.find(c) != std::string_view::npos) c = ' ';
  }
  Fields fields{};
  std::string_view rest = text;
  for (std::int32_t& field : fields) {
    const fieldtext::SplitField split = fieldtext::split_field(rest, " ");
    rest = split.rest;
    const auto value = fieldtext::read_integer_value<std::int32_t>(split.field);
    if (!value) return std::nullopt;
    field = *value;
  }
  return fields;
}

}  // namespace

std::string_view card_name_of(const ControlCard& card) { return kControlKinds[card.index()].name; }

void scan_control_line(std::string_view line, int line_number, const ReadSettings& settings,
                       ControlCards& cards) {
  if (line.size() < 2) return;
  scan_ground_line(line, line_number, settings, cards.ground);
  for (const ControlKind& kind : kControlKinds) {
    if (line.substr(0, 2) != kind.name) continue;
    if (const auto fields = integer_fields(line, settings)) {
      cards.cards.push_back(kind.make(line_number, *fields));
    }
    return;
  }
}

}  // namespace deck

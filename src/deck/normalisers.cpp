#include "deck/normalisers.h"

#include <array>
#include <charconv>
#include <span>

#include "fieldtext/field_splitter.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace deck {

namespace {

constexpr auto kInt = FieldKind::kInteger;
constexpr auto kReal = FieldKind::kReal;

constexpr std::array<FieldLayout, 9> kGwFields{{{"ITG", 3, kInt},
                                                {"NS", 5, kInt},
                                                {"XW1", 10, kReal},
                                                {"YW1", 10, kReal},
                                                {"ZW1", 10, kReal},
                                                {"XW2", 10, kReal},
                                                {"YW2", 10, kReal},
                                                {"ZW2", 10, kReal},
                                                {"RAD", 10, kReal}}};
constexpr std::array<FieldLayout, 6> kGaFields{{{"ITG", 3, kInt},
                                                {"NS", 5, kInt},
                                                {"RADA", 10, kReal},
                                                {"ANG1", 10, kReal},
                                                {"ANG2", 10, kReal},
                                                {"RAD", 10, kReal}}};
constexpr std::array<FieldLayout, 9> kGhFields{{{"ITG", 3, kInt},
                                                {"NS", 5, kInt},
                                                {"S", 10, kReal},
                                                {"HL", 10, kReal},
                                                {"A1", 10, kReal},
                                                {"B1", 10, kReal},
                                                {"A2", 10, kReal},
                                                {"B2", 10, kReal},
                                                {"RAD", 10, kReal}}};
constexpr std::array<FieldLayout, 9> kGmFields{{{"ITGI", 3, kInt},
                                                {"NRPT", 5, kInt},
                                                {"ROX", 10, kReal},
                                                {"ROY", 10, kReal},
                                                {"ROZ", 10, kReal},
                                                {"XS", 10, kReal},
                                                {"YS", 10, kReal},
                                                {"ZS", 10, kReal},
                                                {"F7", 10, kReal}}};
constexpr std::array<FieldLayout, 3> kGmExtraFields{
    {{"F8", 10, kReal}, {"F9", 10, kReal}, {"F10", 10, kReal}}};
// GM's long card: its fields and the three that follow F7, as the fixed card holds them.
constexpr std::array<FieldLayout, 12> kGmLongFields = [] {
  std::array<FieldLayout, 12> fields{};
  std::size_t k = 0;
  for (const FieldLayout& field : kGmFields) fields[k++] = field;
  for (const FieldLayout& field : kGmExtraFields) fields[k++] = field;
  return fields;
}();
// GX's I2 holds mirror digits, read as a text; GR's I1 goes into GR's GM card as it stands.
constexpr std::array<FieldLayout, 2> kGxFields{{{"I1", 3, kInt}, {"I2", 5, FieldKind::kText}}};
constexpr std::array<FieldLayout, 2> kGrFields{{{"I1", 3, FieldKind::kText}, {"I2", 5, kInt}}};

// The one normaliser of two cards: GR's fields, or GX's for any other name.
std::span<const FieldLayout> two_integer_fields(std::string_view name) {
  if (name == "GR") return kGrFields;
  return kGxFields;
}

constexpr std::string_view kDelimiter = " ";

std::string over_length_message(std::string_view card_name, const FieldLayout& field) {
  std::array<char, 8> width{};
  const auto end = std::to_chars(width.data(), width.data() + width.size(), field.width).ptr;
  std::string message;
  message.append(field.name)
      .append(" parameter on ")
      .append(card_name)
      .append(" card longer than ")
      .append(width.data(), end)
      .append(" characters.");
  return message;
}

// The shortest text of a field's value when the field is a number and nothing after it, and the
// value is one its handler stores (a finite float, an integer within 16 bits); else the field.
std::string_view shortened(std::string_view field, FieldKind kind, fieldtext::FieldText& text) {
  if (kind == FieldKind::kText || fieldtext::number_length(field) != field.size()) return field;
  if (kind == FieldKind::kInteger) {
    const auto value = fieldtext::read_integer_value(field);
    if (!value) return field;
    text = fieldtext::shortest_integer_text(*value);
  } else {
    const auto value = fieldtext::read_real_value(field);
    if (!value) return field;
    text = fieldtext::shortest_real_text(*value);
  }
  return text.view();
}

// Takes the fields off `rest` in order and writes each right-aligned in its width behind what
// the fixed card holds. Returns the over-length message of the first field that does not fit,
// else the empty text.
std::string append_fields(std::string_view& rest, std::span<const FieldLayout> fields,
                          std::string_view card_name, WideFields wide_fields,
                          std::string& fixed_card) {
  std::size_t total = 0;
  for (const FieldLayout& field : fields) total += field.width;
  std::size_t end = fixed_card.size();
  fixed_card.resize(end + total, ' ');  // the padding; no allocation once the string has grown
  fieldtext::FieldText shorter;
  for (const FieldLayout& field : fields) {
    const fieldtext::SplitField split = fieldtext::split_field(rest, kDelimiter);
    std::string_view text = split.field;
    if (text.size() > field.width && wide_fields == WideFields::kShorten) {
      text = shortened(text, field.kind, shorter);
    }
    if (text.size() > field.width) return over_length_message(card_name, field);
    end += field.width;
    text.copy(fixed_card.data() + end - text.size(), text.size());
    rest = split.rest;
  }
  return {};
}

std::string_view body_of(std::string_view card_line) {
  return card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
}

std::string normalise(std::string_view card_line, std::string_view card_name,
                      std::span<const FieldLayout> fields, WideFields wide_fields,
                      std::string& fixed_card) {
  fixed_card.assign(card_name);
  std::string_view rest = body_of(card_line);
  return append_fields(rest, fields, card_name, wide_fields, fixed_card);
}

}  // namespace

std::string normalise_gw(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields) {
  return normalise(card_line, "GW", kGwFields, wide_fields, fixed_card);
}

std::string normalise_ga(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields) {
  return normalise(card_line, "GA", kGaFields, wide_fields, fixed_card);
}

std::string normalise_gh(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields) {
  return normalise(card_line, "GH", kGhFields, wide_fields, fixed_card);
}

std::string normalise_gm(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields) {
  constexpr std::string_view kName = "GM";
  fixed_card.assign(kName);
  std::string_view rest = body_of(card_line);
  std::string message = append_fields(rest, kGmFields, kName, wide_fields, fixed_card);
  if (!message.empty() || rest.empty()) return message;
  return append_fields(rest, kGmExtraFields, kName, wide_fields, fixed_card);
}

std::string normalise_two_integers(std::string_view card_line, std::string& fixed_card,
                                   WideFields wide_fields) {
  const std::string_view name = card_line.substr(0, 2);
  return normalise(card_line, name, two_integer_fields(name), wide_fields, fixed_card);
}

std::span<const FieldLayout> fixed_card_fields(Normaliser normaliser, std::string_view fixed_card) {
  constexpr std::size_t kShortGmLength = 80;
  if (normaliser == normalise_gw) return kGwFields;
  if (normaliser == normalise_ga) return kGaFields;
  if (normaliser == normalise_gh) return kGhFields;
  if (normaliser == normalise_gm) {
    if (fixed_card.size() > kShortGmLength) return kGmLongFields;
    return kGmFields;
  }
  if (normaliser == normalise_two_integers) return two_integer_fields(fixed_card.substr(0, 2));
  return {};
}

}  // namespace deck

#include "deck/normalisers.h"

#include <array>
#include <charconv>
#include <span>

#include "deck/field_splitter.h"

namespace deck {

namespace {

struct FieldLayout {
  std::string_view name;
  std::size_t width;
};

constexpr std::array<FieldLayout, 9> kGwFields{{{"ITG", 3},
                                                {"NS", 5},
                                                {"XW1", 10},
                                                {"YW1", 10},
                                                {"ZW1", 10},
                                                {"XW2", 10},
                                                {"YW2", 10},
                                                {"ZW2", 10},
                                                {"RAD", 10}}};
constexpr std::array<FieldLayout, 6> kGaFields{
    {{"ITG", 3}, {"NS", 5}, {"RADA", 10}, {"ANG1", 10}, {"ANG2", 10}, {"RAD", 10}}};
constexpr std::array<FieldLayout, 9> kGhFields{{{"ITG", 3},
                                                {"NS", 5},
                                                {"S", 10},
                                                {"HL", 10},
                                                {"A1", 10},
                                                {"B1", 10},
                                                {"A2", 10},
                                                {"B2", 10},
                                                {"RAD", 10}}};
constexpr std::array<FieldLayout, 9> kGmFields{{{"ITGI", 3},
                                                {"NRPT", 5},
                                                {"ROX", 10},
                                                {"ROY", 10},
                                                {"ROZ", 10},
                                                {"XS", 10},
                                                {"YS", 10},
                                                {"ZS", 10},
                                                {"F7", 10}}};
constexpr std::array<FieldLayout, 3> kGmExtraFields{{{"F8", 10}, {"F9", 10}, {"F10", 10}}};
constexpr std::array<FieldLayout, 2> kTwoIntegerFields{{{"I1", 3}, {"I2", 5}}};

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

// Takes the fields off `rest` in order and writes each right-aligned in its width behind what
// the fixed card holds. Returns the over-length message of the first field that does not fit,
// else the empty text.
std::string append_fields(std::string_view& rest, std::span<const FieldLayout> fields,
                          std::string_view card_name, std::string& fixed_card) {
  std::size_t total = 0;
  for (const FieldLayout& field : fields) total += field.width;
  std::size_t end = fixed_card.size();
  fixed_card.resize(end + total, ' ');  // the padding; no allocation once the string has grown
  for (const FieldLayout& field : fields) {
    const SplitField split = split_field(rest, kDelimiter);
    if (split.field.size() > field.width) return over_length_message(card_name, field);
    end += field.width;
    split.field.copy(fixed_card.data() + end - split.field.size(), split.field.size());
    rest = split.rest;
  }
  return {};
}

std::string_view body_of(std::string_view card_line) {
  return card_line.size() > 2 ? card_line.substr(2) : std::string_view{};
}

std::string normalise(std::string_view card_line, std::string_view card_name,
                      std::span<const FieldLayout> fields, std::string& fixed_card) {
  fixed_card.assign(card_name);
  std::string_view rest = body_of(card_line);
  return append_fields(rest, fields, card_name, fixed_card);
}

}  // namespace

std::string normalise_gw(std::string_view card_line, std::string& fixed_card) {
  return normalise(card_line, "GW", kGwFields, fixed_card);
}

std::string normalise_ga(std::string_view card_line, std::string& fixed_card) {
  return normalise(card_line, "GA", kGaFields, fixed_card);
}

std::string normalise_gh(std::string_view card_line, std::string& fixed_card) {
  return normalise(card_line, "GH", kGhFields, fixed_card);
}

std::string normalise_gm(std::string_view card_line, std::string& fixed_card) {
  constexpr std::string_view kName = "GM";
  fixed_card.assign(kName);
  std::string_view rest = body_of(card_line);
  std::string message = append_fields(rest, kGmFields, kName, fixed_card);
  if (!message.empty() || rest.empty()) return message;
  return append_fields(rest, kGmExtraFields, kName, fixed_card);
}

std::string normalise_two_integers(std::string_view card_line, std::string& fixed_card) {
  const std::string_view name = card_line.substr(0, 2);
  return normalise(card_line, name, kTwoIntegerFields, fixed_card);
}

}  // namespace deck

#include "deck/nec2_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fieldtext/number_reading.h"

namespace deck {

namespace {

struct CardFields {
  std::string_view card;
  std::vector<std::string_view> names;  // integer fields first; "" where a field has no name
  fieldtext::FieldRules rules{};
};

constexpr std::uint32_t field_bit(int field) { return std::uint32_t{1} << (field - 1); }

const std::vector<CardFields>& card_fields() {
  static const std::vector<CardFields> cards{
      {"GW", {"TAG", "NS", "X1", "Y1", "Z1", "X2", "Y2", "Z2", "RAD"}, {field_bit(9), 0}},
      {"GA", {"TAG", "NS", "RADA", "ANG1", "ANG2", "RAD"}, {field_bit(6), 0}},
      {"GH", {"TAG", "NS", "S", "HL", "A1", "B1", "A2", "B2", "RAD"}, {field_bit(9), 0}},
      {"GC", {"", "", "RDEL", "RAD1", "RAD2"}, {field_bit(4) | field_bit(5), 0}},
      {"GM", {"ITS", "NRPT", "ROX", "ROY", "ROZ", "XS", "YS", "ZS", "ITS1"}, {}},
      {"GR", {"ITS", "NR"}, {}},
      {"GX", {"ITS", "PLANES"}, {}},
      {"GS", {"", "", "SCALE"}, {}},
      {"GE", {"GROUND"}, {}},
      {"SP", {"", "NS", "X1", "Y1", "Z1", "X2", "Y2", "Z2"}, {}},
      {"SM", {"NX", "NY", "X1", "Y1", "Z1", "X2", "Y2", "Z2"}, {}},
      {"SC", {"", "NS", "X3", "Y3", "Z3", "X4", "Y4", "Z4"}, {}},
      {"EX",
       {"TYPE", "TAG", "SEG", "OPTIONS", "F1", "F2", "F3", "F4", "F5", "F6"},
       {0, field_bit(3)}},
      {"LD", {"TYPE", "TAG", "FROM", "TO", "R", "L", "C"}, {0, field_bit(3) | field_bit(4)}},
      {"FR", {"TYPE", "STEPS", "", "", "FREQ", "STEP"}, {}},
      {"GN", {"TYPE", "RADIALS", "", "", "EPSR", "SIG", "F3", "F4", "F5", "F6"}, {}},
      {"TL",
       {"TAG1", "SEG1", "TAG2", "SEG2", "Z0", "LEN", "Y1R", "Y1I", "Y2R", "Y2I"},
       {0, field_bit(2) | field_bit(4)}},
      {"NT",
       {"TAG1", "SEG1", "TAG2", "SEG2", "Y11R", "Y11I", "Y12R", "Y12I", "Y22R", "Y22I"},
       {0, field_bit(2) | field_bit(4)}},
      {"RP", {"MODE", "NTH", "NPH", "XNDA", "THETA", "PHI", "DTH", "DPH", "RADIAL", "GAIN"}, {}},
  };
  return cards;
}

const CardFields* find(std::string_view card_name) {
  for (const CardFields& c : card_fields()) {
    if (c.card == card_name) return &c;
  }
  return nullptr;
}

std::string_view name_of_field(std::string_view card_name, int field) {
  const CardFields* c = find(card_name);
  if (c == nullptr || field < 1 || static_cast<std::size_t>(field) > c->names.size()) return {};
  return c->names[static_cast<std::size_t>(field - 1)];
}

}  // namespace

std::string field_label(std::string_view card_name, int field) {
  std::string label = "field " + std::to_string(field);
  const std::string_view name = name_of_field(card_name, field);
  if (!name.empty()) label.append(" (").append(name).append(")");
  return label;
}

std::string field_name(std::string_view card_name, int field) {
  const std::string_view name = name_of_field(card_name, field);
  return name.empty() ? "field " + std::to_string(field) : std::string(name);
}

fieldtext::FieldRules field_rules(std::string_view card_name) {
  const CardFields* c = find(card_name);
  return c != nullptr ? c->rules : fieldtext::FieldRules{};
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the field that starts at `p` when it is a sign and one to nine digits, its value
// in `value`; nothing otherwise.
const char* plain_integer(const char* p, const char* end, std::int32_t& value) {
  constexpr std::ptrdiff_t kMostDigits = 9;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* const digits = p;
  std::int32_t whole = 0;
  for (; p != end && is_digit(*p); ++p) {
    if (p - digits == kMostDigits) return nullptr;
    whole = whole * 10 + (*p - '0');
  }
  if (p == digits || (p != end && *p != ' ')) return nullptr;
  value = negative ? -whole : whole;
  return p;
}

// The end of the field that starts at `p` when it is a plain number and nothing else: a sign,
// digits with a decimal point (a digit at least), then E or e, a sign and digits.
const char* plain_real(const char* p, const char* end) {
  if (*p == '-' || *p == '+') ++p;
  const char* const mantissa = p;
  while (p != end && is_digit(*p)) ++p;
  bool digits = p != mantissa;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && is_digit(*p)) ++p;
    digits = digits || p != fraction;
  }
  if (!digits) return nullptr;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    if (p != end && (*p == '-' || *p == '+')) ++p;
    const char* const exponent = p;
    while (p != end && is_digit(*p)) ++p;
    if (p == exponent) return nullptr;
  }
  return p == end || *p == ' ' ? p : nullptr;
}

}  // namespace

bool read_plain_fields(std::string_view card, std::span<std::int32_t> integers,
                       std::span<double> reals, fieldtext::DialectReading& reading) {
  if (card.size() < 2) return false;
  const char* p = card.data() + 2;
  const char* const end = card.data() + card.size();
  std::array<std::int32_t, 8> whole{};
  std::array<double, 16> real{};
  if (integers.size() > whole.size() || reals.size() > real.size()) return false;
  std::size_t read = 0;
  for (; read < integers.size() + reals.size(); ++read) {
    while (p != end && *p == ' ') ++p;
    if (p == end) break;
    if (read < integers.size()) {
      p = plain_integer(p, end, whole[read]);
      if (p == nullptr) return false;
      continue;
    }
    const char* const start = p;
    p = plain_real(p, end);
    if (p == nullptr) return false;
    const double value =
        fieldtext::read_number(std::string_view(start, static_cast<std::size_t>(p - start)));
    if (!std::isfinite(value)) return false;
    real[read - integers.size()] = value;
  }
  std::copy_n(whole.begin(), integers.size(), integers.begin());
  std::copy_n(real.begin(), reals.size(), reals.begin());
  reading.clear();
  return true;
}

std::string plain_card(std::string_view card_name, std::span<const std::int32_t> integers,
                       std::span<const double> reals) {
  std::string text(card_name);
  std::size_t last_real = reals.size();
  while (last_real > 0 && reals[last_real - 1] == 0.0) --last_real;
  std::size_t last_integer = integers.size();
  if (last_real == 0) {
    while (last_integer > 0 && integers[last_integer - 1] == 0) --last_integer;
  }
  for (std::size_t k = 0; k < last_integer; ++k) {
    text.append(" ").append(std::to_string(integers[k]));
  }
  for (std::size_t k = 0; k < last_real; ++k) {
    text.append(" ").append(fieldtext::double_text(reals[k]));
  }
  return text;
}

}  // namespace deck

#include "fieldtext/dialect_fields.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "fieldtext/free_fields.h"
#include "fieldtext/number_reading.h"

namespace fieldtext {

namespace {

constexpr std::size_t kFirstFieldIndex = 2;  // after the card name

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ','; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_comment_mark(char c) { return c == '\'' || c == '!'; }

bool in_expression_alphabet(char c) {
  if (is_letter(c) || is_digit(c) || is_blank(c)) return true;
  switch (c) {
    case '_':
    case '.':
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '(':
    case ')':
    case ',':
    case '#':
    case '%':
      return true;
    default:
      return false;
  }
}

// Joined by appending: g++ 12 warns falsely about a literal added to a string.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_plain_number(std::string_view field) {
  if (field.empty() || number_length(field) != field.size()) return false;
  for (const char c : field) {
    if (is_digit(c)) return true;
  }
  return false;
}

bool field_value(std::string_view text, std::uint32_t bit, const Symbols& symbols,
                 const FieldRules& rules, DialectReading& reading, double& value) {
  if (text.empty()) {
    value = 0.0;
    return true;
  }
  if (text.find('#') != std::string_view::npos && (rules.gauge_fields & bit) == 0) {
    reading.error = join({"a wire gauge (", text, ") stands only in a radius field"});
    return false;
  }
  if (text.back() == '%' && (rules.percent_fields & bit) != 0) {
    text.remove_suffix(1);
    reading.percent |= bit;
  }
  const Evaluation evaluation = evaluate(text, symbols);
  if (!evaluation.ok) {
    reading.error = evaluation.error;
    return false;
  }
  value = evaluation.value;
  return true;
}

bool read_by_dialect(const std::vector<DialectField>& fields, std::span<std::int32_t> integers,
                     std::span<double> reals, const Symbols& symbols, const FieldRules& rules,
                     DialectReading& reading) {
  const std::size_t count = integers.size() + reals.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::string_view text = k < fields.size() ? fields[k].text : std::string_view{};
    reading.texts.emplace_back(text);
    const std::uint32_t bit = k < 32 ? std::uint32_t{1} << k : 0;
    double value = 0.0;
    if (!field_value(text, bit, symbols, rules, reading, value)) {
      reading.error_field = static_cast<int>(k) + 1;
      return false;
    }
    reading.values.push_back(value);
    if (k >= integers.size()) {
      reals[k - integers.size()] = value;
      continue;
    }
    const double whole = std::round(value);
    // A percentage is resolved into its segment by the caller, from its value unrounded.
    if (whole != value && (reading.percent & bit) == 0) {
      reading.fractions.push_back(static_cast<int>(k) + 1);
    }
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
      reading.error_field = static_cast<int>(k) + 1;
      reading.error = "the value " + double_text(value) + " does not fit a 32-bit integer";
      return false;
    }
    integers[k] = static_cast<std::int32_t>(whole);
  }
  return true;
}

}  // namespace

bool is_comment_line(std::string_view line) {
  const std::string_view text = trim(line);
  return !text.empty() && (is_comment_mark(text.front()) || text.front() == '#');
}

std::string_view without_comment(std::string_view card) {
  for (std::size_t i = kFirstFieldIndex; i < card.size(); ++i) {
    if (is_comment_mark(card[i])) return card.substr(0, i);
  }
  return card;
}

namespace {

// The field that starts at or after `at` in the card's body, `at` moved past it; false when no
// field is left.
bool next_field(std::string_view body, std::size_t& at, DialectField& field) {
  std::size_t i = at;
  while (i < body.size() && is_separator(body[i])) ++i;
  if (i >= body.size()) return false;
  const std::size_t start = i;
  int depth = 0;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (depth == 0 && is_separator(c)) break;
  }
  // A parenthesis never closed holds the field to its first separator, so that the reason
  // quotes the field alone.
  if (depth > 0) {
    i = start;
    while (i < body.size() && !is_separator(body[i])) ++i;
  }
  field = {trim(body.substr(start, i - start)), start + 1};
  at = i;
  return true;
}

}  // namespace

std::vector<DialectField> split_dialect_fields(std::string_view card) {
  std::vector<DialectField> fields;
  const std::string_view body = without_comment(card);
  std::size_t at = kFirstFieldIndex;
  DialectField field;
  while (next_field(body, at, field)) fields.push_back(field);
  return fields;
}

bool holds_dialect(std::string_view field) {
  if (field.empty() || is_plain_number(field)) return false;
  for (const char c : field) {
    if (!in_expression_alphabet(c)) return false;
  }
  return true;
}

bool read_dialect_fields(std::string_view card, std::span<std::int32_t> integers,
                         std::span<double> reals, const Symbols& symbols, const FieldRules& rules,
                         DialectReading& reading) {
  reading.clear();
  for (auto& v : integers) v = 0;
  for (auto& v : reals) v = 0.0;
  // Most cards hold plain numbers: they are looked at without building their fields.
  const std::string_view body = without_comment(card);
  const std::size_t count = integers.size() + reals.size();
  std::size_t at = kFirstFieldIndex;
  DialectField field;
  for (std::size_t k = 0; k < count && !reading.dialect && next_field(body, at, field); ++k) {
    // A number with a point or an exponent in an integer field is rounded, as any value there.
    reading.dialect = holds_dialect(field.text) ||
                      (k < integers.size() && is_plain_number(field.text) &&
                       field.text.find_first_not_of("+-0123456789") != std::string_view::npos);
  }
  if (!reading.dialect) return read_free_fields(body, integers, reals, reading.error);
  return read_by_dialect(split_dialect_fields(card), integers, reals, symbols, rules, reading);
}

bool split_sy_definitions(std::string_view card, std::vector<SyDefinition>& definitions,
                          std::string& error) {
  definitions.clear();
  const std::string_view body = without_comment(card);
  std::size_t i = kFirstFieldIndex;
  while (i <= body.size()) {
    const std::size_t start = i;
    int depth = 0;
    for (; i < body.size(); ++i) {
      const char c = body[i];
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      if (depth == 0 && c == ',') break;
    }
    const std::string_view part = trim(body.substr(start, i - start));
    ++i;
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      error = join({"\"", part, "\" has no \"=\" (an SY card defines name=expression)"});
      return false;
    }
    const std::string_view name = trim(part.substr(0, equals));
    if (!is_symbol_name(name)) {
      error = join(
          {"\"", name, "\" is no name (a letter, then letters, digits and _) in \"", part, "\""});
      return false;
    }
    definitions.push_back({name, trim(part.substr(equals + 1))});
  }
  if (definitions.empty()) {
    error = "the card defines nothing (an SY card defines name=expression)";
    return false;
  }
  return true;
}

bool define_symbols(std::string_view card, Symbols& symbols, std::string& error) {
  std::vector<SyDefinition> definitions;
  if (!split_sy_definitions(card, definitions, error)) return false;
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    const SyDefinition& d = definitions[k];
    const Evaluation evaluation = evaluate(d.expression, symbols);
    if (!evaluation.ok) {
      error = join({"definition ", std::to_string(k + 1), " (", d.name, "): ", evaluation.error});
      return false;
    }
    symbols.define(d.name, d.expression, evaluation.value);
  }
  return true;
}

}  // namespace fieldtext

#include "deck/number_reading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace deck {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Where the number lies in the text and what std::from_chars cannot take as it stands.
struct NumberText {
  std::string_view token;  // sign, digits, point, exponent: the part that is read
  bool has_digits = false;
  bool negative = false;
  bool needs_copy = false;  // a '+' sign or a D exponent, which from_chars does not accept
  bool nonzero = false;     // some mantissa digit is not 0
  // The decimal exponent of the leading non-zero digit, exponent included: it tells an
  // overflow from an underflow when the value is out of range.
  std::int64_t magnitude = 0;
};

NumberText scan(std::string_view text) {
  NumberText number;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    number.needs_copy = text[i] == '+';
    ++i;
  }
  std::int64_t integer_digits = 0;
  std::int64_t leading = 0;  // the leading non-zero digit's place, counted from the first digit
  for (; i < n && is_digit(text[i]); ++i) {
    if (!number.nonzero && text[i] != '0') {
      number.nonzero = true;
      leading = integer_digits;
    }
    ++integer_digits;
  }
  std::int64_t fraction_digits = 0;
  if (i < n && text[i] == '.') {
    for (++i; i < n && is_digit(text[i]); ++i) {
      if (!number.nonzero && text[i] != '0') {
        number.nonzero = true;
        leading = integer_digits + fraction_digits;
      }
      ++fraction_digits;
    }
  }
  number.has_digits = integer_digits + fraction_digits > 0;
  if (!number.has_digits) return number;

  std::int64_t exponent = 0;
  if (i < n && is_exponent_letter(text[i])) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    if (j < n && is_digit(text[j])) {
      // Held far beyond any float's range, so that a long exponent cannot overflow.
      constexpr std::int64_t kExponentHold = 1'000'000'000'000;
      for (; j < n && is_digit(text[j]); ++j) {
        if (exponent < kExponentHold) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent_negative) exponent = -exponent;
      if (text[i] == 'D' || text[i] == 'd') number.needs_copy = true;
      i = j;
    }
    // An exponent letter without digits is not part of the number.
  }
  number.token = text.substr(start, i - start);
  number.magnitude = integer_digits - 1 - leading + exponent;
  return number;
}

template <typename T>
T parse(std::string_view text) {
  const NumberText number = scan(text);
  if (!number.has_digits) return T{0};

  const char* first = number.token.data();
  const char* last = first + number.token.size();
  // The rewritten copy for from_chars: no '+' in front, 'e' for a D exponent. Field texts are
  // short; the spill string serves only texts longer than the stack buffer.
  std::array<char, 64> buffer{};
  std::string spill;
  if (number.needs_copy) {
    char* out = buffer.data();
    if (number.token.size() > buffer.size()) {
      spill.resize(number.token.size());
      out = spill.data();
    }
    char* const begin = out;
    for (const char c : number.token) {
      if (c == '+' && out == begin) continue;  // only a leading '+'; an exponent's stays
      *out++ = (c == 'D' || c == 'd') ? 'e' : c;
    }
    first = begin;
    last = out;
  }

  T value{};
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = number.magnitude >= 0 ? std::numeric_limits<T>::infinity() : T{0};
    if (number.negative) value = -value;
  } else if (result.ec != std::errc{}) {
    value = T{0};  // cannot happen for a scanned token; kept so that no value is undefined
  }
  return value;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

double read_number(std::string_view text) { return parse<double>(text); }

float read_number_float(std::string_view text) { return parse<float>(text); }

std::optional<std::int16_t> read_integer_value(std::string_view text) {
  const double value = read_number(text);
  if (!std::isfinite(value)) return std::nullopt;
  // Halves go to the even neighbour, whatever the floating-point rounding mode is.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::optional<float> read_real_value(std::string_view text) {
  const float value = read_number_float(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string_view fixed_field(std::string_view fixed_card, std::size_t first_column,
                             std::size_t width) {
  if (first_column == 0 || first_column > fixed_card.size()) return {};
  return fixed_card.substr(first_column - 1, width);
}

bool read_integer_field(std::string_view fixed_card, std::size_t first_column, std::size_t width,
                        std::string_view field_name, std::int16_t& value, std::string& error) {
  const std::string_view text = fixed_field(fixed_card, first_column, width);
  if (const auto read = read_integer_value(text)) {
    value = *read;
    return true;
  }
  error.assign(field_name);
  error.append(" value ").append(trim(text)).append(" does not fit a 16-bit integer");
  return false;
}

bool read_real_field(std::string_view fixed_card, std::size_t first_column, std::size_t width,
                     std::string_view field_name, float& value, std::string& error) {
  const std::string_view text = fixed_field(fixed_card, first_column, width);
  if (const auto read = read_real_value(text)) {
    value = *read;
    return true;
  }
  error.assign(field_name);
  error.append(" value ").append(trim(text)).append(" is not a finite 32-bit float");
  return false;
}

}  // namespace deck

#include "fieldtext/number_reading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "fieldtext/blanks.h"
#include "fieldtext/quick_number.h"

namespace fieldtext {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
using quick_detail::is_exponent_letter;
using quick_detail::parse_quick;

// Where the number lies in the text, and what std::from_chars cannot take as it stands.
struct NumberText {
  std::string_view token;        // sign, digits, point, exponent: the part that is read
  std::size_t mantissa_end = 0;  // in token: where the digits and the point end
  bool has_digits = false;
  bool negative = false;
  bool needs_copy = false;    // a '+' sign or a D exponent, which from_chars does not accept
  std::int64_t exponent = 0;  // as written after the exponent letter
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
  const std::size_t digits_start = i;
  while (i < n && is_digit(text[i])) ++i;
  bool has_digits = i > digits_start;
  if (i < n && text[i] == '.') {
    const std::size_t fraction_start = ++i;
    while (i < n && is_digit(text[i])) ++i;
    has_digits = has_digits || i > fraction_start;
  }
  number.has_digits = has_digits;
  if (!has_digits) return number;
  number.mantissa_end = i - start;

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
      std::int64_t exponent = 0;
      for (; j < n && is_digit(text[j]); ++j) {
        if (exponent < kExponentHold) exponent = exponent * 10 + (text[j] - '0');
      }
      number.exponent = exponent_negative ? -exponent : exponent;
      if (text[i] == 'D' || text[i] == 'd') number.needs_copy = true;
      i = j;
    }
    // An exponent letter without digits is not part of the number.
  }
  number.token = text.substr(start, i - start);
  return number;
}

// The decimal exponent of the number's leading non-zero digit (exponent included), which tells
// an overflow from an underflow when from_chars finds the value out of range.
std::int64_t magnitude_of(const NumberText& number) {
  const std::string_view mantissa = number.token.substr(0, number.mantissa_end);
  const auto point = mantissa.find('.');
  const auto integer_end = point == std::string_view::npos ? mantissa.size() : point;
  const auto leading = mantissa.find_first_of("123456789");
  std::int64_t place = 0;
  if (leading != std::string_view::npos) {
    place = leading < integer_end ? static_cast<std::int64_t>(integer_end - leading) - 1
                                  : -static_cast<std::int64_t>(leading - integer_end);
  }
  return place + number.exponent;
}

// Any number, through from_chars (correctly rounded) on the token, rewritten where it must be.
template <typename T>
T parse_in_full(std::string_view text) {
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
    value = magnitude_of(number) >= 0 ? std::numeric_limits<T>::infinity() : T{0};
    if (number.negative) value = -value;
  } else if (result.ec != std::errc{}) {
    value = T{0};  // cannot happen for a scanned token; kept so that no value is undefined
  }
  return value;
}

}  // namespace

template <typename T>
T parse(std::string_view text) {
  const char* const end = text.data() + text.size();
  T value{};
  if (parse_quick(after_blanks(text.data(), end), end, value) != nullptr) return value;
  return parse_in_full<T>(text);
}

double read_number(std::string_view text) { return parse<double>(text); }

std::size_t number_length(std::string_view text) {
  const NumberText number = scan(text);
  if (!number.has_digits) return 0;
  return static_cast<std::size_t>(number.token.data() - text.data()) + number.token.size();
}

float read_number_float(std::string_view text) { return parse<float>(text); }

const char* read_plain_real(const char* p, const char* end, float& value) {
  if (const char* stop = parse_quick(p, end, value)) {
    return stop == end || *stop == ' ' ? stop : nullptr;
  }
  const char* const last = at_blank(p, end);
  const std::string_view text(p, static_cast<std::size_t>(last - p));
  if (number_length(text) != text.size()) return nullptr;
  value = parse_in_full<float>(text);
  return last;
}

const char* read_plain_integer(const char* p, const char* end, std::int16_t& value) {
  return quick_detail::read_plain_whole(p, end, value);
}

const char* read_plain_integer(const char* p, const char* end, std::int32_t& value) {
  return quick_detail::read_plain_whole(p, end, value);
}

// The number rounded to the nearest integer of type Integer; nothing outside its range.
namespace {

template <typename Integer>
bool read_integer(std::string_view text, Integer& result) {
  // The usual field first: blanks, a sign, at most nine digits and nothing after them, a whole
  // number as it stands; anything else is read as a number and rounded.
  const char* p = after_blanks(text.data(), text.data() + text.size());
  const char* const end = text.data() + text.size();
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  if (p != end && end - p <= 9) {
    std::int64_t whole = 0;
    const char* q = p;
    for (; q != end; ++q) {
      const auto digit = static_cast<unsigned char>(*q - '0');
      if (digit > 9) break;
      whole = whole * 10 + digit;
    }
    if (q == end) {
      if (negative) whole = -whole;
      if (whole < std::numeric_limits<Integer>::min() ||
          whole > std::numeric_limits<Integer>::max()) {
        return false;
      }
      result = static_cast<Integer>(whole);
      return true;
    }
  }
  const double value = read_number(text);
  if (!std::isfinite(value)) return false;
  // Halves go to the even neighbour, whatever the floating-point rounding mode is.
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < static_cast<double>(std::numeric_limits<Integer>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Integer>::max())) {
    return false;
  }
  result = static_cast<Integer>(rounded);
  return true;
}

}  // namespace

bool read_integer_into(std::string_view text, std::int16_t& value) {
  return read_integer(text, value);
}

bool read_integer_into(std::string_view text, std::int32_t& value) {
  return read_integer(text, value);
}

}  // namespace fieldtext

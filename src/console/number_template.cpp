#include "console/number_template.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace console {

namespace {

struct Field {
  std::string_view prefix;
  std::string_view suffix;
  std::size_t width = 0;     // positions of the number: every '#' and the '.'
  std::size_t decimals = 0;  // '#' after the '.'
  bool point = false;
};

Field parse(std::string_view tmpl) {
  Field f;
  std::size_t start = tmpl.find('#');
  if (start == std::string_view::npos) {
    f.prefix = tmpl;
    return f;
  }
  // ".##" is a field too: a point right before the first '#' belongs to it.
  if (start > 0 && tmpl[start - 1] == '.') --start;
  f.prefix = tmpl.substr(0, start);
  std::size_t i = start;
  for (; i < tmpl.size(); ++i) {
    const char c = tmpl[i];
    if (c == '#') {
      ++f.width;
      if (f.point) ++f.decimals;
    } else if (c == '.' && !f.point) {
      ++f.width;
      f.point = true;
    } else {
      break;
    }
  }
  f.suffix = tmpl.substr(i);
  return f;
}

// Adds one unit in the last place of a string of decimal digits.
void increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The number with its decimals, rounded half away from zero on the exact binary value: the
// digits come from the exact expansion (a double has at most 1074 binary, hence decimal,
// fraction digits), so the digit after the last kept one decides alone.
std::string number_text(double value, std::size_t decimals, bool point) {
  constexpr int kExactDigits = 1074;
  std::array<char, 1500> buffer{};
  const double magnitude = std::fabs(value);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, kExactDigits);
  // The buffer holds the longest expansion (309 whole and 1074 fraction digits); should the
  // library still refuse, a "?" says so rather than reading past what it wrote.
  if (result.ec != std::errc{}) return "?";
  const std::string_view exact(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t dot = exact.find('.');
  const std::string_view whole = exact.substr(0, dot);
  const std::string_view fraction = exact.substr(dot + 1);

  std::string digits(whole);
  if (decimals < fraction.size()) {
    digits.append(fraction.substr(0, decimals));
    if (fraction[decimals] >= '5') increment(digits);
  } else {
    digits.append(fraction).append(decimals - fraction.size(), '0');  // exact already
  }

  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = std::signbit(value) && !zero ? "-" : "";
  const std::size_t whole_digits = digits.size() - decimals;
  text.append(digits, 0, whole_digits);
  if (point) {
    text.push_back('.');
    text.append(digits, whole_digits, decimals);
  }
  return text;
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string format_template(std::string_view tmpl, double value) {
  const Field f = parse(tmpl);
  std::string out(f.prefix);
  if (!std::isfinite(value)) {
    out.append("%").append(non_finite_text(value)).append(f.suffix);
    return out;
  }
  std::string text = number_text(value, f.decimals, f.point);
  if (text.size() > f.width && f.point) {
    // A leading "0" before the point is dropped when that is what it takes to fit.
    const std::size_t zero = text[0] == '-' ? 1 : 0;
    if (text.size() - 1 <= f.width && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
  }
  if (text.size() > f.width) {
    out.append("%").append(text);
  } else {
    out.append(f.width - text.size(), ' ').append(text);
  }
  out.append(f.suffix);
  return out;
}

}  // namespace console

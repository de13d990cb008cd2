#include "fieldtext/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fieldtext/float_chars.h"

namespace fieldtext {

namespace {

// A value as its significant digits d1 d2 ... dn (no leading or trailing zeros; "0" for zero)
// and the decimal exponent of the first: d1.d2...dn times ten to the exponent.
struct Decimal {
  bool negative = false;
  std::array<char, 24> digits{};
  std::size_t count = 0;
  int exponent = 0;
};

// Parses std::to_chars' scientific form, "-d.ddde+XX".
Decimal from_scientific(std::string_view text) {
  Decimal decimal;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    decimal.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') decimal.digits[decimal.count++] = text[i];
  }
  ++i;  // the 'e'
  if (i < text.size() && text[i] == '+') ++i;
  std::from_chars(text.data() + i, text.data() + text.size(), decimal.exponent);
  return decimal;
}

std::size_t decimal_width(int value) {
  std::size_t width = value < 0 ? 1U : 0U;
  for (unsigned magnitude = static_cast<unsigned>(std::abs(value));; magnitude /= 10) {
    ++width;
    if (magnitude < 10) break;
  }
  return width;
}

// Characters of the form without an exponent: the digits, the zeros that place them, a point
// when one is needed.
std::size_t plain_length(const Decimal& d) {
  const auto n = static_cast<int>(d.count);
  if (d.exponent >= n - 1) return static_cast<std::size_t>(d.exponent) + 1;
  if (d.exponent >= 0) return d.count + 1;
  return d.count + 1 + static_cast<std::size_t>(-d.exponent - 1);
}

// Characters of the exponent form with `before` digits in front of the point (all of them: no
// point).
std::size_t exponent_length(const Decimal& d, std::size_t before) {
  const int exponent = d.exponent - static_cast<int>(before) + 1;
  return d.count + (before < d.count ? 1 : 0) + 1 + decimal_width(exponent);
}

void put(FieldText& out, char c) { out.chars[out.size++] = c; }
void put(std::string& out, char c) { out += c; }

template <typename Out>
void put_digits(Out& out, const Decimal& d, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) put(out, d.digits[i]);
}

template <typename Out>
void put_zeros(Out& out, int count) {
  for (int i = 0; i < count; ++i) put(out, '0');
}

template <typename Out>
void write_plain(Out& out, const Decimal& d) {
  const auto n = static_cast<int>(d.count);
  if (d.exponent >= n - 1) {
    put_digits(out, d, 0, d.count);
    put_zeros(out, d.exponent - n + 1);
  } else if (d.exponent >= 0) {
    const auto before = static_cast<std::size_t>(d.exponent) + 1;
    put_digits(out, d, 0, before);
    put(out, '.');
    put_digits(out, d, before, d.count);
  } else {
    put(out, '.');
    put_zeros(out, -d.exponent - 1);
    put_digits(out, d, 0, d.count);
  }
}

void write_with_exponent(FieldText& out, const Decimal& d, std::size_t before) {
  put_digits(out, d, 0, before);
  if (before < d.count) put(out, '.');
  put_digits(out, d, before, d.count);
  put(out, 'E');
  const int exponent = d.exponent - static_cast<int>(before) + 1;
  char* const at = out.chars.data() + out.size;
  out.size += static_cast<std::size_t>(
      std::to_chars(at, out.chars.data() + out.chars.size(), exponent).ptr - at);
}

// The shortest layout of the digits; on a tie the plain form, then one digit before the point,
// then the fewest digits after it.
FieldText shortest(const Decimal& d) {
  constexpr std::size_t kPlain = ~std::size_t{0};
  std::size_t best = kPlain;
  std::size_t best_length = plain_length(d);
  // No exponent form is shorter than the digits, the letter and one digit of exponent, and the
  // plain form wins a tie.
  if (best_length <= d.count + 2) {
    FieldText out;
    if (d.negative) put(out, '-');
    write_plain(out, d);
    return out;
  }
  const auto consider = [&](std::size_t before) {
    const std::size_t length = exponent_length(d, before);
    if (length < best_length) {
      best = before;
      best_length = length;
    }
  };
  consider(1);
  for (std::size_t before = d.count; before >= 2; --before) consider(before);
  consider(0);

  FieldText out;
  if (d.negative) put(out, '-');
  if (best == kPlain) {
    write_plain(out, d);
  } else {
    write_with_exponent(out, d, best);
  }
  return out;
}

}  // namespace

std::string plain_decimal_text(double value, int significant_digits) {
  if (value == 0.0) return "0";
  std::array<char, 40> text{};
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific,
                    std::clamp(significant_digits, 1, 17) - 1)
          .ptr;
  Decimal d = from_scientific({text.data(), static_cast<std::size_t>(end - text.data())});
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  std::string out;
  if (d.negative) put(out, '-');
  write_plain(out, d);
  return out;
}

FieldText shortest_real_text(float value) {
  // The fewest digits that read back to the same float (std::to_chars' without a precision,
  // found faster where float_chars can); the number reading rounds correctly, so it reads them
  // back alike.
  std::uint32_t digits = 0;
  int k = 0;
  if (shortest_digits(value, digits, k)) {
    Decimal decimal;
    decimal.negative = std::signbit(value);
    char* const first = decimal.digits.data();
    decimal.count = static_cast<std::size_t>(
        std::to_chars(first, first + decimal.digits.size(), digits).ptr - first);
    decimal.exponent = static_cast<int>(decimal.count) - 1 - k;
    return shortest(decimal);
  }
  std::array<char, 32> text{};
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific)
          .ptr;
  return shortest(from_scientific({text.data(), static_cast<std::size_t>(end - text.data())}));
}

bool shortest_text_of_field(std::string_view field, float value, FieldText& text) {
  constexpr std::size_t kMostDigits = 6;
  if (!std::isnormal(value)) return false;
  Decimal decimal;
  decimal.negative = std::signbit(value);
  std::size_t i = 0;
  const std::size_t n = field.size();
  if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
  // The digits from the first that is not zero to the last that is not, and the place of the
  // first counted from the point.
  int before_point = 0;       // digits before the point, from the first that is not zero on
  int zeros_after_point = 0;  // zeros between the point and the first digit that is not zero
  bool point = false;
  std::size_t kept = 0;  // digits kept, trailing zeros among them
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (kept == 0 && c == '0') {
      if (point) ++zeros_after_point;
      continue;
    }
    if (!point) ++before_point;
    if (kept == decimal.digits.size()) return false;
    decimal.digits[kept++] = c;
  }
  int exponent = 0;
  if (i < n) {  // the exponent: a letter, a sign, digits (all of them there, the field being read)
    ++i;
    const bool negative = i < n && field[i] == '-';
    if (i < n && (field[i] == '-' || field[i] == '+')) ++i;
    for (; i < n; ++i) {
      if (exponent > 1000) return false;  // no normal float
      exponent = exponent * 10 + (field[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  while (kept > 0 && decimal.digits[kept - 1] == '0') --kept;
  if (kept == 0 || kept > kMostDigits) return false;
  decimal.count = kept;
  decimal.exponent = (before_point > 0 ? before_point - 1 : -zeros_after_point - 1) + exponent;
  text = shortest(decimal);
  return true;
}

FieldText shortest_integer_text(std::int16_t value) {
  std::array<char, 8> text{};
  const char* const end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  Decimal decimal;
  const char* p = text.data();
  if (*p == '-') {
    decimal.negative = true;
    ++p;
  }
  for (; p != end; ++p) decimal.digits[decimal.count++] = *p;
  decimal.exponent = static_cast<int>(decimal.count) - 1;
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  return shortest(decimal);
}

}  // namespace fieldtext

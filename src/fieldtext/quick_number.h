// The common number read in one pass, inline where cards are read (number_reading.h has the
// reading of every other number, and the rules): up to 19 digits with a point and a short
// exponent, of a value whose mantissa and power of ten are both exact in the type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fieldtext {

const char* read_plain_real(const char* p, const char* end, float& value);

namespace quick_detail {

inline bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

inline constexpr std::uint32_t kNotFourDigits = 0xFFFFFFFFU;

// The four characters at `p` read as a number of four digits, or kNotFourDigits where any of
// them is not a digit. A character is a digit when its high half is 3 and adding 6 to it does
// not carry out of its low half.
[[gnu::always_inline]] inline std::uint32_t four_digits(const char* p) {
  std::array<unsigned char, 4> bytes{};
  std::memcpy(bytes.data(), p, bytes.size());
  // In reading order whatever the machine's byte order, for the arithmetic below.
  const std::uint32_t word = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8U) |
                             (std::uint32_t{bytes[2]} << 16U) | (std::uint32_t{bytes[3]} << 24U);
  if ((word & 0xF0F0F0F0U) != 0x30303030U || ((word + 0x06060606U) & 0xF0F0F0F0U) != 0x30303030U) {
    return kNotFourDigits;
  }
  // d0 d1 d2 d3, the first lowest; then d0*10+d1 and d2*10+d3 in bytes 0 and 2; then those as
  // one number in bits 16 to 31.
  std::uint32_t v = word - 0x30303030U;
  v = v * 10 + (v >> 8U);
  return ((v & 0x00FF00FFU) * 0x00640001U) >> 16U;
}

constexpr std::int64_t kMantissaDigits = 19;  // any 19 decimal digits fit 64 bits

// Powers of ten that are exact in the type: up to 10^10 for a float, 10^22 for a double.
template <typename T>
struct ExactPowers;
template <>
struct ExactPowers<float> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 24;
  static constexpr std::array<float, 11> kPowers{1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                                 1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
};
template <>
struct ExactPowers<double> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;
  static constexpr std::array<double, 23> kPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};

// The common number: up to 19 digits with a point and a short exponent, read in one pass from
// `p` (blanks already passed over); a mantissa and a power of ten both exact in T, joined by one
// correctly rounded multiplication or division, give the correctly rounded value. Gives where the
// reading stopped, or nothing for anything else (no digits, many digits, a long exponent, a value
// beyond the exact powers), which parse_in_full reads.
template <typename T>
[[gnu::always_inline]] inline const char* parse_quick(const char* p, const char* const end,
                                                      T& value) {
  using Powers = ExactPowers<T>;
  constexpr auto kMaxPower = static_cast<std::int64_t>(Powers::kPowers.size()) - 1;
  constexpr int kShortExponentDigits = 3;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  const char* const whole_start = p;
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    mantissa = mantissa * 10 + digit;
  }
  std::int64_t digits = p - whole_start;
  std::int64_t fraction_digits = 0;
  if (p != end && *p == '.') {
    const char* const fraction_start = ++p;
    // Four decimals at once, the usual fraction of a deck's coordinates.
    if (end - p >= 4) {
      if (const std::uint32_t four = four_digits(p); four != kNotFourDigits) {
        mantissa = mantissa * 10000 + four;
        p += 4;
      }
    }
    for (; p != end; ++p) {
      const auto digit = static_cast<unsigned char>(*p - '0');
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    fraction_digits = p - fraction_start;
  }
  digits += fraction_digits;
  if (digits == 0 || digits > kMantissaDigits || mantissa > Powers::kMaxMantissa) return nullptr;
  std::int64_t exponent = 0;
  if (p != end && is_exponent_letter(*p)) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    int exponent_digits = 0;
    for (; q != end; ++q, ++exponent_digits) {
      const auto digit = static_cast<unsigned char>(*q - '0');
      if (digit > 9) break;
      if (exponent_digits == kShortExponentDigits) return nullptr;
      exponent = exponent * 10 + digit;
    }
    // No digits: 0, and the letter is not read.
    if (exponent_digits != 0) p = q;
    if (exponent_negative) exponent = -exponent;
  }
  const std::int64_t power = exponent - fraction_digits;
  if (power < -kMaxPower || power > kMaxPower) return nullptr;
  // Both operands are exact, so the one multiplication or division rounds correctly.
  const auto exact = static_cast<T>(mantissa);
  const T scale = Powers::kPowers[static_cast<std::size_t>(power < 0 ? -power : power)];
  const T magnitude = power < 0 ? exact / scale : exact * scale;
  value = negative ? -magnitude : magnitude;
  return p;
}

// The whole-number field of read_plain_integer (number_reading.h).
template <typename Integer>
[[gnu::always_inline]] inline const char* read_plain_whole(const char* p, const char* end,
                                                           Integer& value) {
  constexpr std::ptrdiff_t kMostDigits = 9;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  const char* const digits = p;
  const char* const last = end - p > kMostDigits ? p + kMostDigits : end;
  std::int64_t whole = 0;
  for (; p != last; ++p) {
    const auto digit = static_cast<unsigned char>(*p - '0');
    if (digit > 9) break;
    whole = whole * 10 + digit;
  }
  // A tenth digit is one too many.
  if (p == digits || (p != end && *p != ' ')) return nullptr;
  if (negative) whole = -whole;
  if (whole < std::numeric_limits<Integer>::min() || whole > std::numeric_limits<Integer>::max()) {
    return nullptr;
  }
  value = static_cast<Integer>(whole);
  return p;
}

}  // namespace quick_detail

// read_plain_real (number_reading.h) with its common case inline.
[[gnu::always_inline]] inline const char* read_plain_real_inline(const char* p, const char* end,
                                                                 float& value) {
  if (const char* stop = quick_detail::parse_quick(p, end, value)) {
    return stop == end || *stop == ' ' ? stop : nullptr;
  }
  return read_plain_real(p, end, value);
}

}  // namespace fieldtext

#include "fieldtext/float_chars.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fieldtext {

namespace {

// g++ and clang++ both have it; -Wpedantic only asks that it be said.
__extension__ typedef unsigned __int128 u128;

// Powers of ten that fit 64 bits.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// The fast range: a normal float m * 2^e with -kMostHalvings <= e <= 0, which keeps every
// product below within 128 bits and every power of ten used within 64 (about 1.5e-11 up to
// 2^24).
constexpr int kMostHalvings = 59;

constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * static_cast<std::size_t>(i)] = static_cast<char>('0' + i / 10);
    pairs[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

[[gnu::always_inline]] inline int digit_count(std::uint32_t d) {
  // The digits of the least number of its bit length, then one more if d reaches the next
  // power of ten (1233 / 4096 is log10 2 closely enough below 2^32).
  const int bits = 32 - std::countl_zero(d | 1U);
  const int n = ((bits - 1) * 1233 >> 12) + 1;
  return d >= kPowersOfTen[static_cast<std::size_t>(n)] ? n + 1 : n;
}

// Exactly n decimal digits of d at `out` (zeros in front where d has fewer), most significant
// first.
[[gnu::always_inline]] inline void put_digits(char* out, std::uint32_t d, int n) {
  int i = n;
  for (; i >= 2; i -= 2) {
    const auto pair = static_cast<std::size_t>(d % 100) * 2;
    d /= 100;
    out[i - 1] = kDigitPairs[pair + 1];
    out[i - 2] = kDigitPairs[pair];
  }
  if (i == 1) out[0] = static_cast<char>('0' + d);
}

// The numbers that read back to one float, scaled by 2^shift so that they are whole: the float
// itself and the bounds of the interval around it.
struct Interval {
  std::uint64_t value4 = 0;
  std::uint64_t low4 = 0;
  std::uint64_t high4 = 0;
  bool bounds_read_back = false;  // round-to-nearest-even takes a bound to an even mantissa
  int shift = 0;
};

// The whole numbers d with d * 10^-j in the interval, as [low, high] (empty when low > high).
// Wide is the integer type that holds the bounds times 10^j.
struct Candidates {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

template <typename Wide>
[[gnu::always_inline]] inline Candidates candidates_at(const Interval& in, int j) {
  const std::uint64_t p = kPowersOfTen[static_cast<std::size_t>(j)];
  const Wide mask = (Wide{1} << in.shift) - 1;
  const Wide low = Wide{in.low4} * p;
  const Wide high = Wide{in.high4} * p;
  Candidates c;
  c.low = static_cast<std::uint64_t>(low >> in.shift);
  if ((low & mask) != 0 || !in.bounds_read_back) ++c.low;
  c.high = static_cast<std::uint64_t>(high >> in.shift);
  if ((high & mask) == 0 && !in.bounds_read_back) --c.high;  // high4 * p > 0: no wrap
  return c;
}

// Of several candidates at 10^-j, the nearest to the value; an exact tie to the even one.
std::uint64_t nearest_at(const Interval& in, int j, const Candidates& c) {
  const u128 scaled = u128{in.value4} * kPowersOfTen[static_cast<std::size_t>(j)];
  auto nearest = static_cast<std::uint64_t>(scaled >> in.shift);
  const u128 rest = scaled & ((u128{1} << in.shift) - 1);
  const u128 half = u128{1} << (in.shift - 1);
  if (rest > half || (rest == half && nearest % 2 == 1)) ++nearest;
  return nearest < c.low ? c.low : (nearest > c.high ? c.high : nearest);
}

// Bounds below 2^26 times 10^j stay within 64 bits up to this j.
constexpr int kNarrowPowers = 11;

[[gnu::always_inline]] inline Candidates candidates(const Interval& in, int j) {
  return j <= kNarrowPowers ? candidates_at<std::uint64_t>(in, j) : candidates_at<u128>(in, j);
}

// The shortest decimal d * 10^-k that reads back to m * 2^-halvings, the nearest of them to the
// value when there are several. Let k be the first power of ten at least as fine as the gap
// between floats: at 10^-(k-1) the interval is shorter than a step and holds at most one
// candidate, which, when there is one, is the shortest (its zeros taken off); otherwise the
// shortest are the candidates at 10^-k, or, for the narrower interval below a power of two, at
// 10^-(k+1). Every candidate is below 2^31. False where the arithmetic here does not reach.
[[gnu::always_inline]] inline bool shortest_decimal(std::uint32_t m, int halvings,
                                                    bool lower_gap_halved, std::uint32_t& d,
                                                    int& k) {
  Interval in;
  in.value4 = std::uint64_t{m} * 4;
  in.low4 = in.value4 - (lower_gap_halved ? 1 : 2);
  in.high4 = in.value4 + 2;
  in.bounds_read_back = m % 2 == 0;
  in.shift = halvings + 2;
  // floor(halvings * log10 2) + 1, exact for the halvings of the fast range.
  k = (halvings * 78913 >> 18) + 1;
  if (k + 1 >= static_cast<int>(kPowersOfTen.size())) return false;
  const Candidates coarse = candidates(in, k - 1);
  if (coarse.low == coarse.high) {
    // Below m: the coarser step is at least the gap between floats.
    auto t = static_cast<std::uint32_t>(coarse.low);
    k -= 1;
    // The zeros at its end are digits it does not need.
    if (t != 0) {
      while (t % 10000 == 0) {
        t /= 10000;
        k -= 4;
      }
      if (t % 100 == 0) {
        t /= 100;
        k -= 2;
      }
      if (t % 10 == 0) {
        t /= 10;
        k -= 1;
      }
    }
    d = t;
    return true;
  }
  for (int j = k; j <= k + 1; ++j) {
    const Candidates fine = candidates(in, j);
    if (fine.low <= fine.high) {
      d = static_cast<std::uint32_t>(fine.low == fine.high ? fine.low : nearest_at(in, j, fine));
      k = j;
      return true;
    }
  }
  return false;
}

// The decimals of six significant digits or fewer that most numbers in decks are, found at once.
// Any two such decimals read as different normal floats (six digits is what a float is
// guaranteed to keep), so when the value's nearest decimal of six significant digits reads back
// to it, that decimal, its zeros taken off, is the only one of so few digits that does, and the
// shortest. Exact throughout as in few_digits: the value times 10^j (0 <= j <= 10) in a double,
// the candidate and 10^j as floats. False outside 1e-5 to 1e6, or when the value needs more
// digits.
// The candidate is the six digits `whole` at 10^-j, zeros at its end included.
[[gnu::always_inline]] inline bool six_digit_candidate(float magnitude, int binary_exponent,
                                                       std::uint32_t& six, int& j_found) {
  static constexpr std::array<double, 11> kPowers{1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                                  1e6, 1e7, 1e8, 1e9, 1e10};
  static constexpr std::array<float, 11> kFloatPowers{1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                                      1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
  constexpr double kRounder = 4503599627370496.0;  // 2^52: adding it rounds to a whole number
  constexpr int kLastPower = 10;
  // floor(binary_exponent * log10 2): the decimal exponent of the value, or one less.
  const int below = (binary_exponent * 78913) >> 18;
  int j = 5 - below;
  if (j < 0 || j > kLastPower) return false;
  double scaled = static_cast<double>(magnitude) * kPowers[static_cast<std::size_t>(j)];
  if (scaled >= 1e6) {
    if (--j < 0) return false;
    scaled = static_cast<double>(magnitude) * kPowers[static_cast<std::size_t>(j)];
  }
  const double whole = (scaled + kRounder) - kRounder;  // to nearest, halves to even
  if (whole < 1e5 || whole >= 1e6) return false;
  if (static_cast<float>(whole) / kFloatPowers[static_cast<std::size_t>(j)] != magnitude) {
    return false;
  }
  six = static_cast<std::uint32_t>(whole);
  j_found = j;
  return true;
}

[[gnu::always_inline]] inline bool six_digits(float magnitude, int binary_exponent,
                                              std::uint32_t& d, int& k) {
  std::uint32_t t = 0;
  if (!six_digit_candidate(magnitude, binary_exponent, t, k)) return false;
  if (t % 10000 == 0) {
    t /= 10000;
    k -= 4;
  }
  if (t % 100 == 0) {
    t /= 100;
    k -= 2;
  }
  if (t % 10 == 0) {
    t /= 10;
    k -= 1;
  }
  d = t;
  return true;
}

// The decimals of few digits that most numbers in decks are, found directly: the first j, from
// the least the size of the value allows, at which the value times 10^j rounded to a whole
// number d reads back to the value. Where the interval of the numbers that read back is
// symmetric about the value (anywhere but at a power of two), the nearest whole number at 10^-j
// reads back whenever any does, so the first j found gives the fewest digits, and d is the
// nearest decimal of that length. Exact throughout: a float times 10^j (j <= 10) is exact in a
// double, and d (below 2^24) and 10^j are exact floats whose one division rounds as reading the
// decimal does. False when d would need more than 24 bits.
[[gnu::always_inline]] inline bool few_digits(float magnitude, int binary_exponent,
                                              std::uint32_t& d, int& k) {
  static constexpr std::array<double, 11> kPowers{1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                                  1e6, 1e7, 1e8, 1e9, 1e10};
  static constexpr std::array<float, 11> kFloatPowers{1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                                      1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
  constexpr double kWhole = 16777216.0;            // 2^24
  constexpr double kRounder = 4503599627370496.0;  // 2^52: adding it rounds to a whole number
  // Below 10^-j / 2 the value rounds to 0 at 10^-j: the first j that can give a digit.
  int j = binary_exponent <= -2 ? ((-binary_exponent - 2) * 78913 >> 18) : 0;
  for (; j < static_cast<int>(kPowers.size()); ++j) {
    const double scaled = static_cast<double>(magnitude) * kPowers[static_cast<std::size_t>(j)];
    if (scaled >= kWhole) return false;
    const double whole = (scaled + kRounder) - kRounder;  // to nearest, halves to even
    const auto candidate = static_cast<float>(whole);
    if (candidate / kFloatPowers[static_cast<std::size_t>(j)] == magnitude) {
      d = static_cast<std::uint32_t>(whole);
      k = j;
      // Only a whole value can end in zeros here: at a coarser step it would have been found.
      if (k == 0) {
        while (d % 10 == 0) {  // d is not 0: it reads back to the value
          d /= 10;
          --k;
        }
      }
      return true;
    }
  }
  return false;
}

// Six digits as characters in the low six bytes of a word, the first lowest.
[[gnu::always_inline]] inline std::uint64_t six_characters(std::uint32_t six) {
  const std::uint32_t high = six / 10000;
  const std::uint32_t rest = six - high * 10000;
  const std::uint32_t middle = rest / 100;
  const std::uint32_t low = rest - middle * 100;
  const auto pair = [](std::uint32_t two) {
    std::uint16_t chars = 0;
    std::memcpy(&chars, kDigitPairs.data() + std::size_t{2} * two, sizeof(chars));
    return std::uint64_t{chars};
  };
  return pair(high) | (pair(middle) << 16U) | (pair(low) << 32U);
}

// Writes the value `six` times 10^-j (six digits, the first not zero) in fixed notation where
// that is no longer than scientific, as the end of float_chars does, and gives its end; nothing
// where scientific notation is shorter. The digits are written as one word and stand where the
// layout wants them; the zeros at their end are found from the word rather than divided off.
[[gnu::always_inline]] inline char* write_six_digits(char* out, std::uint32_t six, int j) {
  constexpr std::uint64_t kZeros = 0x0000303030303030U;  // six '0' characters
  const std::uint64_t word = six_characters(six);
  const int n = 8 - std::countl_zero(word ^ kZeros) / 8;  // digits up to the last not zero
  const int x = 5 - j;  // the decimal exponent of the first, -5 to 5
  const int scientific_length = n + (n > 1 ? 1 : 0) + 4;
  const int fixed_length = x < 0 ? n + 1 - x : (n <= x + 1 ? x + 1 : n + 1);
  if (fixed_length > scientific_length) return nullptr;
  if (x < 0) {
    // 0.000ddd: at most four zeros after the point here.
    constexpr std::array<char, 6> kLead{'0', '.', '0', '0', '0', '0'};
    std::memcpy(out, kLead.data(), kLead.size());
    char* const digits = out + 1 - x;
    std::memcpy(digits, &word, sizeof(word));
    return digits + n;
  }
  std::memcpy(out, &word, sizeof(word));
  // ddd000: the six characters hold the whole number's digits, zeros included.
  if (n <= x + 1) return out + x + 1;
  // dd.ddd
  const std::uint64_t after = word >> (8U * static_cast<unsigned>(x + 1));
  std::memcpy(out + x + 2, &after, sizeof(after));
  out[x + 1] = '.';
  return out + n + 1;
}

// The shortest digits of a normal float by the first of the ways above that reaches it.
[[gnu::always_inline]] inline bool digits_of(float value, std::uint32_t exponent_field,
                                             std::uint32_t fraction, std::uint32_t& d, int& k) {
  const int e = static_cast<int>(exponent_field) - 150;
  return six_digits(std::fabs(value), e + 23, d, k) ||
         (fraction != 0 && few_digits(std::fabs(value), e + 23, d, k)) ||
         (e <= 0 && e >= -kMostHalvings &&
          shortest_decimal((1U << 23U) | fraction, -e, fraction == 0 && exponent_field > 1, d, k));
}

}  // namespace

bool shortest_digits(float value, std::uint32_t& digits, int& k) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent_field = (bits >> 23U) & 0xFFU;
  if (exponent_field == 0 || exponent_field == 0xFF) return false;
  return digits_of(value, exponent_field, bits & 0x7FFFFFU, digits, k);
}

char* float_chars(char* out, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31U) != 0;
  const std::uint32_t exponent_field = (bits >> 23U) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  std::uint32_t d = 0;
  int k = 0;
  if (exponent_field == 0 && fraction == 0) {
    if (negative) *out++ = '-';
    *out++ = '0';
    return out;
  }
  if (exponent_field == 0 || exponent_field == 0xFF) {
    return std::to_chars(out, out + kFloatCharsRoom, value).ptr;
  }
  {
    std::uint32_t six = 0;
    int j = 0;
    if (six_digit_candidate(std::fabs(value), static_cast<int>(exponent_field) - 127, six, j)) {
      if (char* const end = write_six_digits(out + (negative ? 1 : 0), six, j)) {
        if (negative) *out = '-';
        return end;
      }
    }
  }
  if (!digits_of(value, exponent_field, fraction, d, k)) {
    return std::to_chars(out, out + kFloatCharsRoom, value).ptr;
  }

  if (negative) *out++ = '-';
  const int n = digit_count(d);
  const int x = n - 1 - k;  // the decimal exponent of the first digit
  const int abs_x = x < 0 ? -x : x;
  const int scientific_length = n + (n > 1 ? 1 : 0) + 2 + (abs_x >= 100 ? 3 : 2);
  const int fixed_length = x < 0 ? n + 1 - x : (n <= x + 1 ? x + 1 : n + 1);
  if (fixed_length <= scientific_length) {
    if (x < 0) {
      // 0.000ddd
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -x - 1; ++i) *out++ = '0';
      put_digits(out, d, n);
      return out + n;
    }
    if (n <= x + 1) {
      // ddd000
      put_digits(out, d, n);
      out += n;
      for (int i = n; i < x + 1; ++i) *out++ = '0';
      return out;
    }
    // dd.ddd: the digits one place on, then those before the point moved back in front of it
    // (no division by a power of ten known only here).
    put_digits(out + 1, d, n);
    for (int i = 0; i <= x; ++i) out[i] = out[i + 1];
    out[x + 1] = '.';
    return out + n + 1;
  }
  // d.ddde+xx
  put_digits(out + 1, d, n);
  out[0] = out[1];
  if (n > 1) {
    out[1] = '.';
    out += n + 1;
  } else {
    out += 1;
  }
  *out++ = 'e';
  *out++ = x < 0 ? '-' : '+';
  if (abs_x >= 100) *out++ = static_cast<char>('0' + abs_x / 100);
  *out++ = static_cast<char>('0' + abs_x / 10 % 10);
  *out++ = static_cast<char>('0' + abs_x % 10);
  return out;
}

RecentFloatTexts::RecentFloatTexts() {
  constexpr std::uint32_t kNaN = 0x7FC00001U;
  for (Entry& entry : entries_) entry = {kNaN, 0, {}};
}

char* RecentFloatTexts::write_new(char* out, float value, Entry& entry) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // The usual value, of six digits or fewer, written twice over, here and into the entry: the
  // bytes just written are not read back (a load of bytes still on their way to the cache, in a
  // wider piece than they were written in, waits for them).
  const std::uint32_t exponent_field = (bits >> 23U) & 0xFFU;
  std::uint32_t six = 0;
  int j = 0;
  if (exponent_field != 0 && exponent_field != 0xFF &&
      six_digit_candidate(std::fabs(value), static_cast<int>(exponent_field) - 127, six, j)) {
    const bool negative = (bits >> 31U) != 0;
    // At most 16 characters from the first: the entry holds them all.
    if (char* const end = write_six_digits(out + (negative ? 1 : 0), six, j)) {
      if (negative) *out = '-';
      char* const text = entry.text.data();
      write_six_digits(text + (negative ? 1 : 0), six, j);
      if (negative) *text = '-';
      entry.bits = bits;
      entry.length = static_cast<std::uint8_t>(end - out);
      return end;
    }
  }
  char* const end = float_chars(out, value);
  const auto length = static_cast<std::size_t>(end - out);
  if (length > kLongest) return end;  // cannot be; kept out of the table all the same
  entry.bits = bits;
  entry.length = static_cast<std::uint8_t>(length);
  // All of the entry, as write() copies it back: within the room at `out`, and a copy of a
  // fixed length is a few instructions where one of the text's length is a call.
  std::memcpy(entry.text.data(), out, kLongest);
  return end;
}

}  // namespace fieldtext

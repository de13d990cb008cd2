// A 32-bit float in the fewest characters that read back to it, exactly as std::to_chars writes
// it without a format (the shorter of fixed and scientific notation, fixed on a tie: "0.1",
// "-3.25", "1e+10", "1.5e-07"), only faster for the values decks hold: the common range is worked
// out in integer arithmetic, anything else is left to std::to_chars.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fieldtext {

// Room enough for any float's text.
inline constexpr std::size_t kFloatCharsRoom = 32;

// Writes the text at `out`, which has kFloatCharsRoom characters of room, and returns its end.
char* float_chars(char* out, float value);

// The fewest decimal digits that read back to a normal float, the nearest of them to it where
// there are several (those std::to_chars writes): its magnitude is `digits` times 10^-k. False
// where only std::to_chars finds them (zeros, subnormals, infinities and NaNs too).
bool shortest_digits(float value, std::uint32_t& digits, int& k);

// Room enough for a 16-bit integer's text, with what short_chars writes beyond it.
inline constexpr std::size_t kShortCharsRoom = 9;

// A 16-bit integer as std::to_chars writes it ("-32768", "0", "417"), at `out`, which has
// kShortCharsRoom characters of room; gives the end of the text.
inline char* short_chars(char* out, std::int16_t value) {
  const std::int32_t wide = value;
  auto magnitude = static_cast<std::uint32_t>(wide < 0 ? -wide : wide);
  if (wide < 0) *out++ = '-';
  // The digits from the last one back, each put in front of those after it in one word, which
  // is stored once: no bytes read back as soon as written.
  std::uint64_t word = 0;
  int length = 0;
  do {
    word = (word << 8U) | static_cast<std::uint64_t>('0' + magnitude % 10);
    magnitude /= 10;
    ++length;
  } while (magnitude != 0);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof(word));
  } else {
    for (int i = 0; i < length; ++i) {
      out[i] = static_cast<char>(word >> (8U * static_cast<unsigned>(length - 1 - i)));
    }
  }
  return out + length;
}

// float_chars with a memory of the texts it wrote last: decks repeat their values (a chain of
// wires starts each where the one before ended, radii repeat), and a repeated value's text is
// copied rather than worked out again. Direct-mapped by the float's bits; finite values only
// ever match an entry (the empty ones hold a NaN's bits).
class RecentFloatTexts {
 public:
  RecentFloatTexts();
  // As float_chars: `out` has kFloatCharsRoom characters of room. A repeated value is copied
  // here, where the caller's loop sees it.
  char* write(char* out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Fibonacci hashing: the top bits of the product mix all of the bits.
    Entry& entry = entries_[(bits * 2654435761U) >> (32U - kIndexBits)];
    if (entry.bits != bits) return write_new(out, value, entry);
    // All of the entry: the room behind `out` holds it.
    std::memcpy(out, entry.text.data(), kLongest);
    return out + entry.length;
  }

 private:
  static constexpr unsigned kIndexBits = 8;
  static constexpr std::size_t kEntries = std::size_t{1} << kIndexBits;
  static constexpr std::size_t kLongest = 16;  // no float's text is longer
  struct Entry {
    std::uint32_t bits;
    std::uint8_t length;
    std::array<char, kLongest> text;
  };
  char* write_new(char* out, float value, Entry& entry);

  std::array<Entry, kEntries> entries_;
};

}  // namespace fieldtext

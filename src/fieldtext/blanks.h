// Scanning a card text for blanks (character 32 only), the one separator of fields: where the
// blanks in front end, and where the next blank is; the end of the text when there is none.
// Eight characters at a time where eight are left: a byte of the word xor eight blanks is 0
// exactly where the character is a blank, and its lowest set bit lies in the first byte that is
// not one (for the zero-byte mask, the first that is), on a machine that puts the first byte
// lowest.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace fieldtext {

namespace blanks_detail {

inline constexpr std::uint64_t kBlanks = 0x2020202020202020U;
inline constexpr std::uint64_t kOnes = 0x0101010101010101U;
inline constexpr std::uint64_t kHighs = 0x8080808080808080U;
inline constexpr bool kWordsHelp = std::endian::native == std::endian::little;

inline std::uint64_t word_at(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

}  // namespace blanks_detail

inline const char* after_blanks(const char* p, const char* end) {
  using namespace blanks_detail;
  if constexpr (kWordsHelp) {
    for (; end - p >= 8; p += 8) {
      const std::uint64_t others = word_at(p) ^ kBlanks;
      if (others != 0) return p + std::countr_zero(others) / 8;
    }
  }
  while (p != end && *p == ' ') ++p;
  return p;
}

inline const char* at_blank(const char* p, const char* end) {
  using namespace blanks_detail;
  if constexpr (kWordsHelp) {
    for (; end - p >= 8; p += 8) {
      const std::uint64_t x = word_at(p) ^ kBlanks;
      const std::uint64_t blanks = (x - kOnes) & ~x & kHighs;
      if (blanks != 0) return p + std::countr_zero(blanks) / 8;
    }
  }
  while (p != end && *p != ' ') ++p;
  return p;
}

}  // namespace fieldtext

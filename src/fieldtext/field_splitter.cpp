#include "fieldtext/field_splitter.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fieldtext {

namespace {

constexpr std::uint64_t kBlanks = 0x2020202020202020U;
constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighs = 0x8080808080808080U;

std::uint64_t word_at(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

// Eight characters at a time where eight are left: a byte of `word ^ kBlanks` is 0 exactly where
// the character is a blank, and the lowest set bit lies in the first byte that is not (the first
// that is, for the zero-byte mask). Byte order decides which end is first.
constexpr bool kWordsHelp = std::endian::native == std::endian::little;

const char* after_blanks(const char* p, const char* end) {
  if constexpr (kWordsHelp) {
    for (; end - p >= 8; p += 8) {
      const std::uint64_t others = word_at(p) ^ kBlanks;
      if (others != 0) return p + std::countr_zero(others) / 8;
    }
  }
  while (p != end && *p == ' ') ++p;
  return p;
}

const char* at_blank(const char* p, const char* end) {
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

// The blank as delimiter, which every card's fields take: the field is the first run of
// non-blanks, the rest what follows the blanks after it, trailing blanks left off. One pass.
SplitField split_at_blanks(std::string_view text) {
  const char* const end = text.data() + text.size();
  const char* const field = after_blanks(text.data(), end);
  const char* p = at_blank(field, end);
  const auto field_length = static_cast<std::size_t>(p - field);
  p = after_blanks(p, end);
  const char* rest_end = end;
  while (rest_end != p && rest_end[-1] == ' ') --rest_end;
  return {{field, field_length}, {p, static_cast<std::size_t>(rest_end - p)}};
}

}  // namespace

SplitField split_field(std::string_view text, std::string_view delimiter) {
  if (delimiter == " ") return split_at_blanks(text);
  // Plain index loops: every field of every card comes through here.
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  const std::string_view trimmed = text.substr(first, last - first);
  if (trimmed.empty() || delimiter.empty()) return {trimmed, {}};

  std::size_t at = 0;
  if (delimiter.size() == 1) {
    const char d = delimiter.front();
    while (at < trimmed.size() && trimmed[at] != d) ++at;
    if (at == trimmed.size()) return {trimmed, {}};
  } else {
    at = trimmed.find(delimiter);
    if (at == std::string_view::npos) return {trimmed, {}};
  }
  std::size_t field_end = at;
  while (field_end > 0 && trimmed[field_end - 1] == ' ') --field_end;
  // The whole delimiter is taken off, so a delimiter of several characters leaves no tail of
  // itself at the front of the rest.
  std::size_t rest_begin = at + delimiter.size();
  while (rest_begin < trimmed.size() && trimmed[rest_begin] == ' ') ++rest_begin;
  return {trimmed.substr(0, field_end), trimmed.substr(rest_begin)};
}

}  // namespace fieldtext

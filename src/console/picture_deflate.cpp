#include "console/picture_deflate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace console {

namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr int kLiteralCodes = 286;  // literals, the end of the block, lengths
constexpr int kDistanceCodes = 30;
constexpr int kLengthCodes = 19;  // of the code lengths
constexpr int kEndOfBlock = 256;

constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, kDistanceCodes> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtra{
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code lengths' own lengths are sent in.
constexpr std::array<std::uint8_t, kLengthCodes> kLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

// The length code (index into the tables above) of every match length.
constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthCodeOf = [] {
  std::array<std::uint8_t, kMaxMatch + 1> codes{};
  for (std::size_t code = 0; code < kLengthBase.size(); ++code) {
    for (std::size_t length = kLengthBase[code]; length <= kMaxMatch; ++length)
      codes[length] = static_cast<std::uint8_t>(code);
  }
  return codes;
}();

int distance_code(std::size_t distance) {
  int code = 0;
  while (code + 1 < kDistanceCodes && kDistanceBase[static_cast<std::size_t>(code) + 1] <= distance)
    ++code;
  return code;
}

// How many bytes from `a` on equal those from `b` on, up to `limit`; `b` may run into `a`, as a
// match's copy does.
std::size_t match_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= limit; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    if (equal != 0xFFFFU) return k + static_cast<std::size_t>(std::countr_one(equal));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= limit; k += 8) {
      std::uint64_t x = 0;
      std::uint64_t y = 0;
      std::memcpy(&x, a + k, 8);
      std::memcpy(&y, b + k, 8);
      if (x != y) return k + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (k < limit && a[k] == b[k]) ++k;
  return k;
}

#if defined(__SSE2__)
// Bit j set where the byte at a + j equals the one at b + j, for j below 64.
std::uint64_t equal_bits(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + std::size_t{16} * k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + std::size_t{16} * k));
    bits |=
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))))
        << (16U * k);
  }
  return bits;
}

// Bit j set where a match of kMinMatch bytes at least starts at a + j, for j below 64: the
// bytes there and at the two places after it equal those `distance` back. Reads 66 bytes from
// `a` and from `a - distance` on.
std::uint64_t match_starts(const std::uint8_t* a, std::size_t distance) {
  const std::uint8_t* b = a - distance;
  const std::uint64_t equal = equal_bits(a, b);
  // The two places after the 64th: whether they equal theirs.
  const auto next =
      static_cast<std::uint64_t>((a[64] == b[64] ? 1U : 0U) | (a[65] == b[65] ? 2U : 0U));
  return equal & ((equal >> 1U) | (next << 63U)) & ((equal >> 2U) | (next << 62U));
}
#endif

// Huffman code lengths of at most `limit` bits for the symbols' counts (0: no code). Where the
// best code is longer, the counts are halved (keeping every used symbol) until it fits: the
// counts grow more alike each time, and equal counts need no more than eight or nine bits.
template <std::size_t N>
std::array<std::uint8_t, N> code_lengths(std::array<std::uint32_t, N> counts, int limit) {
  std::array<std::uint8_t, N> lengths{};
  std::array<int, N> leaves{};
  int used = 0;
  for (std::size_t s = 0; s < N; ++s) {
    if (counts[s] != 0) leaves[static_cast<std::size_t>(used++)] = static_cast<int>(s);
  }
  if (used == 1) lengths[static_cast<std::size_t>(leaves[0])] = 1;
  if (used <= 1) return lengths;
  for (;;) {
    std::sort(leaves.begin(), leaves.begin() + used, [&counts](int a, int b) {
      const auto ua = static_cast<std::size_t>(a);
      const auto ub = static_cast<std::size_t>(b);
      return counts[ua] != counts[ub] ? counts[ua] < counts[ub] : a < b;
    });
    // Two queues: the leaves in order of count, and the joined nodes as they are made (their
    // weights come out in order too). Nodes 0..used-1 are the leaves, the rest joined ones.
    std::array<std::uint64_t, 2 * N> weight{};
    std::array<int, 2 * N> parent{};
    for (int i = 0; i < used; ++i) {
      weight[static_cast<std::size_t>(i)] =
          counts[static_cast<std::size_t>(leaves[static_cast<std::size_t>(i)])];
    }
    int next_leaf = 0;
    int next_joined = used;
    int made = used;
    const auto take = [&]() {
      if (next_leaf < used &&
          (next_joined == made || weight[static_cast<std::size_t>(next_leaf)] <=
                                      weight[static_cast<std::size_t>(next_joined)])) {
        return next_leaf++;
      }
      return next_joined++;
    };
    while (made < 2 * used - 1) {
      const int a = take();
      const int b = take();
      weight[static_cast<std::size_t>(made)] =
          weight[static_cast<std::size_t>(a)] + weight[static_cast<std::size_t>(b)];
      parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(b)] = made;
      ++made;
    }
    // Depths from the root down: a node's parent is made after it.
    std::array<int, 2 * N> depth{};
    int deepest = 0;
    for (int i = made - 2; i >= 0; --i) {
      depth[static_cast<std::size_t>(i)] =
          depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
      deepest = std::max(deepest, depth[static_cast<std::size_t>(i)]);
    }
    if (deepest <= limit) {
      for (int i = 0; i < used; ++i) {
        lengths[static_cast<std::size_t>(leaves[static_cast<std::size_t>(i)])] =
            static_cast<std::uint8_t>(depth[static_cast<std::size_t>(i)]);
      }
      return lengths;
    }
    for (std::uint32_t& count : counts) {
      if (count != 0) count = std::max<std::uint32_t>(1, count / 2);
    }
  }
}

// The canonical codes of the lengths, bit-reversed: deflate sends a code from its first bit on,
// and the bits go out from the lowest.
template <std::size_t N>
std::array<std::uint16_t, N> canonical_codes(const std::array<std::uint8_t, N>& lengths) {
  std::array<int, 16> per_length{};
  for (const std::uint8_t length : lengths) ++per_length[length];
  per_length[0] = 0;
  std::array<int, 16> next{};
  for (std::size_t bits = 1, code = 0; bits < next.size(); ++bits) {
    code = (code + static_cast<std::size_t>(per_length[bits - 1])) << 1U;
    next[bits] = static_cast<int>(code);
  }
  std::array<std::uint16_t, N> codes{};
  for (std::size_t s = 0; s < N; ++s) {
    const int length = lengths[s];
    if (length == 0) continue;
    const auto code = static_cast<unsigned>(next[static_cast<std::size_t>(length)]++);
    unsigned reversed = 0;
    for (int b = 0; b < length; ++b)
      reversed |= ((code >> static_cast<unsigned>(b)) & 1U)
                  << static_cast<unsigned>(length - 1 - b);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

// Bits into bytes from the lowest bit up, into room made beforehand.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* at) : at_(at) {}
  void put(unsigned value, int bits) {
    buffer_ |= static_cast<std::uint64_t>(value) << static_cast<unsigned>(count_);
    count_ += bits;
    if (count_ >= 32) {
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at_, &buffer_, 4);
        at_ += 4;
        buffer_ >>= 32U;
      } else {
        for (int i = 0; i < 4; ++i) {
          *at_++ = static_cast<std::uint8_t>(buffer_);
          buffer_ >>= 8U;
        }
      }
      count_ -= 32;
    }
  }
  // Writes out the whole bytes of the bits held, leaving fewer than eight, for put_pair.
  void settle() {
    while (count_ >= 8) {
      *at_++ = static_cast<std::uint8_t>(buffer_);
      buffer_ >>= 8U;
      count_ -= 8;
    }
  }
  // Two codes of 28 bits at most each, after settle() or put_pair(): the bits held and theirs
  // fit the buffer, and all eight of its bytes are stored at once (the room made beforehand
  // takes them), the place then moved on by the whole bytes among them.
  void put_pair(std::uint32_t first, int first_bits, std::uint32_t second, int second_bits) {
    buffer_ |= static_cast<std::uint64_t>(first) << static_cast<unsigned>(count_);
    count_ += first_bits;
    buffer_ |= static_cast<std::uint64_t>(second) << static_cast<unsigned>(count_);
    count_ += second_bits;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at_, &buffer_, 8);
    } else {
      for (unsigned i = 0; i < 8; ++i) at_[i] = static_cast<std::uint8_t>(buffer_ >> (8U * i));
    }
    // The count is never negative: a shift rather than a signed division.
    const auto held = static_cast<unsigned>(count_);
    at_ += held >> 3U;
    buffer_ >>= held & ~7U;
    count_ = static_cast<int>(held & 7U);
  }
  // Writes out the last bits, padded to a whole byte; the end of what was written.
  std::uint8_t* finish() {
    while (count_ > 0) {
      *at_++ = static_cast<std::uint8_t>(buffer_);
      buffer_ >>= 8U;
      count_ -= 8;
    }
    count_ = 0;
    return at_;
  }

 private:
  std::uint8_t* at_;
  std::uint64_t buffer_ = 0;
  int count_ = 0;
};

// Gives an alphabet two used symbols at least: a code of one symbol is not one every inflater
// takes. The code of the symbol added is never sent.
template <std::size_t N>
void at_least_two(std::array<std::uint32_t, N>& counts) {
  for (std::size_t s = 0; s < N && std::count_if(counts.begin(), counts.end(),
                                                 [](std::uint32_t c) { return c != 0; }) < 2;
       ++s) {
    if (counts[s] == 0) counts[s] = 1;
  }
}

}  // namespace

std::uint32_t adler32_of(std::span<const std::uint8_t> data) {
  constexpr std::uint32_t kBase = 65521;
  // The longest run whose sums cannot pass 32 bits before they are reduced, whole 16-byte
  // pieces of it.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  const std::uint8_t* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    std::size_t run = std::min(left, kRun);
    left -= run;
#if defined(__SSE2__)
    // Sixteen bytes at a time: piece k adds 16 * (a + the bytes before it) to b, and the
    // bytes weighted 16 down to 1.
    const std::size_t pieces = run / 16;
    if (pieces > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i first_weights = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
      const __m128i last_weights = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
      __m128i sums = zero;         // the bytes so far
      __m128i sums_before = zero;  // the sum over the pieces of the bytes before each
      __m128i weighted = zero;
      for (std::size_t k = 0; k < pieces; ++k, at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        sums_before = _mm_add_epi32(sums_before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
        weighted =
            _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), first_weights));
        weighted =
            _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), last_weights));
      }
      const auto total = [](__m128i v) {
        std::array<std::uint32_t, 4> lanes{};
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), v);
        return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
      };
      const std::uint64_t b_sum = std::uint64_t{b} + 16 * std::uint64_t{a} * pieces +
                                  16 * total(sums_before) + total(weighted);
      a = static_cast<std::uint32_t>((a + total(sums)) % kBase);
      b = static_cast<std::uint32_t>(b_sum % kBase);
      run -= pieces * 16;
    }
#endif
    for (; run > 0; --run) {
      a += *at++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return (b << 16U) | a;
}

void PictureDeflater::compress(std::span<const std::uint8_t> data, std::size_t row,
                               std::vector<std::uint8_t>& out) {
  const std::uint8_t* bytes = data.data();
  const std::size_t size = data.size();
  if (row > kWindow) row = 0;
  const int row_code = row != 0 ? distance_code(row) : 0;

  std::array<std::uint32_t, kLiteralCodes> literal_counts{};
  std::array<std::uint32_t, kDistanceCodes> distance_counts{};
  // The tokens go in at a pointer, into room made as they come: a picture has a token for every
  // dozen bytes or so, and room for one a byte would be more memory to fault in than a
  // screenshot's whole run. The vector only grows, kept from one picture to the next.
  Token* token_end = tokens_.data();
  Token* room_end = token_end + tokens_.size();
  const auto make_room = [&](std::size_t count) {
    if (static_cast<std::size_t>(room_end - token_end) >= count) return;
    const auto used = static_cast<std::size_t>(token_end - tokens_.data());
    tokens_.resize(std::max(2 * tokens_.size(), used + count + 4096));
    token_end = tokens_.data() + used;
    room_end = tokens_.data() + tokens_.size();
  };
  const auto literal = [&](std::size_t at) {
    *token_end++ = {bytes[at], 0};
    ++literal_counts[bytes[at]];
  };
  // The longer of the matches one byte back and a row back, taken where it is kMinMatch bytes
  // long at least: the row's only when it is the longer.
  const auto token_at = [&](std::size_t i) {
    const std::size_t limit = std::min(kMaxMatch, size - i);
    std::size_t best = 0;
    std::size_t distance = 0;
    if (i >= 1 && limit >= kMinMatch) {
      best = match_length(bytes + i, bytes + i - 1, limit);
      distance = 1;
    }
    if (row != 0 && i >= row && best < limit && limit >= kMinMatch) {
      const std::size_t above = match_length(bytes + i, bytes + i - row, limit);
      if (above > best) {
        best = above;
        distance = row;
      }
    }
    if (best < kMinMatch) {
      literal(i);
      return std::size_t{1};
    }
    *token_end++ = {static_cast<std::uint16_t>(256 + best),
                    static_cast<std::uint16_t>(distance == 1 ? 1 : 2)};
    ++literal_counts[257 + static_cast<std::size_t>(kLengthCodeOf[best])];
    ++distance_counts[distance == 1 ? 0 : static_cast<std::size_t>(row_code)];
    return best;
  };
  std::size_t place = 0;
#if defined(__SSE2__)
  // Where no match starts, the bytes are literals, found 64 places at a time rather than by
  // trying both matches at each: most tokens of a picture are the literals of its lines and
  // text. The tokens are those the place-by-place loop below makes.
  const std::size_t reach = std::max<std::size_t>(row, 1);
  constexpr std::size_t kAhead = 64 + kMinMatch - 1;  // the bytes match_starts reads
  const std::size_t fast_end = size > kAhead ? size - kAhead : 0;
#endif
  while (place < size) {
    make_room(64 + 1);  // the literals of a stretch and the match after them
#if defined(__SSE2__)
    if (place >= reach && place < fast_end) {
      std::uint64_t starts = match_starts(bytes + place, 1);
      if (row != 0) starts |= match_starts(bytes + place, row);
      const int literals = starts == 0 ? 64 : std::countr_zero(starts);
      for (int k = 0; k < literals; ++k) literal(place + static_cast<std::size_t>(k));
      place += static_cast<std::size_t>(literals);
      if (literals == 64) continue;
    }
#endif
    place += token_at(place);
  }
  literal_counts[kEndOfBlock] = 1;
  at_least_two(literal_counts);
  at_least_two(distance_counts);

  const auto literal_lengths = code_lengths(literal_counts, 15);
  const auto distance_lengths = code_lengths(distance_counts, 15);
  const auto literal_codes = canonical_codes(literal_lengths);
  const auto distance_codes = canonical_codes(distance_lengths);

  // The two codes' lengths as one sequence, in runs: 16 repeats the length before 3 to 6 times,
  // 17 and 18 give 3 to 10 and 11 to 138 zeros.
  int literals_sent = kLiteralCodes;
  while (literals_sent > 257 && literal_lengths[static_cast<std::size_t>(literals_sent) - 1] == 0)
    --literals_sent;
  int distances_sent = kDistanceCodes;
  while (distances_sent > 1 && distance_lengths[static_cast<std::size_t>(distances_sent) - 1] == 0)
    --distances_sent;
  std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> sequence{};
  std::copy_n(literal_lengths.begin(), literals_sent, sequence.begin());
  std::copy_n(distance_lengths.begin(), distances_sent, sequence.begin() + literals_sent);
  const std::size_t total =
      static_cast<std::size_t>(literals_sent) + static_cast<std::size_t>(distances_sent);
  struct RunSymbol {
    std::uint8_t symbol;
    std::uint8_t extra;
  };
  std::vector<RunSymbol> runs;
  runs.reserve(total);
  std::array<std::uint32_t, kLengthCodes> length_counts{};
  const auto emit = [&](int symbol, int extra) {
    runs.push_back({static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(extra)});
    ++length_counts[static_cast<std::size_t>(symbol)];
  };
  for (std::size_t i = 0; i < total;) {
    const std::uint8_t value = sequence[i];
    std::size_t run = 1;
    while (i + run < total && sequence[i + run] == value) ++run;
    i += run;
    if (value == 0) {
      for (; run >= 11; run -= std::min<std::size_t>(run, 138))
        emit(18, static_cast<int>(std::min<std::size_t>(run, 138) - 11));
      if (run >= 3) {
        emit(17, static_cast<int>(run - 3));
        run = 0;
      }
    } else {
      emit(value, 0);
      --run;
      for (; run >= 3; run -= std::min<std::size_t>(run, 6))
        emit(16, static_cast<int>(std::min<std::size_t>(run, 6) - 3));
    }
    for (; run > 0; --run) emit(value, 0);
  }
  at_least_two(length_counts);
  const auto length_lengths = code_lengths(length_counts, 7);
  const auto length_codes = canonical_codes(length_lengths);
  int lengths_sent = kLengthCodes;
  while (lengths_sent > 4 &&
         length_lengths[kLengthOrder[static_cast<std::size_t>(lengths_sent) - 1]] == 0)
    --lengths_sent;

  // Room for the codes of the tokens, worked out from their counts, and for the header's code
  // lengths (a few hundred bytes at most); the writer puts four bytes at a time.
  std::size_t data_bits = 0;
  for (std::size_t s = 0; s < literal_counts.size(); ++s) {
    data_bits += std::size_t{literal_counts[s]} * literal_lengths[s];
    if (s > kEndOfBlock) data_bits += std::size_t{literal_counts[s]} * kLengthExtra[s - 257];
  }
  for (std::size_t d = 0; d < distance_counts.size(); ++d)
    data_bits += std::size_t{distance_counts[d]} * (distance_lengths[d] + kDistanceExtra[d]);
  const std::size_t start = out.size();
  out.resize(start + 2 + data_bits / 8 + 1024 + 4);
  std::uint8_t* at = out.data() + start;
  *at++ = 0x78;  // deflate, a window of 32 KiB
  *at++ = 0x01;  // the check bits of 0x78, the fastest level
  BitWriter bits(at);
  bits.put(1, 1);  // the last block
  bits.put(2, 2);  // its codes sent with it
  bits.put(static_cast<unsigned>(literals_sent - 257), 5);
  bits.put(static_cast<unsigned>(distances_sent - 1), 5);
  bits.put(static_cast<unsigned>(lengths_sent - 4), 4);
  for (int i = 0; i < lengths_sent; ++i)
    bits.put(length_lengths[kLengthOrder[static_cast<std::size_t>(i)]], 3);
  for (const RunSymbol& r : runs) {
    bits.put(length_codes[r.symbol], length_lengths[r.symbol]);
    if (r.symbol == 16) bits.put(r.extra, 2);
    if (r.symbol == 17) bits.put(r.extra, 3);
    if (r.symbol == 18) bits.put(r.extra, 7);
  }
  // Each symbol's code with its extra bits after it, sent at once: a literal's code; a match's
  // length code and extra bits, then its distance's.
  struct Code {
    std::uint32_t bits;
    int length;
  };
  std::array<Code, 256 + kMaxMatch + 1> codes{};  // the literals, then the match lengths
  for (std::size_t b = 0; b < 256; ++b) codes[b] = {literal_codes[b], literal_lengths[b]};
  for (std::size_t length = kMinMatch; length <= kMaxMatch; ++length) {
    const std::size_t code = kLengthCodeOf[length];
    const int code_length = literal_lengths[257 + code];
    codes[256 + length] = {
        literal_codes[257 + code] | (static_cast<std::uint32_t>(length - kLengthBase[code])
                                     << static_cast<unsigned>(code_length)),
        code_length + kLengthExtra[code]};
  }
  const Code one_back{distance_codes[0], distance_lengths[0]};
  const auto d = static_cast<std::size_t>(row_code);
  const Code row_back{distance_codes[d] | (static_cast<std::uint32_t>(row - kDistanceBase[d])
                                           << static_cast<unsigned>(distance_lengths[d])),
                      distance_lengths[d] + kDistanceExtra[d]};
  // A literal sends no distance: its "distance" is no bits at all, so that every token is sent
  // alike, without a branch on its kind.
  const std::array<Code, 3> backs{Code{0, 0}, one_back, row_back};
  bits.settle();
  for (const Token* t = tokens_.data(); t != token_end; ++t) {
    const Code& symbol = codes[t->symbol];
    const Code& back = backs[t->back];
    bits.put_pair(symbol.bits, symbol.length, back.bits, back.length);
  }
  bits.put(literal_codes[kEndOfBlock], literal_lengths[kEndOfBlock]);
  at = bits.finish();
  const std::uint32_t check = adler32_of(data);
  for (int shift = 24; shift >= 0; shift -= 8)
    *at++ = static_cast<std::uint8_t>(check >> static_cast<unsigned>(shift));
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace console

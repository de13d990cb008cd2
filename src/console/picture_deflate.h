// Deflate in the zlib wrapper, made for the screen's pictures: their rows are runs of a colour,
// and most of a row is the row above it. Each place is matched only against the byte before it
// and the byte a row above, the longer match taken, so that the work per byte is a word compare
// or two rather than a hash search; the Huffman codes are made for each picture. Any inflater
// reads the stream back to the very bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace console {

// Holds its work space from one picture to the next: a worker that writes many pictures keeps
// one, and reuses its memory instead of asking for it again each time.
class PictureDeflater {
 public:
  // Appends `data` as a zlib stream to `out`. `row` is the length of the picture's rows (matches
  // reach one row back); 0 for data without rows.
  void compress(std::span<const std::uint8_t> data, std::size_t row,
                std::vector<std::uint8_t>& out);

 private:
  struct Token {
    std::uint16_t symbol;  // the literal byte, or 256 and the length of the match
    std::uint16_t back;    // 0 for a literal, 1 a match a byte back, 2 a row back
  };
  std::vector<Token> tokens_;
};

// The Adler-32 check of the zlib wrapper.
std::uint32_t adler32_of(std::span<const std::uint8_t> data);

}  // namespace console

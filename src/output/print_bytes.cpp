#include "output/print_bytes.h"

#include <algorithm>

namespace output {

std::uint8_t print_byte(const InkScreen& ink, int x, int y, int dx, int dy, int count) {
  unsigned byte = 0;
  const int pixels = std::min(count, 8);
  for (int i = 0; i < pixels; ++i) {
    if (ink_test(ink.screen.pixel(x + i * dx, y + i * dy), ink.background_colour) != 0) {
      byte |= 0x80U >> i;
    }
  }
  return static_cast<std::uint8_t>(byte);
}

Groups groups_of(int n, int g) {
  const int whole = n / g * g;
  return {whole, n - whole};
}

std::array<std::uint8_t, 2> column_count_bytes(int columns) {
  return {static_cast<std::uint8_t>(columns % 256), static_cast<std::uint8_t>(columns / 256)};
}

}  // namespace output

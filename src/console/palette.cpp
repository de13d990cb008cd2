#include "console/palette.h"

namespace console {

const Palette& read_palette() {
  // The colour table the display holds after a mode switch: the sixteen standard levels.
  // clang-format off
  static constexpr Palette kStandard{{
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
      {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
  }};
  // clang-format on
  return kStandard;
}

std::uint8_t level_to_byte(std::uint8_t level) {
  // Levels are six bits; anything above is taken as full intensity rather than wrapping.
  if (level >= 63) return 255;
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

}  // namespace console

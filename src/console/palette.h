// The standard 16-colour palette, levels 0..63 per component, as the display's colour table reads
// back.
#pragma once

#include <array>
#include <cstdint>

namespace console {

struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

using Palette = std::array<PaletteEntry, 16>;

// Reads the colour table back: red, green and blue levels 0..63 of colours 0 to 15.
const Palette& read_palette();

// A level 0..63 scaled to 0..255 (v * 255 / 63, rounded).
std::uint8_t level_to_byte(std::uint8_t level);

}  // namespace console

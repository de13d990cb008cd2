// The 8 x 8 font of the text overlay, for the printable ASCII characters 32..126. Each glyph is
// eight rows, top first; bit 7 of a row is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace console {

using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a character; characters outside 32..126 give the blank glyph.
const Glyph& glyph_of(char c);

}  // namespace console

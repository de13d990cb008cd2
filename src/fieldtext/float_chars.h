// A 32-bit float in the fewest characters that read back to it, exactly as std::to_chars writes
// it without a format (the shorter of fixed and scientific notation, fixed on a tie: "0.1",
// "-3.25", "1e+10", "1.5e-07"), only faster for the values decks hold: the common range is worked
// out in integer arithmetic, anything else is left to std::to_chars.
#pragma once

#include <cstddef>

namespace fieldtext {

// Room enough for any float's text.
inline constexpr std::size_t kFloatCharsRoom = 32;

// Writes the text at `out`, which has kFloatCharsRoom characters of room, and returns its end.
char* float_chars(char* out, float value);

}  // namespace fieldtext

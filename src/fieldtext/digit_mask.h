// The digit mask: a text of digits read as a set of bits, the last character being bit 0. Each
// character adds its digit value (0 for anything that is not a digit, blanks and signs included)
// times 2 to the power of its place from the right, so "110" is 6 and "12" is 4. A text of any
// length is safe: the result holds at the largest 32-bit value instead of overflowing.
#pragma once

#include <cstdint>
#include <string_view>

namespace fieldtext {

std::int32_t digit_mask(std::string_view text);

}  // namespace fieldtext

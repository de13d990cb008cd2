// UTF-8 as the programs take it from file names, deck text and the system: a sequence is valid
// only in its shortest form, never a surrogate, never past U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// The length of the UTF-8 sequence that starts at `at` (1 for an ASCII byte), or 0 when the
// bytes there are not one: a stray continuation byte, a lead byte no sequence has, a sequence
// cut short, an overlong form, a surrogate, a value past U+10FFFF.
std::size_t utf8_length(std::string_view text, std::size_t at);

}  // namespace console

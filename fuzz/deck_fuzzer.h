// One run of the program over arbitrary bytes taken as a deck: what the deck fuzzer feeds, and
// what its regression runner replays. The first byte chooses how the run is made; the rest is the
// deck, held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Bits of the first byte.
inline constexpr std::uint8_t kRelaxedBit = 1;  // the cards are read as --relaxed reads them
inline constexpr std::uint8_t kMirrorBit = 2;   // the program that mirrors in X
inline constexpr std::uint8_t kEgaBit = 4;      // only the 640 x 350 mode is offered
inline constexpr std::uint8_t kNec2Bit = 8;     // the cards are read as --nec2 reads them

// The deck read structure after structure, as HOME moves through it, with the first picture of
// each drawn headless; then listed as --segments lists it.
void run_deck(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz

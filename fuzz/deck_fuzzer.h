// One run of the program over arbitrary bytes taken as a deck: what the deck fuzzer feeds, and
// what its regression runner replays. The first byte chooses how the run is made; with the keys
// bit, a key script and the printer's settings follow it; the rest is the deck, held in memory.
// Picture files, print jobs and screenshots go into a temporary folder of the run's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Bits of the first byte.
inline constexpr std::uint8_t kRelaxedBit = 1;  // the cards are read as --relaxed reads them
inline constexpr std::uint8_t kMirrorBit = 2;   // the program that mirrors in X
inline constexpr std::uint8_t kEgaBit = 4;      // only the 640 x 350 mode is offered
// The next byte counts the key bytes (at most kMostKeys are taken), the byte after it chooses DPI
// and TYPE (its low four bits) and the NEC-2 reading (kNec2PrintBit), then come the key bytes:
// each one key of kKeyCount (a named key or a printable character). Without key bytes every
// structure is visited with HOME.
inline constexpr std::uint8_t kKeysBit = 8;
inline constexpr std::uint8_t kPrinterShift = 4;     // bits 16 and 32: PRINTER none, LASERJET,
                                                     // EPSONLQ or 8PIN
inline constexpr std::uint8_t kWiresBit = 64;        // the --wires listing instead of the screen
inline constexpr std::uint8_t kScreenshotBit = 128;  // the last screen saved as a PNG file

inline constexpr std::size_t kMostKeys = 24;
// In the byte after the key count: the cards are read as --nec2 reads them, and a listing is
// the --segments listing.
inline constexpr std::uint8_t kNec2PrintBit = 16;
// In the same byte: a listing is the --segments listing, whatever the reading.
inline constexpr std::uint8_t kSegmentsPrintBit = 32;

// How a key byte names its key: its value modulo kKeyCount picks one of the named keys (ESC,
// ENTER, SPACE, TAB, BKSP, UP, DOWN, LEFT, RIGHT, PGUP, PGDN, HOME, END, INS, DEL, F1..F10, in this
// order), or after them a printable character from ' ' to '~'.
inline constexpr int kKeyCount = 25 + ('~' - ' ' + 1);

// The deck read structure after structure, with the first picture of each drawn headless and
// the keys acted on, or listed as --wires (or --segments) lists it.
void run_deck(const std::uint8_t* data, std::size_t size);

// One input the fuzzer starts from: the ending of its file name and its bytes.
struct Seed {
  std::string name;
  std::string bytes;
};

// The inputs made of one deck: the deck as it is under a few first bytes (plain, relaxed,
// mirrored on the 640 x 350 display, listed, listed relaxed); with a key script that presses
// every picture, print and entry key, once for each printer (the LaserJet's with a screenshot,
// the 8-pin's with TYPE set); and read as NEC-2 engines read it, drawn, listed as the wire table
// and listed segment by segment.
std::vector<Seed> seeds_of(std::string_view deck);

}  // namespace fuzz

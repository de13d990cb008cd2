// The free-format normalisers: each rebuilds a geometry card line into its fixed card, taking the
// fields one by one with the field splitter and right-aligning each in its fixed width behind the
// card name (I1 3 columns, I2 5, every real field 10). Text after the last field is dropped.
// The fixed card is written into a caller-owned string, so that normalising allocates nothing once
// that string has grown. A field wider than its columns is not written: the normaliser returns
// its over-length message ("XW1 parameter on GW card longer than 10 characters.").
#pragma once

#include <string>
#include <string_view>

namespace deck {

// Every normaliser takes the whole card line (its first two characters being the card name) and
// returns the empty text, or the message of the first field in card order that does not fit.
using Normaliser = std::string (*)(std::string_view card_line, std::string& fixed_card);

// GW: ITG, NS, XW1, YW1, ZW1, XW2, YW2, ZW2, RAD; 80 characters.
std::string normalise_gw(std::string_view card_line, std::string& fixed_card);
// GA: ITG, NS, RADA, ANG1, ANG2, RAD; 50 characters.
std::string normalise_ga(std::string_view card_line, std::string& fixed_card);
// GH: ITG, NS, S, HL, A1, B1, A2, B2, RAD; 80 characters.
std::string normalise_gh(std::string_view card_line, std::string& fixed_card);
// GM: ITGI, NRPT, ROX, ROY, ROZ, XS, YS, ZS, F7, and F8, F9, F10 only when text remains after
// F7: 80 characters, or 110 with F8 to F10 (an absent one ten blanks).
std::string normalise_gm(std::string_view card_line, std::string& fixed_card);
// GX and GR: I1, I2 behind the card line's own name; 10 characters. Real fields are dropped.
std::string normalise_two_integers(std::string_view card_line, std::string& fixed_card);

}  // namespace deck

// The free-format normalisers: each rebuilds a geometry card line into its fixed card, taking the
// fields one by one with the field splitter and right-aligning each in its fixed width behind the
// card name (I1 3 columns, I2 5, every real field 10). Text after the last field is dropped.
// The fixed card is written into a caller-owned string, so that normalising allocates nothing once
// that string has grown. A field wider than its columns is not written: the normaliser returns
// its over-length message ("XW1 parameter on GW card longer than 10 characters."), unless it
// is asked to shorten wide numeric fields and the field's shortest text fits.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace deck {

enum class FieldKind { kInteger, kReal, kText };

struct FieldLayout {
  std::string_view name;
  std::size_t width;
  FieldKind kind;
};

// What a normaliser does with a field wider than its columns.
enum class WideFields {
  kStop,  // return the field's over-length message
  // First rewrite a field that is a number and nothing else in the shortest text of the value
  // its handler stores (the same 32-bit float, the same rounded 16-bit integer; see
  // number_text.h); return the message only when that text does not fit either, when the field
  // is something else, or when its value is no float or 16-bit integer at all. The text fields,
  // GX's I2 and GR's I1, are never rewritten.
  kShorten
};

// Every normaliser takes the whole card line (its first two characters being the card name) and
// returns the empty text, or the message of the first field in card order that does not fit.
using Normaliser = std::string (*)(std::string_view card_line, std::string& fixed_card,
                                   WideFields wide_fields);

// GW: ITG, NS, XW1, YW1, ZW1, XW2, YW2, ZW2, RAD; 80 characters.
std::string normalise_gw(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields = WideFields::kStop);
// GA: ITG, NS, RADA, ANG1, ANG2, RAD; 50 characters.
std::string normalise_ga(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields = WideFields::kStop);
// GH: ITG, NS, S, HL, A1, B1, A2, B2, RAD; 80 characters.
std::string normalise_gh(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields = WideFields::kStop);
// GM: ITGI, NRPT, ROX, ROY, ROZ, XS, YS, ZS, F7, and F8, F9, F10 only when text remains after
// F7: 80 characters, or 110 with F8 to F10 (an absent one ten blanks).
std::string normalise_gm(std::string_view card_line, std::string& fixed_card,
                         WideFields wide_fields = WideFields::kStop);
// GX and GR: I1, I2 behind the card line's own name; 10 characters. Real fields are dropped.
// GX's I2 (mirror digits) and GR's I1 (copied into GR's GM card as it stands) are texts.
std::string normalise_two_integers(std::string_view card_line, std::string& fixed_card,
                                   WideFields wide_fields = WideFields::kStop);

// The fields `normaliser` wrote into `fixed_card`, in card order: they stand right-aligned in
// their widths one after the other from column 3. GM's F8 to F10 are there only on a card longer
// than 80 characters. Nothing for a function that is none of the normalisers above.
std::span<const FieldLayout> fixed_card_fields(Normaliser normaliser, std::string_view fixed_card);

}  // namespace deck

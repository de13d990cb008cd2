// The free-format normalisers: each rebuilds a geometry card line into its fixed card, taking the
// fields one by one with the field splitter and right-aligning each in its columns of the card's
// layout (card_layouts.h) behind the card name. Text after the last field is dropped.
// The fixed card is written into a caller-owned string, so that normalising allocates nothing once
// that string has grown. A field wider than its columns is not written: the normaliser refuses the
// card with its over-length message ("XW1 parameter on GW card longer than 10 characters."),
// unless it is asked to shorten wide numeric fields and the field's shortest text fits.
#pragma once

#include <string>
#include <string_view>

#include "geometry/refusal.h"

namespace deck {

// What a normaliser does with a field wider than its columns.
enum class WideFields {
  kStop,  // refuse the card with the field's over-length message
  // First rewrite a field that is a number and nothing else in the shortest text of the value
  // its handler stores (the same 32-bit float, the same rounded 16-bit integer; see
  // number_text.h); refuse only when that text does not fit either, when the field is
  // something else, or when its value is no float or 16-bit integer at all. The text fields,
  // GX's I2 and GR's I1, are never rewritten.
  kShorten
};

// Every normaliser takes the whole card line (its first two characters being the card name) and
// gives nothing, or the over-length refusal of the first field in card order that does not fit.
using Normaliser = geometry::Refused (*)(std::string_view card_line, std::string& fixed_card,
                                         WideFields wide_fields);

geometry::Refused normalise_gw(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);
geometry::Refused normalise_ga(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);
geometry::Refused normalise_gh(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);
geometry::Refused normalise_gm(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);
geometry::Refused normalise_gx(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);
geometry::Refused normalise_gr(std::string_view card_line, std::string& fixed_card,
                               WideFields wide_fields = WideFields::kStop);

}  // namespace deck

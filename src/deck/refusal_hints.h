// Why a deck that the system's reading refuses as holding no wire holds none, where its lines
// tell: the cards taken as comments for want of a CE card, card names in lower case, a card
// moved off its first column. Only the reason: the refusal's own message stays as it is.
#pragma once

#include <optional>
#include <string>

#include "console/text_file.h"

namespace deck {

// The reason, in parentheses, for the line after "No GW, GA, or GH cards!"; nothing where the
// deck's lines show none. Reads the deck from its first line, at most a bounded number of lines.
// Lower-case names are a reason only where the reading takes names in capitals alone, as the
// NEC-2 reading does not.
std::optional<std::string> why_no_wires(console::TextFile& deck, bool names_in_any_case);

}  // namespace deck

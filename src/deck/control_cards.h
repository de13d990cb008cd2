// The program-control cards that say where a structure is fed, loaded and joined by lines: EX,
// LD and TL, read from the lines the deck reader passes over between the end of a structure's
// geometry and its NX or EN card. Only their integer fields are read, in free format as the
// geometry cards are (blanks, commas and semicolons separate fields; under relaxed reading tabs
// too); a field that is not a number reads 0, and a card with an integer that does not fit 32
// bits is passed over. Nothing here refuses a card or changes what the reader reads next.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "deck/ground_cards.h"
#include "deck/read_settings.h"

namespace deck {

// EX I1..I3: the kind of excitation and, for a voltage source (kinds 0 and 5), its segment.
struct ExcitationCard {
  int line = 0;
  std::int32_t type = 0;
  std::int32_t tag = 0;
  std::int32_t segment = 0;
};

// LD I1..I4: the kind of load (-1 clears the loads before it), the tag, and the first and last
// segment loaded (last 0: as the first; first 0: every segment of the tag, or of the structure
// when the tag is 0).
struct LoadCard {
  int line = 0;
  std::int32_t type = 0;
  std::int32_t tag = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// TL I1..I4: the segments at the line's two ends.
struct TransmissionLineCard {
  int line = 0;
  std::int32_t tag1 = 0;
  std::int32_t segment1 = 0;
  std::int32_t tag2 = 0;
  std::int32_t segment2 = 0;
};

using ControlCard = std::variant<ExcitationCard, LoadCard, TransmissionLineCard>;

// The control cards of one structure, in deck order.
struct ControlCards {
  std::vector<ControlCard> cards;
  GroundCards ground;  // GN and GD, read from the same lines
};

// The card name of a control card ("EX", "LD", "TL").
std::string_view card_name_of(const ControlCard& card);

// Takes one line of the structure's program-control part, with its line number; a line of any
// other card is passed over.
void scan_control_line(std::string_view line, int line_number, const ReadSettings& settings,
                       ControlCards& cards);

}  // namespace deck

// The ground a structure's program-control cards describe beside GE's flag: the GN card (its
// kind, and a radial wire screen of NRADL radials of a length) and the GD card (a second medium
// whose edge, the cliff, runs parallel to Y at a distance out along X). Read from the same lines
// as the control cards, in free format (the name, four integers I1 to I4, then the real fields
// F1 on); a field that is not a number reads 0, and a card whose numbers do not fit is passed
// over. The last card of each kind holds; a GN of kind -1 takes the ground away again.
#pragma once

#include <string_view>

#include "deck/read_settings.h"

namespace deck {

struct GroundCards {
  bool gn = false;              // a GN card asks for a ground
  int gn_line = 0;              // its line, from 1
  int radials = 0;              // NRADL (I2): the radials of a wire screen; 0 for none
  double radial_length = 0.0;   // F3 with radials: how far each reaches from the origin
  bool cliff = false;           // a GD card: a second medium beyond the cliff
  double cliff_distance = 0.0;  // its F3, CLT: where the cliff stands out along X
};

// Takes one line of the structure's program-control part; a line of any other card is passed
// over.
void scan_ground_line(std::string_view line, int line_number, const ReadSettings& settings,
                      GroundCards& ground);

}  // namespace deck

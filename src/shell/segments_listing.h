// The segment listing: every segment of each structure, numbered as NEC-2 engines number them, as
// tab-separated text, then its surface patches. Read as NEC-2 engines read the deck, the segments
// are the engine's (a tapered wire's segments tapered, ends joined and put on the ground as at
// GE) in 64 bits; read by the system's own rules, they are each wire's SEGS equal pieces in 32
// bits, and there are no patches. Every number is the shortest text that reads back to its value
// in those bits.
#pragma once

#include <ostream>
#include <string>

#include "shell/exit_status.h"
#include "shell/program_state.h"

namespace shell {

// "# structure N", the header "SEG TAG X Y Z LEN ALPHA BETA RAD" and a row per segment, then
// the header "PATCH X Y Z ALPHA BETA AREA" and a row per patch.
void write_segment_listing(std::ostream& out, const ProgramState& state);

// The segment listing of every structure of the open deck, as list_each_structure reads them.
ExitStatus list_segments(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err);

}  // namespace shell

// The check listing: the findings of each structure of the deck, in deck order, as tab-separated
// text, and the exit status they give.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check/finding.h"
#include "shell/exit_status.h"
#include "shell/program_state.h"

namespace shell {

// Writes "# structure N", the header and one row per finding.
void write_check_listing(std::ostream& out, int structure_number,
                         const std::vector<check::Finding>& findings);

// Checks every structure of the open deck up to the one that ends it, reading with the card
// notes. kFindings when a row is an error, kOk when none is; a deck error ends the listing with
// its message on `err` (the rows already written stand) and its own status.
ExitStatus list_findings(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err);

}  // namespace shell

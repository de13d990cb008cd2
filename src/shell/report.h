// How the shell reports what ended a run: deck errors with the deck name, line and card, and
// platform failures as one line naming the operation, the file and the system's reason.
#pragma once

#include <ostream>
#include <string>

#include "deck/deck_error.h"
#include "shell/exit_status.h"

namespace shell {

inline constexpr const char* kNoWiresMessage = "No GW, GA, or GH cards!";

// Writes the error and gives the exit status it ends the program with.
ExitStatus report_deck_error(std::ostream& err, const std::string& program,
                             const std::string& deck_name, const deck::DeckError& error);

// "tolvane: cannot <operation> <path>: <reason>"
void report_platform_failure(std::ostream& err, const std::string& program,
                             const std::string& operation, const std::string& path,
                             const std::string& reason);

}  // namespace shell

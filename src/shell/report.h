// How the shell reports what ended a run: refused cards with the deck name, line and card, and
// platform failures as one line naming the operation, the file and the system's reason.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "console/platform_failure.h"
#include "deck/read_settings.h"
#include "geometry/refusal.h"
#include "shell/exit_status.h"
#include "shell/structure_cycle.h"

namespace shell {

inline constexpr const char* kNoWiresMessage = "No GW, GA, or GH cards!";
// Follows an over-length stop when the deck was read without --relaxed.
inline constexpr const char* kRelaxedHint =
    "The option --relaxed reads fields wider than their columns; --nec2 reads the deck as NEC-2 "
    "engines do.";

// Text from a deck, a name or the command line as a message quotes it: each control character
// (C0, DEL and the C1 controls U+0080..U+009F) and each byte that is not part of valid UTF-8
// written as \xNN, so that an escape sequence in a field reaches the terminal as text and is not
// obeyed. Valid UTF-8 text stays as it is.
std::string printable(std::string_view text);

// Writes the refusal and gives the exit status it ends the program with. A field too wide for
// its columns, met without --relaxed, is followed by the hint of the options that read it; a
// deck without wires by why, where its lines tell.
ExitStatus report_refusal(std::ostream& err, const std::string& deck_name,
                          const geometry::Refusal& refusal, const deck::ReadSettings& settings);

// "tolvane: cannot <operation> <file>: <reason>"; the exit status of a platform failure.
ExitStatus report_platform_failure(std::ostream& err, const std::string& program,
                                   const console::PlatformFailure& failure);

// Either of the two, for what stopped the reading of a structure.
ExitStatus report_read_stop(std::ostream& err, const std::string& program,
                            const std::string& deck_name, const ReadStop& stop,
                            const deck::ReadSettings& settings);

// One line for each card after GE that the reading of the structure passed over and that has
// not been told of before: "tolvane: DECK, line 25, ZO card: not a NEC-2 program card; skipped
// (nec2c stops here)".
void report_skipped_cards(std::ostream& err, const std::string& program, ProgramState& state);

// "tolvane: <why>", then the line that points to --help.
void report_usage_error(std::ostream& err, const std::string& program, const std::string& why);

// Flushes standard output and gives `status`, or kPlatformFailure when any byte written to it
// could not go out: reported as "tolvane: cannot write standard output: <reason>", except for
// a pipe whose reader has gone (`--wires deck | head`), which ends the program quietly, as other
// tools end.
ExitStatus finish_output(std::ostream& out, std::ostream& err, const std::string& program,
                         ExitStatus status = ExitStatus::kOk);

}  // namespace shell

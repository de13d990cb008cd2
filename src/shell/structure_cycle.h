// The structure cycle: read one structure of the open deck into the wire table, note how it ended,
// and move on to the next one (rewinding after the last) when HOME is honoured.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "console/platform_failure.h"
#include "geometry/refusal.h"
#include "shell/program_state.h"

namespace shell {

// The name of the deck's file: the deck name with its leading and trailing blanks removed, as the
// file test tried it. The deck is opened, and named in messages, under it.
std::string deck_file_name(const ProgramState& state);

// Opens the deck under its file name; the failure ("open deck") when it cannot be opened.
std::optional<console::PlatformFailure> open_deck(ProgramState& state);

// Opens the file at exactly `path` as the deck (the batch names files as it finds them, blanks
// and all); the failure when it cannot be opened.
std::optional<console::PlatformFailure> open_deck_file(ProgramState& state,
                                                       const std::string& path);

// Takes bytes held in memory as the deck, in place of the named file (the run then reads them
// exactly as it would read a file of those bytes).
void open_deck_bytes(ProgramState& state, std::string bytes);

// Finishes the scan for symbols that the reading of a deck file makes as it goes (reading what
// the reading has not reached), so that state.symbol_use holds its answer.
void finish_symbol_scan(ProgramState& state);

// One line on `err` when a reading that takes no symbols has opened a deck that defines or uses
// them: where, and which reading reads them (the scan finished first).
void warn_of_symbols(ProgramState& state, const std::string& program, std::ostream& err);

// What stops the run while a structure is read: a refused card (or a structure that holds no
// wire, "No GW, GA, or GH cards!"), or a deck that cannot be read, named by its file name.
using ReadStop = std::variant<geometry::Refusal, console::PlatformFailure>;

// Reads the next structure with the state's read settings. On success the first structure of the
// deck gives the view its first scale, and the next-structure flag is set when an NX card ended
// the structure.
std::optional<ReadStop> read_next_structure(ProgramState& state);

// Reads the first structure of another deck, open in `file`, in place of the deck shown, as HOME
// after the last structure would: the state takes the file, the name and the structure, and
// `file` gets the deck that was shown. When the structure is refused (or cannot be read) the
// state is left exactly as it was, the deck shown still open and its reading position kept.
std::optional<ReadStop> read_other_deck(ProgramState& state, console::TextFile& file,
                                        std::string deck_name);

// Prepares for the next structure after HOME: rewinds the deck when the last one read ended the
// deck. The failure ("rewind deck") when the rewind fails.
std::optional<console::PlatformFailure> prepare_next_structure(ProgramState& state);

}  // namespace shell

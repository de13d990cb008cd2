// Reading the deck shown again once its file has changed (the window's watch, RELOAD): the file
// opened afresh under its name and read from the start up to the structure shown, or to the last
// structure of a deck that now has fewer. A reading that fails (a refused card, a half-written
// file, a deck that has gone) leaves the state exactly as it was, the deck shown still open at
// its place, so that the picture stands.
#pragma once

#include <optional>

#include "shell/program_state.h"
#include "shell/structure_cycle.h"

namespace shell {

std::optional<ReadStop> reload_deck(ProgramState& state);

}  // namespace shell

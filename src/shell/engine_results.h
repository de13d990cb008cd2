// The engine's results for the structure read: its deck written from the structure's cards, the
// engine run on it (waited for, or polled while the window stays live), its output read and
// matched to the structure's segments. Every way this can fail gives one line for standard error.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "deck/engine_output.h"
#include "shell/exit_status.h"
#include "shell/program_state.h"

namespace shell {

struct EngineAnswer {
  std::optional<deck::EngineResults> results;
  // Under the system's reading: the structure as NEC-2 engines read it, whose segments the
  // results are of (it gives the very wires shown).
  std::optional<geometry::Nec2Structure> structure;
  std::string message;  // why there are none, without the program's name; empty when cancelled
  bool cancelled = false;
  bool print_card_left_out = false;
};

// Called while the engine runs with the seconds since it started; false cancels the run.
using EngineWait = std::function<bool(double seconds)>;

// The name the messages give the engine: nec2c, or the program --engine names.
std::string engine_label(const EngineSettings& settings);

EngineAnswer compute_results(const ProgramState& state, const EngineWait& wait = {});

// The R key and --results: runs the engine on the structure shown and colours the picture, or
// turns the colouring off when it is on. In a window the engine's row counts the seconds and
// ESC cancels; a failure is one row on the screen and one line on `err`, and, headless, marks
// the run as failed (exit status 6).
viewer::KeyOutcome toggle_results(ProgramState& state, console::Console& console,
                                  const std::string& program, std::ostream& err, bool live);

// The results' rows after a key: where D and J leave room, and only when there are results or a
// status to show.
void rewrite_results_rows(ProgramState& state, console::Console& console);

// A new structure is shown: the results of the last one go, their rows cleared.
void forget_results(ProgramState& state, console::Console& console);

// --currents: per structure "# structure N", then SEG TAG MAG PHASE REAL IMAG rows as the engine
// printed them, then "# feed" and TAG SEG ZREAL ZIMAG SWR rows. A failure of the engine ends
// the listing with its line on `err` and exit status 6.
ExitStatus list_currents(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err);

}  // namespace shell

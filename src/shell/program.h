// The top of the program: the command line, start-up, the display mode, the structure cycle and the
// exit. Both programs run this; they differ only in the mirror setting.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/window_front_end.h"
#include "shell/exit_status.h"
#include "shell/options.h"
#include "shell/program_state.h"

namespace shell {

struct ProgramInfo {
  std::string name;  // "tolvane" or "velmira"
  Mirror mirror = Mirror::kNone;
};

// Makes the window; nothing, with the reason in `failure`, when it cannot be had at all.
using WindowFactory = std::unique_ptr<console::FrontEnd> (*)(const console::WindowSettings&,
                                                             std::string& failure);

struct ProgramStreams {
  std::istream& in;   // the deck-name prompt's answers
  std::ostream& out;  // the prompt, listings, help
  std::ostream& err;  // messages about errors
};

// The part of the screen a picture file keeps: the picture area alone with `crop` (--crop), else
// the whole screen (nothing).
std::optional<console::PixelRect> saved_part(const console::Screen& screen, bool crop);

// A fresh program state for one run of the options: the mirror setting, the reading, the printer
// device and the framing of first pictures.
std::unique_ptr<ProgramState> make_program_state(const Options& options, const ProgramInfo& info);

// What happens on the graphics screen once the deck name is known: the display mode, the deck
// opened (unless the state holds one already, as open_deck_bytes leaves it), then each structure
// read, set up and shown in the view loop, until ESC or an error; the exit sequence ends it. The
// screen keeps the last picture.
ExitStatus run_display(ProgramState& state, console::Console& console, const ProgramInfo& info,
                       std::ostream& err);

// Runs the program over the arguments after its name and gives the exit status. Without a key
// script the window comes from `window_factory` (none: no window can be opened). A window that
// cannot be had is said on `err`, and the run goes on as on a display without graphics.
int run(const std::vector<std::string>& args, const ProgramInfo& info, WindowFactory window_factory,
        ProgramStreams streams);

}  // namespace shell

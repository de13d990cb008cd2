// The batch (--batch OUTDIR): every structure of the decks named, and of the *.nec and *.NEC files
// of the folders named, drawn headless as the viewer shows it after the key script and saved as
// OUTDIR/<deck>-<n>.png, the whole screen as --screenshot writes it; then the booklet page
// OUTDIR/index.html. A deck the reader refuses is shown on the page with its message, and the
// other decks are still drawn.
#pragma once

#include <ostream>
#include <string>

#include "shell/exit_status.h"
#include "shell/options.h"
#include "shell/program.h"

namespace shell {

// Structure n of a deck is drawn by a run of its own, the one a user sees after pressing HOME
// n - 1 times and then the script's keys, so that each picture is the --screenshot of that run.
// Messages go to `err`; with `progress`, a count of the decks done is rewritten in place there.
// Exit status: 0 when every deck was drawn, 1 when one was refused or could not be read, 3 when
// no graphics mode is offered, 4 when OUTDIR, a picture or the page cannot be written (which
// ends the batch).
// `run` is the command line as the page shows it. When the page is written, the last line on
// `err` names it: "tolvane: booklet written to OUTDIR/index.html (3 decks, 1 refused)".
ExitStatus run_batch(const Options& options, const ProgramInfo& info, std::ostream& err,
                     bool progress, const std::string& run = {});

// --html FILE: the web page of the deck's first structure as its first picture shows it (after
// the key script, when one is given), written whole or not at all, without a window; with
// --screenshot, that picture as well. The exit status is that of the run, or 4 when the page or
// the picture cannot be written.
ExitStatus run_html_page(const Options& options, const ProgramInfo& info, std::ostream& err);

}  // namespace shell

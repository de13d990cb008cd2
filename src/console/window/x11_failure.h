// The end of a run whose X display fails under it: the server gone, the connection closed, the
// window destroyed by another client. Xlib would print its own lines and exit with status 1,
// the status of a deck error; instead the run ends with one line of the program's own and the
// status the shell gives it. Part of the window library only.
#pragma once

#include <string>

namespace console {

// Takes over Xlib's handlers of lost connections and protocol errors for the whole process. A
// failure then writes "PROGRAM: cannot show the window on display NAME: REASON" to standard
// error and ends the process at once with `status`: Xlib allows no return from a lost
// connection, and the display state after a protocol error is not worth trusting.
void end_run_on_display_failure(const std::string& program, int status);

}  // namespace console

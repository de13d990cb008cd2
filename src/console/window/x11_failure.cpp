#include "console/window/x11_failure.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace console {

namespace {

// Xlib's handlers take no user data, so what they write is kept here, set once before any window
// opens.
std::array<char, 128> program_name{};
int failure_status = 1;
// The process that set the handlers up. SDL shows a message box from a child it forks, with a
// connection of its own: when the server goes, both find it lost, and only the program itself
// is to say so. The child ends quietly and the program, waiting on it, finds its own
// connection lost next.
pid_t program_process = 0;

[[noreturn]] void end_run(Display* display, const char* reason) {
  if (::getpid() != program_process) std::_Exit(failure_status);
  std::array<char, 512> line{};
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const int length =
      std::snprintf(line.data(), line.size(), "%s: cannot show the window on display %s: %s\n",
                    program_name.data(), name != nullptr ? name : "", reason);
  if (length > 0) {
    const auto size = static_cast<std::size_t>(length) < line.size()
                          ? static_cast<std::size_t>(length)
                          : line.size() - 1;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), size);
  }
  // No exit handlers: they would close the display through the same broken connection.
  std::_Exit(failure_status);
}

int on_connection_lost(Display* display) { end_run(display, "the connection to it was lost"); }

int on_protocol_error(Display* display, XErrorEvent* event) {
  std::array<char, 160> text{};
  XGetErrorText(display, event->error_code, text.data(), static_cast<int>(text.size()));
  end_run(display, text.data());
}

}  // namespace

void end_run_on_display_failure(const std::string& program, int status) {
  std::snprintf(program_name.data(), program_name.size(), "%s", program.c_str());
  failure_status = status;
  program_process = ::getpid();
  XSetIOErrorHandler(on_connection_lost);
  XSetErrorHandler(on_protocol_error);
}

}  // namespace console

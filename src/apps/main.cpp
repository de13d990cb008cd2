// One main for both programs: the build fixes the program's name and its mirror setting.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "console/output_descriptor.h"
#include "console/window_front_end.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  // A write past a file-size limit or into a pipe whose reader has gone fails as any other write
  // does, so that it is reported and its half-written file removed, instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  const shell::ProgramInfo info{NECVIEW_PROGRAM,
                                NECVIEW_MIRROR_X != 0 ? shell::Mirror::kX : shell::Mirror::kNone};
  console::OutputDescriptor standard_output(STDOUT_FILENO);
  std::ostream out(&standard_output);
  return shell::run(args, info, &console::make_window_front_end,
                    shell::ProgramStreams{std::cin, out, std::cerr});
}

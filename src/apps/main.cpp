// One main for both programs: the build fixes the program's name and its mirror setting.
#include <iostream>
#include <string>
#include <vector>

#include "console/window_module.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const shell::ProgramInfo info{NECVIEW_PROGRAM,
                                NECVIEW_MIRROR_X != 0 ? shell::Mirror::kX : shell::Mirror::kNone};
  return shell::run(args, info, &console::load_window_front_end,
                    shell::ProgramStreams{std::cin, std::cout, std::cerr});
}

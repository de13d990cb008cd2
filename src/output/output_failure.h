// A picture file or print job that could not be written: what was being done, the file or device,
// and the system's reason. The view loop hands it to the shell, which ends the run with it.
#pragma once

#include <string>

namespace output {

struct OutputFailure {
  std::string operation;  // "write picture file", "print"
  std::string file;
  std::string reason;
};

}  // namespace output

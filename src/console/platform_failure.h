// A platform failure: what was being done, the file or device, and the system's reason. It travels
// up to the shell, which ends the run with it.
#pragma once

#include <string>

namespace console {

struct PlatformFailure {
  std::string operation;  // "write picture file", "print"
  std::string file;
  std::string reason;
};

}  // namespace console

// Exit statuses of the programs.
#pragma once

namespace shell {

enum class ExitStatus : int {
  kOk = 0,               // ESC, or a listing printed (a --check listing without an error)
  kDeckError = 1,        // every deck message, "No GW, GA, or GH cards!" included
  kUsage = 2,            // bad command line, or no deck name before input ended
  kNoGraphics = 3,       // neither graphics mode can be opened
  kPlatformFailure = 4,  // the deck, a picture file, the printer or the screenshot failed
  kFindings = 5,         // --check found at least one error in the deck
  kEngineFailure = 6     // headless or --currents: the engine could not give the results
};

inline int code_of(ExitStatus status) { return static_cast<int>(status); }

}  // namespace shell

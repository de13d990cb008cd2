// The console as the program sees it: the screen, the front end that shows it and reads keys,
// and the count of bells sounded (so that tests can see them).
#pragma once

#include <string>

#include "console/front_end.h"
#include "console/screen.h"

namespace console {

struct Console {
  Screen screen;
  FrontEnd* front = nullptr;
  int beeps = 0;
};

void beep(Console& console);
// Waits for a key (showing the screen first).
std::string wait_key(Console& console);

}  // namespace console

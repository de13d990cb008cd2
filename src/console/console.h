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
// Waits for a key, a pointer action or a dropped file (showing the screen first).
Input wait_input(Console& console);
// Names the window and shows a message in it, when there is a front end.
void set_title(Console& console, const std::string& title);
void show_error(Console& console, const std::string& title, const std::string& text);

}  // namespace console

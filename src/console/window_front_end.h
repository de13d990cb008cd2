// The SDL2 window front end. Declared here without SDL so that the shell can ask for it; only its
// source file includes SDL, and it is built outside the core library.
#pragma once

#include <memory>
#include <string>

#include "console/front_end.h"

namespace console {

struct WindowSettings {
  DisplayOffer offer = DisplayOffer::kVga;
  std::string title;               // program and deck name
  int zoom = 0;                    // whole scale factor; 0 picks the largest that fits the desktop
  std::string program;             // names the program in the message of a display that fails
  int display_failure_status = 1;  // the exit status of a run whose display fails under it
};

std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings& settings);

}  // namespace console

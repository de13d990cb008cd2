// The window front end lives in a module beside the programs (necview_window.so in the folder of
// the running program), loaded the first time a window is asked for: a run that opens no window
// never loads SDL or the window system's libraries.
#pragma once

#include <memory>
#include <string>

#include "console/front_end.h"
#include "console/window_front_end.h"

namespace console {

inline constexpr const char* kWindowModuleName = "necview_window.so";

// Loads the module and makes its window front end; nothing, with the reason in `failure`, when
// the module cannot be found or loaded. The module stays loaded until the program ends.
std::unique_ptr<FrontEnd> load_window_front_end(const WindowSettings& settings,
                                                std::string& failure);

// Where the module is looked for: the folder of the running program.
std::string window_module_path();

}  // namespace console

// Screenshots: the whole graphics screen as an indexed PNG with the standard palette.
#pragma once

#include <string>

#include "console/screen.h"

namespace console {

// Writes the screen; false with the system's reason in `reason` when the file cannot be written.
bool write_png(const Screen& screen, const std::string& path, std::string& reason);

}  // namespace console

// The whole screen saved as a PNG file whole or not at all: the bytes --screenshot writes, through
// a temporary file in the same folder that takes the final name only once it is complete.
#pragma once

#include <optional>
#include <string>

#include "console/platform_failure.h"
#include "console/screen.h"

namespace output {

std::optional<console::PlatformFailure> save_screen_png(const console::Screen& screen,
                                                        const std::string& path);

}  // namespace output

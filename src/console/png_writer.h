// Screenshots: the whole graphics screen as an indexed PNG with the standard palette.
#pragma once

#include <optional>
#include <string>

#include "console/platform_failure.h"
#include "console/screen.h"

namespace console {

// Writes the screen, or with `crop` only that part of it (corners included); the failure ("write
// screenshot", the path, the system's reason) when the file cannot be written.
std::optional<PlatformFailure> write_png(const Screen& screen, const std::string& path,
                                         const std::optional<PixelRect>& crop = std::nullopt);

}  // namespace console

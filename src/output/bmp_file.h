// The BMP picture files: the picture area saved as "NEC" + the five-digit picture number +
// ".BMP" in the current folder, an uncompressed Windows bitmap of one byte per pixel with a
// 256-entry colour table read back from the display. Rows go bottom-up, each padded to 524 bytes,
// and each pixel is read from the screen as it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/platform_failure.h"
#include "console/screen.h"

namespace output {

// "NEC00000.BMP" for 0, "NEC32767.BMP" for 32767.
std::string bmp_file_name(std::int16_t picture_number);

// Saves the picture area as `path` (the picture number's name, from the view loop), replacing any
// file of that name whole. Nothing when saved, else what failed.
std::optional<console::PlatformFailure> bmp_save(const console::Screen& screen, int frame_bottom,
                                                 const std::string& path);

}  // namespace output

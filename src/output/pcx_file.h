// The PCX picture file: the picture area saved as "RAVIRO.PCX" in the current folder, a 256-colour
// ZSoft PCX (version 5, one plane of 8 bits, run-length coded, palette trailer). The pixels are one
// sequence from the top left, row after row, cut into runs of up to 63 that run on from the end of
// one row into the next. Each pixel is read from the screen once, as the runs are coded.
#pragma once

#include <optional>
#include <string>

#include "console/platform_failure.h"
#include "console/screen.h"
#include "viewer/screen_layout.h"

namespace output {

inline constexpr const char* kPcxFileName = "RAVIRO.PCX";

// Saves the picture area as `path` (kPcxFileName from the view loop), replacing any earlier
// file. The colour maps hold the palette table's levels scaled to bytes. Nothing when saved, else
// what failed.
std::optional<console::PlatformFailure> pcx_save(const console::Screen& screen, int frame_bottom,
                                                 const viewer::PaletteTable& palette_table,
                                                 const std::string& path);

}  // namespace output

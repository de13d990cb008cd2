// The display mode chosen once at start-up: VGA mode (640 x 480) with the fallback to EGA mode
// (640 x 350), and the exit sequence that leaves it.
#pragma once

#include <optional>

#include "console/console.h"
#include "console/text_file.h"
#include "viewer/screen_layout.h"

namespace shell {

struct DisplayMode {
  viewer::ModeValues values;
  viewer::PaletteTable palette_table{};
};

// Asks the front end for VGA mode, then EGA mode. On success the screen is in that mode with its
// text rows and, in VGA mode, the palette table is read back. Nothing when neither mode can be set.
std::optional<DisplayMode> select_display_mode(console::Console& console);

// The exit sequence of every end once the deck name is known: the deck closes (nothing happens
// when it is not open) and the screen goes back to text, which closes the window. The screen's
// pixels stay as they were, for a screenshot of the last graphics screen.
void exit_sequence(console::Console& console, console::TextFile& deck_file);

// The message written when neither graphics mode can be set.
inline constexpr const char* kNoGraphicsMessage =
    "You need either EGA 640 x 350 or VGA 640 x 480 graphics to use this program.";

}  // namespace shell

// The display mode chosen once at start-up: mode 12 (640 x 480) with the fallback to mode 9
// (640 x 350), the layout values that depend on it, and the colour table read back in mode 12.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "shell/console/console.h"
#include "shell/console/palette.h"
#include "shell/console/text_file.h"

namespace shell {

struct ModeValues {
  console::ScreenMode screen_mode = console::ScreenMode::kVga;
  int frame_bottom = 440;  // bottom pixel row of the picture area
  int data_row = 57;       // text row of the listing header; the data line is the row below
  int panel_row = 16;      // the side panel's row of the view angles
  int text_rows = 60;
};

ModeValues mode_values_of(console::ScreenMode mode);

// Mode 12 (640 x 480): the only mode that saves picture files and shows their panel lines.
inline bool is_mode_12(const ModeValues& mode) {
  return mode.screen_mode == console::ScreenMode::kVga;
}

// Red, green and blue levels (0..63) of colours 0..15 as read back in mode 12; all zero in mode 9.
using PaletteTable = std::array<std::array<std::int16_t, 3>, 16>;

// The levels of a palette read back, as the palette table keeps them.
PaletteTable palette_table_of(const console::Palette& palette);

struct DisplayMode {
  ModeValues values;
  PaletteTable palette_table{};
};

// Asks the front end for mode 12, then mode 9. On success the screen is in that mode with its text
// rows and, in mode 12, the palette table is read back. Nothing when neither mode can be set.
std::optional<DisplayMode> select_display_mode(console::Console& console);

// The exit sequence of every end once the deck name is known: the deck closes (nothing happens
// when it is not open) and the screen goes back to text, which closes the window. The screen's
// pixels stay as they were, for a screenshot of the last graphics screen.
void exit_sequence(console::Console& console, console::TextFile& deck_file);

// The message written when neither graphics mode can be set.
inline constexpr const char* kNoGraphicsMessage =
    "You need either EGA 640 x 350 or VGA 640 x 480 graphics to use this program.";

}  // namespace shell

/*
 * Opens the best graphics mode on offer, records it in the returned values and in the console's
 * screen, and closes the display again when the run ends.
 */
#include "shell/display_mode.h"

#include "console/palette.h"

namespace shell {

std::optional<DisplayMode> select_display_mode(console::Console& console) {
  for (const auto mode : {console::ScreenMode::kVga, console::ScreenMode::kEga}) {
    if (!console.front->open_mode(mode)) continue;
    DisplayMode display;
    display.values = viewer::mode_values_of(mode);
    // In EGA mode the palette table keeps its zero-initialised entries.
    if (mode == console::ScreenMode::kVga) {
      display.palette_table = viewer::palette_table_of(console::read_palette());
    }
    console.screen.set_mode(mode);
    return display;
  }
  return std::nullopt;
}

void exit_sequence(console::Console& console, console::TextFile& deck_file) {
  deck_file.close();
  if (console.front != nullptr) console.front->close();
}

}  // namespace shell

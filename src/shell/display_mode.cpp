#include "shell/display_mode.h"

#include "shell/console/palette.h"

namespace shell {

ModeValues mode_values_of(console::ScreenMode mode) {
  if (mode == console::ScreenMode::kEga) {
    return ModeValues{console::ScreenMode::kEga, 290, 40, 14, 43};
  }
  return ModeValues{console::ScreenMode::kVga, 440, 57, 16, 60};
}

PaletteTable palette_table_of(const console::Palette& palette) {
  PaletteTable table{};
  for (std::size_t colour = 0; colour < palette.size(); ++colour) {
    table[colour] = {palette[colour].red, palette[colour].green, palette[colour].blue};
  }
  return table;
}

std::optional<DisplayMode> select_display_mode(console::Console& console) {
  for (const auto mode : {console::ScreenMode::kVga, console::ScreenMode::kEga}) {
    if (!console.front->open_mode(mode)) continue;
    DisplayMode display;
    display.values = mode_values_of(mode);
    if (mode == console::ScreenMode::kVga) {
      display.palette_table = palette_table_of(console::read_palette());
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

#include "viewer/screen_layout.h"

namespace viewer {

ModeValues mode_values_of(console::ScreenMode mode) {
  if (mode == console::ScreenMode::kEga) {
    return ModeValues{console::ScreenMode::kEga, 290, 40, 14};
  }
  return ModeValues{console::ScreenMode::kVga, 440, 57, 16};
}

PaletteTable palette_table_of(const console::Palette& palette) {
  PaletteTable table{};
  for (std::size_t colour = 0; colour < palette.size(); ++colour) {
    table[colour] = {palette[colour].red, palette[colour].green, palette[colour].blue};
  }
  return table;
}

}  // namespace viewer

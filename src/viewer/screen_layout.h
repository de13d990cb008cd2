// The screen layout of the display mode in use: VGA mode (640 x 480) or EGA mode (640 x 350), the
// rows and the picture area's bottom that depend on it, and the colour table read back in VGA mode.
#pragma once

#include <array>
#include <cstdint>

#include "console/palette.h"
#include "console/screen.h"

namespace viewer {

struct ModeValues {
  console::ScreenMode screen_mode = console::ScreenMode::kVga;
  int frame_bottom = 440;  // bottom pixel row of the picture area
  int data_row = 57;       // text row of the listing header; the data line is the row below
  int panel_row = 16;      // the side panel's row of the view angles
};

ModeValues mode_values_of(console::ScreenMode mode);

// The picture area: columns 10 to 530 and rows 10 to the mode's frame bottom, corners included.
// The picture is drawn in it, and the picture files and the printers take it.
inline constexpr int kAreaLeft = 10;
inline constexpr int kAreaTop = 10;
inline constexpr int kAreaRight = 530;
inline constexpr int kAreaWidth = kAreaRight - kAreaLeft + 1;  // 521

inline constexpr console::PixelRect picture_area(int frame_bottom) {
  return {kAreaLeft, kAreaTop, kAreaRight, frame_bottom};
}

// Rows of the area for a frame bottom: 431 in VGA mode; none for a bottom above the top row.
inline constexpr int area_height(int frame_bottom) {
  return frame_bottom < kAreaTop ? 0 : frame_bottom - kAreaTop + 1;
}

// VGA mode (640 x 480): the only mode that saves picture files and shows their panel lines.
inline bool is_vga(const ModeValues& mode) { return mode.screen_mode == console::ScreenMode::kVga; }

// Red, green and blue levels (0..63) of colours 0..15 as read back in VGA mode; all zero in EGA
// mode.
using PaletteTable = std::array<std::array<std::int16_t, 3>, 16>;

// The levels of a palette read back, as the palette table keeps them.
PaletteTable palette_table_of(const console::Palette& palette);

}  // namespace viewer

#include <gtest/gtest.h>

#include <optional>

#include "console/script_front_end.h"
#include "shell/display_mode.h"

namespace shell {
namespace {

using viewer::PaletteTable;

std::optional<DisplayMode> select_with(console::Console& console, console::ScriptFrontEnd& front) {
  console.front = &front;
  return select_display_mode(console);
}

// What each display offer gives: the mode chosen, its layout, the screen, and the palette table
// (read back in VGA mode, all zero in EGA mode).
struct ModeCase {
  console::DisplayOffer offer;
  console::ScreenMode mode;
  int frame_bottom;
  int data_row;
  int panel_row;
  int pixel_rows;
  int text_rows;
  bool palette_read_back;
};

class DisplayModeChoice : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeChoice, SetsTheModeItsLayoutAndItsPaletteTable) {
  const ModeCase& c = GetParam();
  console::ScriptFrontEnd front(console::KeyScript{}, c.offer);
  console::Console console;
  const auto display = select_with(console, front);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->values.screen_mode, c.mode);
  EXPECT_EQ(display->values.frame_bottom, c.frame_bottom);
  EXPECT_EQ(display->values.data_row, c.data_row);
  EXPECT_EQ(display->values.panel_row, c.panel_row);
  EXPECT_EQ(console.screen.height(), c.pixel_rows);
  EXPECT_EQ(console.screen.text_rows(), c.text_rows);
  if (c.palette_read_back) {
    EXPECT_EQ(display->palette_table[6], (PaletteTable::value_type{42, 21, 0}));    // brown
    EXPECT_EQ(display->palette_table[15], (PaletteTable::value_type{63, 63, 63}));  // white
    EXPECT_EQ(display->palette_table[9], (PaletteTable::value_type{21, 21, 63}));   // light blue
  } else {
    for (const auto& colour : display->palette_table) {
      EXPECT_EQ(colour, (PaletteTable::value_type{0, 0, 0}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Offers, DisplayModeChoice,
    ::testing::Values(ModeCase{console::DisplayOffer::kVga, console::ScreenMode::kVga, 440, 57, 16,
                               480, 60, true},
                      // EGA only: the fallback.
                      ModeCase{console::DisplayOffer::kEga, console::ScreenMode::kEga, 290, 40, 14,
                               350, 43, false}));

TEST(DisplayMode, NoModeOfferedGivesNothing) {
  console::ScriptFrontEnd front(console::KeyScript{}, console::DisplayOffer::kNone);
  console::Console console;
  EXPECT_FALSE(select_with(console, front));
  EXPECT_EQ(console.screen.mode(), console::ScreenMode::kText);
}

}  // namespace
}  // namespace shell

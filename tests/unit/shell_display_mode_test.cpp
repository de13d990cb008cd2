#include <gtest/gtest.h>

#include "console/script_front_end.h"
#include "shell/display_mode.h"

namespace shell {
namespace {

using viewer::PaletteTable;

std::optional<DisplayMode> select_with(console::Console& console, console::ScriptFrontEnd& front) {
  console.front = &front;
  return select_display_mode(console);
}

TEST(DisplayMode, VgaGivesVgaModeAndReadsThePaletteBack) {
  console::ScriptFrontEnd front(console::KeyScript{}, console::DisplayOffer::kVga);
  console::Console console;
  const auto display = select_with(console, front);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->values.screen_mode, console::ScreenMode::kVga);
  EXPECT_EQ(display->values.frame_bottom, 440);
  EXPECT_EQ(display->values.data_row, 57);
  EXPECT_EQ(display->values.panel_row, 16);
  EXPECT_EQ(display->values.text_rows, 60);
  EXPECT_EQ(console.screen.height(), 480);
  EXPECT_EQ(console.screen.text_rows(), 60);
  const PaletteTable::value_type brown{42, 21, 0};
  const PaletteTable::value_type white{63, 63, 63};
  const PaletteTable::value_type light_blue{21, 21, 63};
  EXPECT_EQ(display->palette_table[6], brown);
  EXPECT_EQ(display->palette_table[15], white);
  EXPECT_EQ(display->palette_table[9], light_blue);
}

TEST(DisplayMode, EgaFallsBackToEgaModeWithAZeroPaletteTable) {
  console::ScriptFrontEnd front(console::KeyScript{}, console::DisplayOffer::kEga);
  console::Console console;
  const auto display = select_with(console, front);
  ASSERT_TRUE(display);
  EXPECT_EQ(display->values.screen_mode, console::ScreenMode::kEga);
  EXPECT_EQ(display->values.frame_bottom, 290);
  EXPECT_EQ(display->values.data_row, 40);
  EXPECT_EQ(display->values.panel_row, 14);
  EXPECT_EQ(display->values.text_rows, 43);
  EXPECT_EQ(console.screen.height(), 350);
  EXPECT_EQ(console.screen.text_rows(), 43);
  for (const auto& colour : display->palette_table) {
    EXPECT_EQ(colour, (PaletteTable::value_type{0, 0, 0}));
  }
}

TEST(DisplayMode, NoModeOfferedGivesNothing) {
  console::ScriptFrontEnd front(console::KeyScript{}, console::DisplayOffer::kNone);
  console::Console console;
  EXPECT_FALSE(select_with(console, front));
  EXPECT_EQ(console.screen.mode(), console::ScreenMode::kText);
}

}  // namespace
}  // namespace shell

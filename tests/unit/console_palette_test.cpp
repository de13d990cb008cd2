#include <gtest/gtest.h>

#include "console/palette.h"

namespace console {
namespace {

TEST(ConsolePalette, LevelsScaleToBytesRounded) {
  struct Case {
    int level;
    int byte;
  };
  // 255/63 = 4.047...: 31 gives 125.48 and 32 gives 129.52, either side of a half.
  for (const Case c :
       {Case{0, 0}, Case{1, 4}, Case{21, 85}, Case{31, 125}, Case{32, 130}, Case{42, 170},
        Case{62, 251}, Case{63, 255}, Case{64, 255}, Case{255, 255}}) {
    EXPECT_EQ(level_to_byte(static_cast<std::uint8_t>(c.level)), c.byte) << c.level;
  }
}

TEST(ConsolePalette, ReadBackGivesTheStandardColours) {
  // Colour n is blue (bit 0), green (bit 1), red (bit 2) at 42, plus 21 on every component for
  // the bright half (bit 3); colour 6 is brown, its green halved.
  const Palette& p = read_palette();
  for (int n = 0; n < 16; ++n) {
    const int base = n >= 8 ? 21 : 0;
    const int red = base + ((n & 4) != 0 ? 42 : 0);
    const int green = n == 6 ? 21 : base + ((n & 2) != 0 ? 42 : 0);
    const int blue = base + ((n & 1) != 0 ? 42 : 0);
    const PaletteEntry e = p[static_cast<std::size_t>(n)];
    EXPECT_EQ(e.red, red) << "colour " << n;
    EXPECT_EQ(e.green, green) << "colour " << n;
    EXPECT_EQ(e.blue, blue) << "colour " << n;
  }
}

}  // namespace
}  // namespace console

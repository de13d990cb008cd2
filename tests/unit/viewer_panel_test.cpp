#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/text_overlay.h"
#include "viewer/panel.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

struct PanelCase {
  ScreenMode mode;
  bool printer;
  bool next_structure;
  std::map<int, std::string> extra_rows;  // beyond the rows of every panel
};

class SidePanel : public ::testing::TestWithParam<PanelCase> {};

const PanelCase kPanelCases[] = {
    {ScreenMode::kVga, false, false, {{52, "C FOR PCX"}, {54, "T FOR BMP"}}},
    {ScreenMode::kVga, true, false, {{48, "O TO PRINT"}, {52, "C FOR PCX"}, {54, "T FOR BMP"}}},
    {ScreenMode::kVga, true, true, {{48, "O TO PRINT"}, {52, "C FOR PCX"}, {54, "T FOR BMP"}}},
    {ScreenMode::kVga, false, true, {{52, "C FOR PCX"}, {54, "T FOR BMP"}}},
    {ScreenMode::kEga, false, false, {}},
    {ScreenMode::kEga, true, false, {{38, "O TO PRINT"}}},
    {ScreenMode::kEga, false, true, {}},
    {ScreenMode::kEga, true, true, {{38, "O TO PRINT"}}},
};

INSTANTIATE_TEST_SUITE_P(ModesPrintersAndNx, SidePanel, ::testing::ValuesIn(kPanelCases));

TEST_P(SidePanel, RowsStandWhereTheModeWantsThem) {
  const PanelCase& c = GetParam();
  ViewerOnScreen v(c.mode);
  v.add(0, 0, 0, 10, 0, 0);  // extent 100 from the second end: scale 11
  v.set_up();
  v.view().phi = 0.0F;  // the panel sets the first angles itself
  v.view().theta = 0.0F;
  write_side_panel(v.screen(), v.view(), v.mode(), {c.printer, c.next_structure});
  EXPECT_EQ(v.view().phi, 320.0F);
  EXPECT_EQ(v.view().theta, 60.0F);

  const bool vga = c.mode == ScreenMode::kVga;
  // Text, row in EGA mode, row in VGA mode.
  struct Row {
    const char* text;
    int ega, vga;
  };
  const Row rows[] = {
      {"AXIS LENGTH:", 2, 2},   {"    2.750", 4, 4},       {" PGUP/PGDN", 6, 8},
      {"    KEYS", 7, 9},       {"CHANGE SCALE", 8, 10},   {" PHI THETA", 12, 14},
      {" 320  60", 14, 16},     {" ARROW KEYS", 16, 20},   {"  TO ROTATE", 17, 21},
      {"2-4-6-8-0:", 20, 25},   {" SHIFT AXES", 21, 26},   {"  +/-,n", 24, 30},
      {"TO HIGHLIGHT", 25, 31}, {"   A WIRE:", 26, 32},    {" DATA BELOW", 27, 33},
      {"B,L,S,X,Y,Z", 31, 37},  {"CHANGE COLORS", 32, 38}, {"  <ESC>", 34, 42},
      {"   TO", 35, 43},        {"  QUIT", 36, 44},
  };
  std::map<int, std::string> expected = c.extra_rows;
  for (const Row& r : rows) expected[vga ? r.vga : r.ega] = r.text;
  for (int row = 1; row <= v.screen().text_rows(); ++row) {
    const std::string seen = text_from(v.screen(), row, 68);
    if (vga && row == 60 && c.next_structure) continue;  // below
    const auto it = expected.find(row);
    EXPECT_EQ(seen, it == expected.end() ? "" : it->second) << "row " << row;
  }
  if (vga) {
    // Columns 58 to 80 of the last row exactly, without a scroll (row 2 has stayed in place).
    EXPECT_EQ(text_from(v.screen(), 60, 1),
              c.next_structure ? std::string(57, ' ') + "HOME FOR NEXT STRUCTURE" : "");
  }
}

TEST(Listing, HeaderAndTheDataLineOfWireThree) {
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    ViewerOnScreen v(mode);
    v.add(0, 0, 0, 1, 0, 0, 1, 1);
    v.add(0, 0, 0, 1, 0, 0, 2, 1);
    v.add(1.5F, -2, 4, 1.5F, -2, 10, 7, 21, 1.25F);
    write_listing_start(v.screen(), v.session().data_line_length, v.table(), v.mode());
    const int data_row = mode == ScreenMode::kVga ? 57 : 40;
    EXPECT_EQ(console::row_text(v.screen(), data_row).substr(0, 76), kListingHeader);
    EXPECT_EQ(std::string(kListingHeader).size(), 76U);
    write_data_line(v.screen(), v.session().data_line_length, v.table(), 3, false, v.mode());
    const std::string line =
        "   3   7  21   1.5000  -2.0000   4.0000   1.5000  -2.0000  10.0000   1.2500";
    EXPECT_EQ(line.size(), 75U);
    EXPECT_EQ(data_line_text(v.table(), 3, false), line);
    EXPECT_EQ(text_from(v.screen(), data_row + 1, 1), line);
    EXPECT_EQ(v.session().data_line_length, 75);
  }
}

// A value too wide for its template lengthens the data line; the line of the next wire shows
// its own values and nothing of the longer line before it, on its row or the row it wrapped to.
TEST(Listing, ADataLineClearsWhatALongerOneBeforeItLeft) {
  struct Case {
    const char* what;
    float x1;   // of the first wire, whose line is written first
    float rad;  // of the first wire
  };
  const Case cases[] = {
      {"three characters longer", 0.0F, 10000.125F},  // RAD " %10000.1250": the line ends in "250"
      {"wrapped into the next row", -1234567.5F, -98765.25F},  // 85 characters
  };
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " in mode " << static_cast<int>(mode));
      ViewerOnScreen v(mode);
      v.add(c.x1, 0, 0, 1, 0, 0, 1, 1, c.rad);
      v.add(0, 0, 0, 1, 0, 0, 2, 1, 0.001F);
      int& length = v.session().data_line_length;
      write_listing_start(v.screen(), length, v.table(), v.mode());
      const int row = v.mode().data_row + 1;
      const std::string first = data_line_text(v.table(), 1, false);
      EXPECT_EQ(length, static_cast<int>(first.size()));
      EXPECT_GT(first.size(), 75U);
      write_data_line(v.screen(), length, v.table(), 2, false, v.mode());
      const std::string second = data_line_text(v.table(), 2, false);
      EXPECT_EQ(second.substr(66), "   0.0010");
      EXPECT_EQ(console::row_text(v.screen(), row), second + std::string(80 - second.size(), ' '));
      EXPECT_EQ(console::row_text(v.screen(), row + 1), std::string(80, ' '));
      EXPECT_EQ(length, 75);
      // The longer line again, wrapped as before.
      write_data_line(v.screen(), length, v.table(), 1, false, v.mode());
      EXPECT_EQ(text_from(v.screen(), row, 1) + text_from(v.screen(), row + 1, 1), first);
    }
  }
}

TEST(Listing, ValuesTooWideForTheirTemplateTakeAPercentSign) {
  ViewerOnScreen v;
  v.add(12345.5F, 0, 0, -1234.5F, 0, 0, 1000, 5);
  EXPECT_EQ(data_line_text(v.table(), 1, false),
            "   1 %1000   5 %12345.5000   0.0000   0.0000 %-1234.5000   0.0000   0.0000   0.0010");
}

TEST(Listing, AStructureOfPatchesAloneHasAnEmptyDataLine) {
  ViewerOnScreen v;
  ASSERT_EQ(v.table().wire_count, 0);
  EXPECT_EQ(data_line_text(v.table(), 1, false), "");
  EXPECT_EQ(data_line_text(v.table(), 0, true), "");
}

TEST(Listing, MirroredTableListsTheDecksValues) {
  ViewerOnScreen v;
  v.add(1, 0, 0, 2, 0, 0);
  v.add(-0.5F, 3, 0, 0, 0, 0);
  const std::string first = data_line_text(v.table(), 1, false);
  const std::string second = data_line_text(v.table(), 2, false);
  mirror_step(v.table());
  EXPECT_EQ(data_line_text(v.table(), 1, true), first);
  EXPECT_EQ(data_line_text(v.table(), 2, true), second);
  EXPECT_NE(data_line_text(v.table(), 1, false), first);  // the table itself is mirrored
}

TEST(Listing, AxisLengthAndAnglesAreRewrittenInPlace) {
  ViewerOnScreen v(ScreenMode::kEga);
  v.view().scale = 4000.0F;
  v.view().phi = 7.0F;
  v.view().theta = 180.0F;
  rewrite_axis_length(v.screen(), v.view());
  rewrite_angles(v.screen(), v.view(), v.mode());
  EXPECT_EQ(text_from(v.screen(), 4, 68), " 1000.000");
  EXPECT_EQ(text_from(v.screen(), 14, 68), "   7 180");
}

}  // namespace
}  // namespace viewer

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/text_overlay.h"
#include "scratch_folder.h"
#include "viewer/highlight.h"
#include "viewer/panel.h"
#include "viewer/view_loop.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

// A first structure of three wires, extent 100 (scale 11), as the program sets it up.
class ViewLoop : public ::testing::Test {
 protected:
  explicit ViewLoop(ScreenMode mode = ScreenMode::kVga, const std::string& keys = "")
      : v(mode, keys) {
    v.add(0, 0, 0, 10, 0, 0, 1, 1);
    v.add(0, 0, 1, 0, 1, 1, 2, 3);
    v.add(0, 0, 2, 0, 2, 2, 3, 5);
    v.set_up();
  }
  ViewerOnScreen v;
};

TEST_F(ViewLoop, RotationKeysKeepTheAnglesInRange) {
  struct Case {
    float phi, theta;
    const char* key;
    float phi_after, theta_after;
  };
  const Case cases[] = {
      {350, 60, "RIGHT", 0, 60},      {0, 60, "LEFT", 350, 60},   {320, 60, "RIGHT", 330, 60},
      {320, 60, "LEFT", 310, 60},     {320, 180, "UP", 140, 170}, {100, 0, "DOWN", 280, 10},
      {320, 60, "UP", 320, 70},       {320, 60, "DOWN", 320, 50}, {200, 175, "UP", 20, 175},
      {320.4F, 60, "RIGHT", 330, 60},  // RIGHT rounds to a whole degree
      {12.5F, 60, "LEFT", 2.5F, 60},   // LEFT takes exactly 10
      {10, 60, "LEFT", 0, 60},         // 0, not 360
      {320, 170, "UP", 320, 180},      // 180 itself does not tip the view over
      {320, 10, "DOWN", 320, 0},       // nor does 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.phi << "/" << c.theta);
    v.view().phi = c.phi;
    v.view().theta = c.theta;
    EXPECT_EQ(v.press(c.key), KeyOutcome::kRedraw);
    EXPECT_EQ(v.view().phi, c.phi_after);
    EXPECT_EQ(v.view().theta, c.theta_after);
  }
  v.view().phi = 320;
  for (int i = 0; i < 36; ++i) v.press("RIGHT");
  EXPECT_EQ(v.view().phi, 320.0F);
  // The angles are rewritten at the panel row.
  v.view().theta = 60;
  v.press("LEFT");
  EXPECT_EQ(text_from(v.screen(), 16, 68), " 310  60");
}

TEST_F(ViewLoop, ScaleKeysChangeTheWindowAndTheAxisLength) {
  v.view().axis_shift_x = 1.0F;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.press("PGUP"), KeyOutcome::kRedraw);
  EXPECT_NEAR(axis_length(v.view()), 5.5F, 1e-5);
  EXPECT_EQ(text_from(v.screen(), 4, 68), "    5.500");
  EXPECT_FLOAT_EQ(v.view().window_corner_x, -v.view().scale / 2);
  EXPECT_EQ(v.view().axis_shift_x, 1.0F);  // PGUP leaves the shifts alone
  for (int i = 0; i < 4; ++i) v.press("PGDN");
  EXPECT_NEAR(v.view().scale, 11.0F, 1e-5);
  EXPECT_FLOAT_EQ(v.view().window_corner_y, -v.view().scale / 2);
  // The window installed is the view's.
  EXPECT_FLOAT_EQ(static_cast<float>(v.screen().window.x1), v.view().window_corner_x + 1.0F);
}

TEST_F(ViewLoop, ScaleThatWouldLeaveNoWindowStaysAsItIs) {
  for (const float start :
       {std::numeric_limits<float>::max() / 4.0F, std::numeric_limits<float>::denorm_min()}) {
    set_scale(v.view(), start);
    v.press(start > 1.0F ? "PGUP" : "PGDN");
    EXPECT_EQ(v.view().scale, start);
    EXPECT_TRUE(scale_is_usable(v.view().scale));
  }
}

TEST_F(ViewLoop, DigitsMoveThePictureAsTheKeypadLies) {
  struct Case {
    const char* key;
    int right, down;  // how the origin moves on the screen: -1, 0 or 1
  };
  const Case cases[] = {{"6", 1, 0},  {"4", -1, 0},  {"8", 0, -1}, {"2", 0, 1},
                        {"9", 1, -1}, {"7", -1, -1}, {"3", 1, 1},  {"1", -1, 1}};
  const auto sign = [](int d) { return (d > 0) - (d < 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    v.press("0");
    const auto before = v.pixel_of(0, 0, 0);
    EXPECT_EQ(v.press(c.key), KeyOutcome::kRedraw);
    // A tenth of the window's height: 43 rows, 36.3 columns.
    const auto after = v.pixel_of(0, 0, 0);
    EXPECT_EQ(sign(after.x - before.x), c.right);
    EXPECT_EQ(sign(after.y - before.y), c.down);
    EXPECT_NEAR(std::abs(v.view().axis_shift_x) + std::abs(v.view().axis_shift_y),
                1.1F * static_cast<float>(std::abs(c.right) + std::abs(c.down)), 1e-5);
    // The window installed follows the shift.
    EXPECT_FLOAT_EQ(static_cast<float>(v.screen().window.y1),
                    v.view().window_corner_y + v.view().axis_shift_y);
  }
  v.press("PGUP");
  const float scale = v.view().scale;
  v.press("0");
  EXPECT_EQ(v.view().axis_shift_x, 0.0F);
  EXPECT_EQ(v.view().axis_shift_y, 0.0F);
  EXPECT_EQ(v.view().scale, scale);
  EXPECT_FLOAT_EQ(static_cast<float>(v.screen().window.x1), v.view().window_corner_x);
  // The step is a tenth of the scale in force.
  v.press("6");
  EXPECT_FLOAT_EQ(v.view().axis_shift_x, -scale / 10.0F);
}

TEST_F(ViewLoop, ColourKeysStepTheirSettingAndWrapAfter15) {
  struct Case {
    const char* lower;
    const char* upper;
    std::int16_t ColourSettings::*setting;
    std::int16_t start;
  };
  const Case cases[] = {{"l", "L", &ColourSettings::wire_colour, 14},
                        {"s", "S", &ColourSettings::highlight_colour, 12},
                        {"x", "X", &ColourSettings::x_axis_colour, 5},
                        {"y", "Y", &ColourSettings::y_axis_colour, 2},
                        {"z", "Z", &ColourSettings::z_axis_colour, 7},
                        {"b", "B", &ColourSettings::background_colour, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    std::int16_t& setting = v.view().colours.*c.setting;
    EXPECT_EQ(setting, c.start);
    EXPECT_EQ(v.press(c.lower), KeyOutcome::kRedraw);
    EXPECT_EQ(setting, c.start + 1);
    setting = 15;
    EXPECT_EQ(v.press(c.upper), KeyOutcome::kRedraw);
    EXPECT_EQ(setting, 0);
  }
}

// The state the keys act on, to see whether two keys do the same.
struct Seen {
  float phi, theta, scale;
  std::int16_t highlight, background;
  KeyOutcome outcome;
  bool operator==(const Seen&) const = default;
};

TEST(ViewLoopKeys, LettersWhoseCodeIsAScanCodeActAsThatKey) {
  const auto after = [](const std::string& key, bool next_structure) {
    ViewerOnScreen v;
    v.add(0, 0, 0, 10, 0, 0);
    v.set_up();
    v.context().next_structure_flag = next_structure;
    const KeyOutcome outcome = v.press(key);
    return Seen{v.view().phi,
                v.view().theta,
                v.view().scale,
                v.view().colours.highlight_colour,
                v.view().colours.background_colour,
                outcome};
  };
  const std::pair<const char*, const char*> same[] = {{"G", "HOME"},  {"I", "PGUP"}, {"Q", "PGDN"},
                                                      {"M", "RIGHT"}, {"K", "LEFT"}, {"H", "UP"},
                                                      {"P", "DOWN"},  {"DEL", "S"},  {"F8", "B"}};
  for (const auto& [letter, key] : same) {
    for (const bool nx : {false, true}) {
      SCOPED_TRACE(testing::Message() << letter << " as " << key << (nx ? " after NX" : ""));
      const Seen by_letter = after(letter, nx);
      EXPECT_EQ(by_letter, after(key, nx));
      EXPECT_NE(by_letter, after("END", nx));  // and it did something
    }
  }
}

TEST_F(ViewLoop, EndAndUnboundKeysRedrawAndChangeNothing) {
  const ViewState before = v.view();
  for (const char* key : {"END", "SPACE", "ENTER", "TAB", "INS", "F1", "F10", "a", "5", "."}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(v.press(key), KeyOutcome::kRedraw);
    EXPECT_EQ(v.view().phi, before.phi);
    EXPECT_EQ(v.view().scale, before.scale);
    EXPECT_EQ(v.view().axis_shift_x, before.axis_shift_x);
    EXPECT_EQ(v.session().selected_wire, 1);
    EXPECT_EQ(v.console().beeps, 0);
  }
}

TEST_F(ViewLoop, HomeLeavesOnlyAfterAnNxCardAndEscQuits) {
  EXPECT_EQ(v.press("HOME"), KeyOutcome::kWait);  // not even a redraw
  v.context().next_structure_flag = true;
  EXPECT_EQ(v.press("HOME"), KeyOutcome::kNextStructure);
  EXPECT_EQ(v.press("ESC"), KeyOutcome::kQuit);
}

TEST(ViewLoopKeys, PictureKeysSaveAndSoundTheBellOnlyInVgaMode) {
  struct Case {
    ScreenMode mode;
    const char* key;
    int beeps;
    std::int16_t picture_number;
    std::vector<std::string> files;  // what the key leaves in the working folder
    KeyOutcome outcome;
  };
  constexpr KeyOutcome kWait = KeyOutcome::kWait;
  const std::vector<std::string> none;
  const Case cases[] = {
      {ScreenMode::kVga, "t", 1, 1, {"NEC00000.BMP"}, kWait},
      {ScreenMode::kVga, "T", 1, 1, {"NEC00000.BMP"}, kWait},
      {ScreenMode::kVga, "c", 1, 0, {"RAVIRO.PCX"}, kWait},
      {ScreenMode::kVga, "C", 1, 0, {"RAVIRO.PCX"}, kWait},
      {ScreenMode::kVga, "F9", 1, 0, {"RAVIRO.PCX"}, kWait},  // scan code 67, the code of "C"
      {ScreenMode::kVga, "o", 1, 0, none, kWait},
      {ScreenMode::kVga, "O", 1, 0, none, kWait},
      {ScreenMode::kEga, "t", 0, 0, none, kWait},
      {ScreenMode::kEga, "C", 0, 0, none, kWait},
      {ScreenMode::kEga, "O", 1, 0, none, kWait},
      // Code 79, as "O", but two characters long: END, a redraw.
      {ScreenMode::kVga, "END", 0, 0, none, KeyOutcome::kRedraw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " in mode " << static_cast<int>(c.mode));
    ScratchFolder folder;
    InWorkingFolder in(folder.path());
    ViewerOnScreen v(c.mode);
    v.add(0, 0, 0, 1, 0, 0);
    v.set_up();
    EXPECT_EQ(v.press(c.key), c.outcome);
    EXPECT_EQ(v.console().beeps, c.beeps);
    EXPECT_EQ(v.session().picture_number, c.picture_number);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, c.files);
  }
}

TEST(ViewLoopKeys, EachBmpTakesTheNextNumberAndTheNumberWrapsAfter32767) {
  ScratchFolder folder;
  InWorkingFolder in(folder.path());
  ViewerOnScreen v;
  v.add(0, 0, 0, 1, 0, 0);
  v.set_up();
  v.press("t");
  v.press("t");
  EXPECT_TRUE(std::filesystem::exists("NEC00000.BMP"));
  EXPECT_TRUE(std::filesystem::exists("NEC00001.BMP"));
  v.session().picture_number = 32767;
  v.press("t");
  EXPECT_TRUE(std::filesystem::exists("NEC32767.BMP"));
  EXPECT_EQ(v.session().picture_number, 0);
  EXPECT_EQ(output::next_picture_number(0), 1);
  EXPECT_EQ(output::next_picture_number(32766), 32767);
}

TEST(ViewLoopKeys, APictureThatCannotBeSavedEndsTheLoopWithTheFailure) {
  ScratchFolder folder;
  InWorkingFolder in(folder.path());
  std::filesystem::create_directory("RAVIRO.PCX");  // the name is taken by a folder
  std::filesystem::create_directory("NEC00000.BMP");
  for (const char* key : {"c", "t"}) {
    SCOPED_TRACE(key);
    ViewerOnScreen v;
    v.add(0, 0, 0, 1, 0, 0);
    v.set_up();
    EXPECT_EQ(v.press(key), KeyOutcome::kOutputFailed);
    ASSERT_TRUE(v.session().output_failure);
    EXPECT_EQ(v.session().output_failure->operation, "save picture");
    EXPECT_EQ(v.session().output_failure->file,
              key == std::string("c") ? "RAVIRO.PCX" : "NEC00000.BMP");
    EXPECT_EQ(v.session().output_failure->reason, std::strerror(EISDIR));
    EXPECT_EQ(v.console().beeps, 0);
    EXPECT_EQ(v.session().picture_number, 0);
  }
  // Nothing is left behind but the two folders.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ViewLoop, PlusAndMinusWrapAtBothEnds) {
  EXPECT_EQ(v.press("-"), KeyOutcome::kRedraw);
  EXPECT_EQ(v.session().selected_wire, 3);
  EXPECT_EQ(text_from(v.screen(), 58, 1).substr(0, 12), "   3   3   5");
  v.press("+");
  EXPECT_EQ(v.session().selected_wire, 1);
  v.press("+");
  v.press("+");
  EXPECT_EQ(v.session().selected_wire, 3);
  EXPECT_EQ(previous_wire(1, 1), 1);
  EXPECT_EQ(next_wire(1, 1), 1);
}

TEST(ViewLoopKeys, WireNumberEntry) {
  struct Case {
    const char* keys;  // typed after "n"
    std::int16_t selected;
  };
  const Case cases[] = {
      {"2 ENTER", 2},        {"0 ENTER", 1},   {"- 5 ENTER", 1},
      {"9 ENTER", 3},        {"ENTER", 1},     {"9 9 9 9 9 9 9 9 9 9 9 ENTER", 3},
      {"3 BKSP 2 ENTER", 2}, {"x 2 ENTER", 2}, {"2 ESC", 2},  // ESC keeps wire 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ViewerOnScreen v(ScreenMode::kVga, c.keys);
    for (std::int16_t tag = 1; tag <= 3; ++tag) v.add(0, 0, tag, 1, 0, tag, tag);
    v.set_up();
    v.session().selected_wire = 2;
    EXPECT_EQ(v.press("n"), KeyOutcome::kRedraw);
    EXPECT_EQ(v.session().selected_wire, c.selected);
    EXPECT_EQ(console::row_text(v.screen(), 20).substr(9, 22), kWireNumberPrompt);
    EXPECT_EQ(data_line_text(v.table(), c.selected, false), text_from(v.screen(), 58, 1));
  }
  EXPECT_EQ(wire_of_entry(-2147483647 - 1, 5), 1);
  EXPECT_EQ(wire_of_entry(2147483647, 5), 5);
  EXPECT_EQ(wire_of_entry(40000, 12000), 12000);
}

// A wire number typed far longer than the picture is wide stays inside the picture area, which
// the redraw fills over it: the side panel beside it keeps its rows, in both modes.
TEST(ViewLoopKeys, LongWireNumberEntryLeavesTheSidePanelAsItWas) {
  std::string keys;
  for (int i = 0; i < 64; ++i) keys += "9 ";
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    ViewerOnScreen v(mode, keys + "ENTER");
    for (std::int16_t tag = 1; tag <= 3; ++tag) v.add(0, 0, tag, 1, 0, tag, tag);
    v.set_up();
    write_side_panel(v.screen(), v.view(), v.mode(), PanelFacts{});
    // The rows above the listing, whose data line the new selection rewrites.
    const int panel_rows = v.mode().data_row - 1;
    std::vector<std::string> panel_before;
    for (int row = 1; row <= panel_rows; ++row) {
      panel_before.push_back(console::row_text(v.screen(), row).substr(66));
    }
    EXPECT_EQ(v.press("n"), KeyOutcome::kRedraw);
    EXPECT_EQ(v.session().selected_wire, 3);
    EXPECT_EQ(console::row_text(v.screen(), 20).substr(9, 57),
              std::string(kWireNumberPrompt) + std::string(35, '9'));
    for (int row = 1; row <= panel_rows; ++row) {
      EXPECT_EQ(console::row_text(v.screen(), row).substr(66),
                panel_before[static_cast<std::size_t>(row - 1)])
          << "row " << row;
    }
  }
}

TEST(ViewLoopKeys, KeyCharacterIsTheLastCharacter) {
  EXPECT_EQ(key_character(""), 0);
  EXPECT_EQ(key_character("O"), 'o');
  EXPECT_EQ(key_character(std::string("\0O", 2)), 'O');
  EXPECT_EQ(key_character(std::string("\0H", 2)), 'H');
  EXPECT_EQ(key_character("x"), 'x');
}

}  // namespace
}  // namespace viewer

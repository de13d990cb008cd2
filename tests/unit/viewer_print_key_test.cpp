// The O key: the picture on the screen printed on the printer the setting names, in both screen
// modes, the bell after every press that printed or had nothing to print, and a device that
// cannot be written ending the loop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "deck_test_support.h"
#include "output/printer_setting.h"
#include "printer_test_support.h"
#include "scratch_folder.h"
#include "viewer/view_loop.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using printer_test::ink_of;
using printer_test::picture_area_of;
using viewer_test::ViewerOnScreen;

// A viewer of a small structure whose jobs go to a file in the scratch folder.
class PrintKey : public ::testing::Test {
 protected:
  void show(ViewerOnScreen& v, const char* printer) {
    v.add(0, 0, 0, 10, 0, 0);
    v.add(0, 0, 0, 0, 8, 6);
    v.set_up();
    v.session().printer_setting = output::printer_setting_of(printer);
    v.session().printer_device = device;
    v.draw();
  }
  // The bitmap of the one job in the device, decoded.
  printer_test::Bitmap printed() const {
    const auto decoded = printer_test::decode_pcl(deck_test::read_whole_file(device));
    EXPECT_EQ(decoded.error, "");
    return decoded.bitmap;
  }

  ScratchFolder scratch;
  const std::string device = scratch.file("LPT1.PRN");
  printer_test::ScopedVariable dpi{"DPI", nullptr};
};

TEST_F(PrintKey, PrintsThePictureAreaInBothModes) {
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const char* key : {"o", "O"}) {
      SCOPED_TRACE(testing::Message() << key << " in mode " << static_cast<int>(mode));
      std::filesystem::remove(device);
      ViewerOnScreen v(mode);
      show(v, "LaserJet");
      EXPECT_EQ(v.press(key), KeyOutcome::kWait);
      EXPECT_EQ(v.console().beeps, 1);
      const auto area = picture_area_of(mode);
      const auto ink = ink_of(v.screen(), area, v.view().colours.background_colour);
      EXPECT_EQ(printer_test::cut(printed(), ink.width, ink.height), ink);
      EXPECT_GT(std::count(ink.dots.begin(), ink.dots.end(), 1), 100);  // the axes and wires
    }
  }
}

TEST_F(PrintKey, BackgroundColourChosenLastPrintsAsPaper) {
  ViewerOnScreen v;
  show(v, "LASERJET");
  const auto area = picture_area_of(ScreenMode::kVga);
  const std::int16_t before = v.view().colours.background_colour;
  // B without the redraw: the old background is on the screen and is ink now.
  EXPECT_EQ(v.press("B"), KeyOutcome::kRedraw);
  v.press("o");
  const auto old_background = ink_of(v.screen(), area, v.view().colours.background_colour);
  EXPECT_EQ(printer_test::cut(printed(), 521, 431), old_background);
  EXPECT_NE(old_background, ink_of(v.screen(), area, before));
  EXPECT_EQ(old_background.at(0, 0), 1);  // the picture area's corner, in the old background
}

TEST_F(PrintKey, NoUsableSettingOnlySoundsTheBell) {
  for (const char* printer : {"", "EPSON", "LASER JET"}) {
    SCOPED_TRACE(printer);
    ViewerOnScreen v;
    show(v, printer);
    const auto pixels = v.screen().pixels();
    EXPECT_EQ(v.press("O"), KeyOutcome::kWait);
    EXPECT_EQ(v.console().beeps, 1);
    EXPECT_FALSE(std::filesystem::exists(device));
    EXPECT_EQ(v.screen().pixels(), pixels);
  }
}

TEST_F(PrintKey, DeviceThatCannotBeOpenedEndsTheLoop) {
  ViewerOnScreen v(ScreenMode::kEga);
  show(v, "8PIN");
  v.session().printer_device = scratch.file("no folder/LPT1.PRN");
  EXPECT_EQ(v.press("o"), KeyOutcome::kOutputFailed);
  EXPECT_EQ(v.console().beeps, 0);  // the run ends instead
  ASSERT_TRUE(v.session().output_failure.has_value());
  EXPECT_EQ(v.session().output_failure->operation, "print");
  EXPECT_EQ(v.session().output_failure->file, v.session().printer_device);
  EXPECT_EQ(v.session().output_failure->reason, std::strerror(ENOENT));
}

}  // namespace
}  // namespace viewer

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/text_overlay.h"
#include "viewer/picture.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::ViewerOnScreen;

constexpr std::uint8_t kBackground = 8;
constexpr std::uint8_t kWire = 14;
constexpr std::uint8_t kHighlight = 12;
constexpr std::uint8_t kXAxis = 5;
constexpr std::uint8_t kYAxis = 2;
constexpr std::uint8_t kZAxis = 7;

// A deck whose first end at (6, 8, 0) gives the extent 100 (scale 11); that wire itself projects
// to screen x 9.985, right of the window's edge at 9.9, and leaves no mark. Wires 2 and 3 cross
// at (0, 0, -2), below the origin.
void add_known_deck(ViewerOnScreen& v, bool with_outside_wire = true) {
  if (with_outside_wire) {
    v.add(6, 8, 0, 6, 8, 0.5F);
  } else {
    v.table().extent = 100.0F;
    v.add(0, 0, -2, 0, 0, -2);  // a point wire at the crossing, to keep the numbering
  }
  v.add(-1, 0, -2, 1, 0, -2);
  v.add(0, -1, -2, 0, 1, -2);
}

class Picture : public ::testing::TestWithParam<ScreenMode> {};

INSTANTIATE_TEST_SUITE_P(BothModes, Picture, ::testing::Values(ScreenMode::kVga, ScreenMode::kEga));

TEST_P(Picture, AxesEndWhereTheProjectionPutsThem) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "velmira" : "tolvane");
    ViewerOnScreen v(GetParam());
    add_known_deck(v);
    v.set_up(mirror);
    v.draw();
    ASSERT_FLOAT_EQ(axis_length(v.view()), 2.75F);
    const auto origin = v.pixel_of(0, 0, 0);
    // The table of velmira holds X negated; its X axis runs toward -X of the table.
    const auto x_end = v.pixel_of(mirror ? -2.75 : 2.75, 0, 0);
    EXPECT_EQ(v.colour_at(x_end), kXAxis);
    EXPECT_EQ(v.colour_at(v.pixel_of(0, 2.75, 0)), kYAxis);
    EXPECT_EQ(v.colour_at(v.pixel_of(0, 0, 2.75)), kZAxis);
    EXPECT_EQ(v.colour_at(v.pixel_of(mirror ? 2.75 : -2.75, 0, 0)), kBackground);
    if (mirror) {  // up and to the left of the origin
      EXPECT_LT(x_end.x, origin.x);
      EXPECT_LT(x_end.y, origin.y);
    } else {  // down and to the right
      EXPECT_GT(x_end.x, origin.x);
      EXPECT_GT(x_end.y, origin.y);
    }
  }
}

TEST_P(Picture, SelectedWireLiesOverTheWireItCrosses) {
  ViewerOnScreen v(GetParam());
  add_known_deck(v);
  v.set_up();
  for (const std::int16_t selected : {std::int16_t{2}, std::int16_t{3}}) {
    v.session().selected_wire = selected;
    v.draw();
    EXPECT_EQ(v.colour_at(v.pixel_of(0, 0, -2)), kHighlight) << selected;
    EXPECT_EQ(v.colour_at(v.pixel_of(0.8, 0, -2)), selected == 2 ? kHighlight : kWire);
    EXPECT_EQ(v.colour_at(v.pixel_of(0, 0.8, -2)), selected == 3 ? kHighlight : kWire);
  }
}

TEST_P(Picture, WireOutsideTheWindowLeavesNoMarkAndNothingIsDrawnOutsideTheArea) {
  ViewerOnScreen with(GetParam());
  add_known_deck(with, true);
  with.set_up();
  with.session().selected_wire = 2;
  with.draw();
  ViewerOnScreen without(GetParam());
  add_known_deck(without, false);
  without.set_up();
  without.session().selected_wire = 2;
  without.draw();
  EXPECT_TRUE(with.screen().pixels() == without.screen().pixels());

  // A wire running far out of the window is cut at the area's edge.
  with.add(0, 0, -2, 500, 0, -2);
  with.draw();
  const int bottom = with.mode().frame_bottom;
  int outside_marks = 0;
  for (int y = 0; y < with.screen().height(); ++y) {
    for (int x = 0; x < with.screen().width(); ++x) {
      const bool inside = x >= 10 && x <= 530 && y >= 10 && y <= bottom;
      if (!inside && with.screen().pixel(x, y) != 0) ++outside_marks;
    }
  }
  EXPECT_EQ(outside_marks, 0);
}

TEST_P(Picture, BackgroundOfTheWireColourHidesOnlyTheWires) {
  ViewerOnScreen v(GetParam());
  add_known_deck(v);
  v.set_up();
  v.session().selected_wire = 2;
  v.view().colours.background_colour = kWire;
  v.draw();
  EXPECT_EQ(v.colour_at(v.pixel_of(0, 0.8, -2)), kWire);  // wire 3, gone in the background
  EXPECT_EQ(v.colour_at(v.pixel_of(0.8, 0, -2)), kHighlight);
  EXPECT_EQ(v.colour_at(v.pixel_of(0, 2.75, 0)), kYAxis);
}

TEST_P(Picture, OneWireIsDrawnTwiceAndTheTextAroundThePictureStays) {
  ViewerOnScreen v(GetParam());
  v.add(0, -1, -1, 0, 1, -1);
  v.set_up();
  console::locate(v.screen(), 2, 68);
  console::write_text(v.screen(), "AXIS LENGTH:");
  console::locate(v.screen(), 20, 10);
  console::write_text(v.screen(), "Enter segment number? 7");
  v.draw();
  int wire_pixels = 0;
  int highlight_pixels = 0;
  for (const std::uint8_t p : v.screen().pixels()) {
    wire_pixels += p == kWire ? 1 : 0;
    highlight_pixels += p == kHighlight ? 1 : 0;
  }
  EXPECT_EQ(wire_pixels, 0);  // every pixel of the wire drawn again in the highlight colour
  EXPECT_GT(highlight_pixels, 100);
  EXPECT_EQ(console::row_text(v.screen(), 2).substr(67, 12), "AXIS LENGTH:");
  // The prompt inside the picture area is painted over.
  EXPECT_EQ(v.screen().pixel(9 * 8 + 3, 19 * 8 + 3), kBackground);
}

TEST_P(Picture, PatchesAreSquaresOfTheirAreaInTheirPlaneInTheWireColour) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "velmira" : "tolvane");
    ViewerOnScreen v(GetParam());
    add_known_deck(v);
    // Area 4 centred at (3, 0, -2), its tangents along X and Y: a square of side 2 in the plane
    // Z = -2. A patch of no area shows nothing.
    geometry::Patch square;
    square.x = 3;
    square.z = -2;
    square.t1 = {1, 0, 0};
    square.t2 = {0, 1, 0};
    square.area = 4;
    geometry::Patch none = square;
    none.x = -3;
    none.area = 0;
    const std::vector<geometry::Patch> patches{square, none};
    v.context().patches = patches;
    v.set_up(mirror);
    v.draw();
    // The table of velmira holds X negated, and so are the squares drawn: their corners lie
    // where the view puts them.
    const double side = mirror ? -1.0 : 1.0;
    for (const auto& [x, y] : {std::pair{2.0, 1.0}, {2.0, -1.0}, {4.0, 1.0}, {4.0, -1.0}}) {
      EXPECT_EQ(v.colour_at(v.pixel_of(side * x, y, -2)), kWire) << x << " " << y;
    }
    EXPECT_EQ(v.colour_at(v.pixel_of(side * 3, 0, -2)), kBackground);
    EXPECT_EQ(v.colour_at(v.pixel_of(-side * 3, 1, -2)), kBackground);
    EXPECT_EQ(v.colour_at(v.pixel_of(-side * 2, 0, -2)), kBackground);
  }
}

}  // namespace
}  // namespace viewer

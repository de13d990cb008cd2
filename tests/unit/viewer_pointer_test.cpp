// What the pointer does to the view: drags turn it and move the picture, the wheel scales it, a
// click picks a wire. Each reaches the view state as the keys do, so the same view comes from
// either, screen for screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "viewer/panel.h"
#include "viewer/view_loop.h"
#include "viewer/wire_pick.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::script_of;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

// Acts on every token of a script, keys and pointer actions alike, drawing after each as the
// loop does.
KeyOutcome act(ViewerOnScreen& v, const std::string& tokens) {
  const console::KeyScript script = script_of(tokens);
  console::ScriptFrontEnd front(script, console::DisplayOffer::kVga);
  KeyOutcome outcome = KeyOutcome::kRedraw;
  const std::size_t steps = script.keys.size() + script.pointer.size();
  for (std::size_t i = 0; i < steps; ++i) {
    outcome = act_on_input(v.context(), front.wait_input(v.screen()));
    v.draw();
  }
  return outcome;
}

// The three wires of the view-loop tests: extent 100, scale 11.
void three_wires(ViewerOnScreen& v, bool mirror = false) {
  v.add(0, 0, 0, 10, 0, 0, 1, 1);
  v.add(0, 0, 1, 0, 1, 1, 2, 3);
  v.add(0, 0, 2, 0, 2, 2, 3, 5);
  v.set_up(mirror);
  write_side_panel(v.screen(), v.view(), v.mode(), {});
  write_listing_start(v.screen(), v.session().data_line_length, v.table(), v.mode());
  v.draw();
}

std::string click_at(ViewerOnScreen::Pixel p) {
  return "CLICK(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// The pixel halfway along the drawn line of wire i.
ViewerOnScreen::Pixel midpoint_of(ViewerOnScreen& v, int i) {
  const geometry::Wire& w = v.table().wires[static_cast<std::size_t>(i)];
  const auto a = v.pixel_of(w.x1, w.y1, w.z1);
  const auto b = v.pixel_of(w.x2, w.y2, w.z2);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

TEST(ViewerPointer, TokensLeaveTheViewAsTheyShould) {
  struct Case {
    const char* tokens;
    float phi, theta;
    KeyOutcome outcome;
    const char* angles;  // as the panel shows them
  };
  const Case cases[] = {
      {"DRAG(10,0)", 310, 60, KeyOutcome::kRedraw, " 310  60"},
      {"DRAG(-10,0)", 330, 60, KeyOutcome::kRedraw, " 330  60"},
      {"DRAG(0,10)", 320, 50, KeyOutcome::kRedraw, " 320  50"},
      {"DRAG(0,-10)", 320, 70, KeyOutcome::kRedraw, " 320  70"},
      {"DRAG(3,-4)", 317, 64, KeyOutcome::kRedraw, " 317  64"},
      {"DRAG(0,-130)", 320, 180, KeyOutcome::kRedraw, " 320 180"},  // THETA held at 180
      {"DRAG(0,75)", 320, 0, KeyOutcome::kRedraw, " 320   0"},      // and at 0
      {"DRAG(0,-130) DRAG(0,20)", 320, 160, KeyOutcome::kRedraw, " 320 160"},
      {"DRAG(-40,0)", 0, 60, KeyOutcome::kRedraw, "   0  60"},  // PHI mod 360
      {"DRAG(-400,0)", 0, 60, KeyOutcome::kRedraw, "   0  60"},
      {"DRAG(400,0)", 280, 60, KeyOutcome::kRedraw, " 280  60"},
      {"DRAG(725,0)", 315, 60, KeyOutcome::kRedraw, " 315  60"},
      {"DRAG(32767,-32768)", 313, 180, KeyOutcome::kRedraw, " 313 180"},
      {"DRAG(0,0)", 320, 60, KeyOutcome::kRedraw, " 320  60"},
      {"WHEEL(0)", 320, 60, KeyOutcome::kRedraw, " 320  60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tokens);
    ViewerOnScreen v;
    three_wires(v);
    const float scale = v.view().scale;
    EXPECT_EQ(act(v, c.tokens), c.outcome);
    EXPECT_EQ(v.view().phi, c.phi);
    EXPECT_EQ(v.view().theta, c.theta);
    EXPECT_EQ(text_from(v.screen(), 16, 68), c.angles);
    EXPECT_EQ(v.view().scale, scale);
    EXPECT_EQ(v.view().axis_shift_x, 0.0F);
    EXPECT_EQ(v.view().axis_shift_y, 0.0F);
    EXPECT_EQ(v.session().selected_wire, 1);
  }
}

// The screen and view state after a script, to compare a run with the mouse and one with keys.
struct Seen {
  std::vector<std::uint8_t> pixels;
  float phi, theta, scale, shift_x, shift_y;
  std::int16_t selected;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "PHI " << s.phi << " THETA " << s.theta << " scale " << s.scale << " shifts " << s.shift_x
      << " " << s.shift_y << " wire " << s.selected << ", " << s.pixels.size() << " pixels";
}

Seen seen_after(const std::string& tokens, ScreenMode mode = ScreenMode::kVga) {
  ViewerOnScreen v(mode);
  three_wires(v);
  act(v, tokens);
  const ViewState& s = v.view();
  return {v.screen().pixels(),      s.phi, s.theta, s.scale, s.axis_shift_x, s.axis_shift_y,
          v.session().selected_wire};
}

TEST(ViewerPointer, MouseTokensGiveTheScreenOfTheirKeys) {
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    ViewerOnScreen v(mode);
    three_wires(v);
    struct Case {
      std::string mouse;
      std::string keys;
    };
    const std::vector<Case> cases = {
        // A notch away zooms in, as PGDN does, about the place the keys keep.
        {"WHEEL(1)", "PGDN"},
        {"WHEEL(-1)", "PGUP"},
        {"WHEEL(3)", "PGDN PGDN PGDN"},
        {"WHEEL(-2) WHEEL(1)", "PGUP PGUP PGDN"},
        // Over a pixel off the picture area, the same.
        {"WHEEL(1,600,200)", "PGDN"},
        {"DRAG(10,0) DRAG(-10,0)", "END"},
        {"DRAG(-10,0)", "RIGHT"},
        {"DRAG(10,0)", "LEFT"},
        {"DRAG(0,-10)", "UP"},
        {"DRAG(0,10)", "DOWN"},
        {"DRAG(-20,-30) PGUP", "RIGHT RIGHT UP UP UP PGUP"},
        {click_at(midpoint_of(v, 2)), "+"},
        {click_at(midpoint_of(v, 3)), "-"},
        {"+ " + click_at(midpoint_of(v, 1)), "END"},
        {"CLICK(5,5)", "END"},  // on the frame: nothing
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.mouse << " as " << c.keys << " in mode " << static_cast<int>(mode));
      EXPECT_EQ(seen_after(c.mouse, mode), seen_after(c.keys, mode));
    }
    // And the mouse did something.
    EXPECT_NE(seen_after("WHEEL(1)", mode), seen_after("END", mode));
    EXPECT_NE(seen_after(click_at(midpoint_of(v, 2)), mode), seen_after("END", mode));
  }
}

TEST(ViewerPointer, RightDragKeepsThePointUnderThePointer) {
  struct Case {
    const char* before;  // keys that set the scale first
    int dx, dy;
  };
  const Case cases[] = {{"END", 37, -21}, {"PGUP PGUP", -100, 64}, {"PGDN", 1, 1}, {"6 8", 0, -3}};
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.before << " RDRAG(" << c.dx << "," << c.dy << ") mode "
                                      << static_cast<int>(mode));
      ViewerOnScreen v(mode);
      three_wires(v);
      act(v, c.before);
      const float scale = v.view().scale;
      const auto origin = v.pixel_of(0, 0, 0);
      const auto end = v.pixel_of(10, 0, 0);
      EXPECT_EQ(act(v, "RDRAG(" + std::to_string(c.dx) + "," + std::to_string(c.dy) + ")"),
                KeyOutcome::kRedraw);
      EXPECT_EQ(v.pixel_of(0, 0, 0).x, origin.x + c.dx);
      EXPECT_EQ(v.pixel_of(0, 0, 0).y, origin.y + c.dy);
      EXPECT_EQ(v.pixel_of(10, 0, 0).x, end.x + c.dx);
      EXPECT_EQ(v.pixel_of(10, 0, 0).y, end.y + c.dy);
      EXPECT_EQ(v.view().scale, scale);
      // The window installed is the view's.
      EXPECT_FLOAT_EQ(static_cast<float>(v.screen().window.x1),
                      v.view().window_corner_x + v.view().axis_shift_x);
      // 0 brings it back, as after the digit keys.
      act(v, "0");
      EXPECT_EQ(v.view().axis_shift_x, 0.0F);
    }
  }
  // There and back gives the picture it started from.
  EXPECT_EQ(seen_after("RDRAG(40,-25) RDRAG(-40,25)").pixels, seen_after("END").pixels);
}

// A view in which wire i runs across the screen: PHI 90 and THETA 90 put -X to the right and +Z up.
class Pick : public ::testing::Test {
 protected:
  void SetUp() override {
    v.add(0, 0, 0, 10, 0, 0);  // extent 100, scale 11
    v.set_up();
    v.view().phi = 90;
    v.view().theta = 90;
  }
  void wire_across(float z) { v.add(-1, 0, z, -3, 0, z); }
  std::int16_t nearest(int x, int y) {
    v.draw();
    return wire_nearest(v.screen(), scene_of(v.context()), x, y);
  }
  ViewerOnScreen v;
};

TEST_F(Pick, TheNearestDrawnLineWithinSixPixels) {
  wire_across(1.0F);  // wire 2
  const auto a = v.pixel_of(-1, 0, 1);
  const auto b = v.pixel_of(-3, 0, 1);
  ASSERT_EQ(a.y, b.y);
  const int mid = (a.x + b.x) / 2;
  EXPECT_EQ(nearest(mid, a.y), 2);
  EXPECT_EQ(nearest(mid, a.y - 6), 2);
  EXPECT_EQ(nearest(mid, a.y + 6), 2);
  EXPECT_EQ(nearest(mid, a.y - 7), 0);
  EXPECT_EQ(nearest(mid, a.y + 7), 0);
  // Past an end the distance is to the end pixel: 3 across and 5 down is within 6, 5 and 5 not.
  EXPECT_EQ(nearest(b.x + 3, b.y + 5), 2);
  EXPECT_EQ(nearest(b.x + 5, b.y + 5), 0);
}

TEST_F(Pick, OfTwoLinesTheNearerAndOfEquallyNearTheLowerNumbered) {
  wire_across(1.0F);  // wire 2
  wire_across(1.0F);  // wire 3, on top of it
  const auto a = v.pixel_of(-2, 0, 1);
  EXPECT_EQ(nearest(a.x, a.y), 2);
  v.add(-1, 0, 1.4F, -3, 0, 1.4F);  // wire 4, above them
  const auto upper = v.pixel_of(-2, 0, 1.4F);
  ASSERT_LT(upper.y, a.y - 6);
  EXPECT_EQ(nearest(a.x, upper.y + 1), 4);
  EXPECT_EQ(nearest(a.x, a.y - 1), 2);
}

TEST_F(Pick, OnlyWhatIsDrawnInThePictureArea) {
  // A line just above the top edge of the area is clipped away, however near a click inside.
  const float top = v.view().window_corner_y + v.view().scale;
  v.add(-1, 0, top * 1.01F, -3, 0, top * 1.01F);  // wire 2
  const auto above = v.pixel_of(-2, 0, top * 1.01F);
  ASSERT_LT(above.y, 10);
  ASSERT_GT(above.y, 10 - 6);
  EXPECT_EQ(nearest(above.x, 10), 0);
  // A line through the frame is picked where it is drawn, not on the frame.
  const auto through = v.pixel_of(0, 0, 0);  // wire 1 runs from the origin off to the left
  EXPECT_EQ(nearest(through.x, through.y), 1);
  EXPECT_EQ(nearest(9, through.y), 0);   // the frame column beside the area
  EXPECT_EQ(nearest(10, through.y), 1);  // the area's first column
  EXPECT_EQ(nearest(600, 100), 0);       // the side panel
  EXPECT_EQ(nearest(100, 470), 0);       // the listing
  EXPECT_EQ(nearest(-5, -5), 0);         // off the screen (a border of the window)
}

TEST_F(Pick, TheAreasLastColumnAndRowAreInsideIt) {
  // A line from the origin far off to the right is drawn up to the area's last column.
  v.add(0, 0, 0, -100, 0, 0);  // wire 2
  const console::PixelRect area = picture_area(scene_of(v.context()).frame_bottom);
  const auto origin = v.pixel_of(0, 0, 0);
  EXPECT_EQ(nearest(area.x2, origin.y), 2);
  EXPECT_EQ(nearest(area.x2 + 1, origin.y), 0);
  // And one far down, to the area's last row.
  v.add(-2, 0, 0, -2, 0, -100);  // wire 3
  const auto top = v.pixel_of(-2, 0, 0);
  EXPECT_EQ(nearest(top.x, area.y2), 3);
  EXPECT_EQ(nearest(top.x, area.y2 + 1), 0);
}

TEST(ViewerPointer, AClickWithNothingNearLeavesThePictureStanding) {
  ViewerOnScreen v;
  three_wires(v);
  act(v, "+");
  const std::string data_line = text_from(v.screen(), 58, 1);
  for (const char* token : {"CLICK(520,20)", "CLICK(5,200)", "CLICK(600,100)", "CLICK(700,-3)"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(act(v, token), KeyOutcome::kWait);
    EXPECT_EQ(v.session().selected_wire, 2);
    EXPECT_EQ(text_from(v.screen(), 58, 1), data_line);
  }
}

TEST(ViewerPointer, AClickPicksTheMirroredLineAsDrawn) {
  ViewerOnScreen v;
  three_wires(v, true);  // the table holds X negated
  const auto mid = midpoint_of(v, 1);
  act(v, "+");
  EXPECT_EQ(act(v, click_at(mid)), KeyOutcome::kRedraw);
  EXPECT_EQ(v.session().selected_wire, 1);
  // The data line reads as the deck gives it.
  EXPECT_EQ(text_from(v.screen(), 58, 1), data_line_text(v.table(), 1, true));
}

TEST(ViewerPointer, TheWheelRewritesTheAxisLength) {
  ViewerOnScreen v;
  three_wires(v);
  act(v, "WHEEL(-4)");
  EXPECT_EQ(text_from(v.screen(), 4, 68), "    5.500");
  act(v, "WHEEL(8)");
  EXPECT_EQ(text_from(v.screen(), 4, 68), "    1.375");
}

// The wheel over a pixel of the picture zooms about the point under it, which stays under it.
TEST(ViewerPointer, TheWheelKeepsThePointUnderThePointer) {
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    ViewerOnScreen v(mode);
    three_wires(v);
    // A point of the structure and where it is drawn.
    const geometry::Wire& w = v.table().wires[2];
    const double x = w.x1;
    const double y = w.y1;
    const double z = w.z1;
    const auto at = v.pixel_of(x, y, z);
    for (const char* notches : {"1", "3", "-2", "-5"}) {
      SCOPED_TRACE(notches);
      const float scale = v.view().scale;
      act(v, std::string("WHEEL(") + notches + "," + std::to_string(at.x) + "," +
                 std::to_string(at.y) + ")");
      EXPECT_NE(v.view().scale, scale);
      const auto now = v.pixel_of(x, y, z);
      EXPECT_LE(std::abs(now.x - at.x), 1);
      EXPECT_LE(std::abs(now.y - at.y), 1);
    }
  }
}

TEST(ViewerPointer, ADroppedFileIsHandedToTheShellAndNothingPendingWaits) {
  ViewerOnScreen v;
  three_wires(v);
  EXPECT_EQ(act_on_input(v.context(), console::Input{{}, {}, "/decks/yagi3.nec"}),
            KeyOutcome::kOpenDeck);
  EXPECT_EQ(v.session().deck_to_open, "/decks/yagi3.nec");
  EXPECT_EQ(act_on_input(v.context(), console::Input{}), KeyOutcome::kWait);
  EXPECT_EQ(act_on_input(v.context(), console::Input{"\x1b", {}, {}}), KeyOutcome::kQuit);
}

}  // namespace
}  // namespace viewer

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/font8x8.h"
#include "console/text_overlay.h"
#include "deck/control_cards.h"
#include "deck/markers.h"
#include "viewer/annotation_drawing.h"
#include "viewer/annotations.h"
#include "viewer/distance_row.h"
#include "viewer/info_rows.h"
#include "viewer/panel.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

constexpr std::uint8_t kWire = 14;
constexpr std::uint8_t kHighlight = 12;

TEST(AxisViews, StepFromXToYToZAndBackToTheViewTheyLeft) {
  AxisViewCycle cycle;
  float phi = 320.0F;
  float theta = 60.0F;
  struct View {
    float phi;
    float theta;
  };
  for (const View want : {View{0, 90}, View{90, 90}, View{0, 0}, View{320, 60}, View{0, 90}}) {
    next_axis_view(cycle, phi, theta);
    EXPECT_EQ(phi, want.phi);
    EXPECT_EQ(theta, want.theta);
  }
  // A turn by hand after the first view ends the cycle: it starts again from the new view.
  phi = 10.0F;
  next_axis_view(cycle, phi, theta);
  EXPECT_EQ(phi, 0.0F);
  EXPECT_EQ(theta, 90.0F);
  for (int i = 0; i < 3; ++i) next_axis_view(cycle, phi, theta);
  EXPECT_EQ(phi, 10.0F);
  EXPECT_EQ(theta, 90.0F);
}

TEST(DistanceRow, NumbersHaveFourDecimalsAndZeroIsZero) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c : {Case{static_cast<double>(0.21F), "0.2100"}, Case{0.0, "0"}, Case{-0.0, "0"},
                       Case{0.00004, "0"}, Case{-0.00004, "0"}, Case{0.00005001, "0.0001"},
                       Case{-0.6, "-0.6000"}, Case{1.2, "1.2000"}, Case{99999.99, "99999.9900"},
                       Case{123456.789, "1.2346E+05"}, Case{-3.4e38, "-3.4000E+38"}}) {
    EXPECT_EQ(distance_number(c.value), c.text) << c.value;
  }
}

class DistanceText : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wire 1 along Z, wire 2 elsewhere, wire 3 parallel to wire 1 and 0.21 further along X;
    // wires 4 and 5 skew, as in the worked case of the closest approach.
    add(0, 0, -.5F, 0, 0, .5F);
    add(3, 3, 3, 3, 4, 3);
    add(.21F, 0, -.5F, .21F, 0, .5F);
    add(0, 0, 0, 2, 0, 0);
    add(1, -1, 1, 1, 1, 2);
  }
  void add(float x1, float y1, float z1, float x2, float y2, float z2) {
    table.wires[static_cast<std::size_t>(++table.wire_count)] = {1,  1,  x1, y1,   z1,
                                                                 x2, y2, z2, .001F};
  }
  geometry::WireTable table;
};

TEST_F(DistanceText, GivesTheDistanceAndItsStepAsTheDeckGivesThem) {
  EXPECT_EQ(distance_text(table, 1, 3, false), "DIST 1 TO 3: 0.2100 DX 0.2100 DY 0 DZ 0");
  EXPECT_EQ(distance_text(table, 3, 1, false), "DIST 3 TO 1: 0.2100 DX -0.2100 DY 0 DZ 0");
  EXPECT_EQ(distance_text(table, 4, 5, false), "DIST 4 TO 5: 1.3416 DX 0 DY -0.6000 DZ 1.2000");
  // A table held mirrored reads as the deck: X negated back.
  for (int i = 1; i <= table.wire_count; ++i) {
    table.wires[static_cast<std::size_t>(i)].x1 = -table.wires[static_cast<std::size_t>(i)].x1;
    table.wires[static_cast<std::size_t>(i)].x2 = -table.wires[static_cast<std::size_t>(i)].x2;
  }
  EXPECT_EQ(distance_text(table, 1, 3, true), "DIST 1 TO 3: 0.2100 DX 0.2100 DY 0 DZ 0");
  EXPECT_EQ(distance_text(table, 1, 3, false), "DIST 1 TO 3: 0.2100 DX -0.2100 DY 0 DZ 0");
}

TEST(InfoRows, TheDistanceRowIsDirectlyBelowTheDataLineInEitherMode) {
  EXPECT_EQ(row_below_data_line(mode_values_of(ScreenMode::kVga), kDistanceLine), 59);
  EXPECT_EQ(row_below_data_line(mode_values_of(ScreenMode::kEga), kDistanceLine), 42);
  EXPECT_EQ(row_below_data_line(mode_values_of(ScreenMode::kVga), 2), 60);
  EXPECT_EQ(row_below_data_line(mode_values_of(ScreenMode::kVga), 3), 0);
  EXPECT_EQ(row_below_data_line(mode_values_of(ScreenMode::kEga), 0), 0);
}

TEST(Labels, ATagAWireNumberOrBoth) {
  const geometry::Wire w{-12, 1, 0, 0, 0, 1, 0, 0, .001F};
  EXPECT_EQ(label_text(w, 305, 305, {true, false, false, 0}), "-12");
  EXPECT_EQ(label_text(w, 305, 305, {false, true, false, 0}), "305");
  EXPECT_EQ(label_text(w, 12000, 12000, {true, true, false, 0}), "-12/12000");
  EXPECT_EQ(label_text(w, 305, 305, {false, false, true, 0}), "");
  // A run of wires: its range of wire numbers.
  EXPECT_EQ(label_text(w, 11000, 12000, {true, true, false, 0}), "-12/11000-12000");
  EXPECT_EQ(label_text(w, 3, 40, {true, false, false, 0}), "-12");
}

class Annotated : public ::testing::TestWithParam<ScreenMode> {
 protected:
  Annotated() : v(GetParam()) {
    v.add(6, 8, 0, 6, 8, .5F);  // extent 100: scale 11
    v.add(-4, 0, -3, 4, 0, -3, 7, 5);
    v.add(0, -4, 2, 0, 4, 2, 305, 4);
    v.set_up();
  }

  std::vector<std::uint8_t> picture() {
    v.draw();
    return v.screen().pixels();
  }

  // How many pixels of a colour the picture area holds.
  int count(std::uint8_t colour) {
    int n = 0;
    for (const std::uint8_t p : v.screen().pixels()) n += p == colour ? 1 : 0;
    return n;
  }

  ViewerOnScreen v;
};

INSTANTIATE_TEST_SUITE_P(BothModes, Annotated,
                         ::testing::Values(ScreenMode::kVga, ScreenMode::kEga));

// Each key on, then off again: the picture and every row of text as they were.
TEST_P(Annotated, EveryKeyPressedTwiceLeavesTheScreenAsItWas) {
  rewrite_angles(v.screen(), v.view(), v.mode());  // as the side panel shows them
  const std::vector<std::uint8_t> plain = picture();
  for (const char* key : {"a", "A", "w", "W", "e", "E", "d", "D", "F7", "F10"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(v.press(key), KeyOutcome::kRedraw);
    EXPECT_NE(picture(), plain);
    EXPECT_EQ(v.press(key), KeyOutcome::kRedraw);
    EXPECT_EQ(picture(), plain);
  }
  // V four times comes back to the first view and its panel angles.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.press("v"), KeyOutcome::kRedraw);
  EXPECT_EQ(picture(), plain);
}

// Where the glyph's ink lies all in the label colour: the corners of its cell.
std::vector<ViewerOnScreen::Pixel> glyph_places(ViewerOnScreen& v, char c) {
  const console::Glyph& glyph = console::glyph_of(c);
  std::vector<ViewerOnScreen::Pixel> found;
  for (int y = 10; y + 7 <= v.mode().frame_bottom; ++y) {
    for (int x = 10; x + 7 <= 530; ++x) {
      bool all = true;
      for (int r = 0; r < 8 && all; ++r) {
        for (int b = 0; b < 8 && all; ++b) {
          const bool ink = (glyph[static_cast<std::size_t>(r)] & (0x80U >> b)) != 0;
          all = !ink || v.colour_at({x + b, y + r}) == kLabelColour;
        }
      }
      if (all) found.push_back({x, y});
    }
  }
  return found;
}

TEST_P(Annotated, LabelsStandBesideTheMiddleOfTheirLinesClearOfThem) {
  v.session().selected_wire = 3;
  v.press("a");
  v.draw();
  // Wire 2 runs from (-4, 0, -3) to (4, 0, -3): its tag "7" stands within a few pixels of the
  // line's middle, above the line, and leaves the line's pixels there to the wire.
  const auto middle = v.pixel_of(0, 0, -3);
  const auto places = glyph_places(v, '7');
  ASSERT_EQ(places.size(), 1U);
  const int cx = places[0].x + 4;
  const int cy = places[0].y + 4;
  EXPECT_LE(std::abs(cx - middle.x), 8);
  EXPECT_LT(cy, middle.y);
  EXPECT_GE(middle.y - cy, 5);
  EXPECT_LE(middle.y - cy, 12);
  int wire_pixels = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const std::uint8_t at = v.colour_at({middle.x + dx, middle.y + dy});
      EXPECT_NE(at, kLabelColour);
      wire_pixels += at == kWire ? 1 : 0;
    }
  }
  EXPECT_GT(wire_pixels, 0);
  // The selected wire 3 keeps every pixel of its line, label or not.
  EXPECT_EQ(v.colour_at(v.pixel_of(0, 0, 2)), kHighlight);
  EXPECT_EQ(glyph_places(v, '3').size(), 1U);  // "305"'s first digit
}

// A line straight up and down on the screen has no side toward the top: its label goes on its
// right, whichever way the wire is given.
TEST_P(Annotated, AVerticalLinesLabelIsOnItsRightWhicheverWayItRuns) {
  std::vector<ViewerOnScreen::Pixel> seen;
  for (const bool upward : {true, false}) {
    SCOPED_TRACE(upward ? "upward" : "downward");
    ViewerOnScreen w(GetParam());
    w.add(6, 8, 0, 6, 8, .5F);  // extent 100: scale 11
    if (upward) {
      w.add(-2, 0, -4, -2, 0, 4, 9);
    } else {
      w.add(-2, 0, 4, -2, 0, -4, 9);
    }
    w.set_up();
    w.press("a");
    w.draw();
    const auto bottom = w.pixel_of(-2, 0, -4);
    const auto top = w.pixel_of(-2, 0, 4);
    ASSERT_EQ(bottom.x, top.x);
    const auto places = glyph_places(w, '9');
    ASSERT_EQ(places.size(), 1U);
    EXPECT_GT(places[0].x, top.x);
    seen.push_back(places[0]);
  }
  EXPECT_EQ(seen[0].x, seen[1].x);
  EXPECT_EQ(seen[0].y, seen[1].y);
}

// The ink of a text in the screen's font: how many pixels its glyphs light.
int ink_of(std::string_view text) {
  int n = 0;
  for (const char c : text) {
    for (const std::uint8_t row : console::glyph_of(c)) n += std::popcount(row);
  }
  return n;
}

// A helix of one wire per turn piece is one run of its tag: one label, beside its middle wire,
// where one label per wire piled up into a blot.
TEST_P(Annotated, ARunOfWiresOfOneTagHasOneLabel) {
  ViewerOnScreen h(GetParam());
  constexpr int kPieces = 60;
  for (int i = 0; i < kPieces; ++i) {
    const double a = i * 0.5;
    const double b = (i + 1) * 0.5;
    h.add(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
          static_cast<float>(0.05 * i), static_cast<float>(std::cos(b)),
          static_cast<float>(std::sin(b)), static_cast<float>(0.05 * (i + 1)), 4);
  }
  h.add(0, 0, -2, 0, 0, -1, 2);  // a wire of its own tag below it
  h.set_up();
  h.session().selected_wire = 1;
  h.press("f");
  const auto label_pixels = [&h] {
    h.draw();
    int n = 0;
    for (const std::uint8_t p : h.screen().pixels()) n += p == kLabelColour ? 1 : 0;
    return n;
  };
  const int without = label_pixels();  // the panel's text
  h.press("w");
  EXPECT_EQ(label_pixels() - without, ink_of("1-60") + ink_of("61"));
  h.press("w");
  h.press("a");
  EXPECT_EQ(label_pixels() - without, ink_of("4") + ink_of("2"));
}

// Labels that would cover each other: the first written stays whole and the later one is left
// out; the selected wire's label is written first.
TEST_P(Annotated, ALabelThatWouldCoverAnotherIsLeftOut) {
  for (const int selected : {1, 2}) {
    SCOPED_TRACE(selected);
    ViewerOnScreen o(GetParam());
    o.add(-1, 0, 0, 1, 0, 0, 3);
    o.add(-1, 0, 0.001F, 1, 0, 0.001F, 5);  // on the same pixels, another tag
    o.set_up();
    o.view().theta = 90;  // from the side: the two lines coincide
    o.view().phi = 90;
    set_world_window(o.screen(), o.view());
    o.session().selected_wire = static_cast<std::int16_t>(selected);
    o.press("a");
    o.draw();
    EXPECT_EQ(glyph_places(o, selected == 1 ? '3' : '5').size(), 1U);
    EXPECT_EQ(glyph_places(o, selected == 1 ? '5' : '3').size(), 0U);
  }
}

// An LD card on every segment of a tag (or of the structure) marks each run of its wires once,
// at the middle of the run's middle wire; a load on some segments marks each of them.
TEST_P(Annotated, ALoadOnEverySegmentMarksItsRunOnce) {
  const auto load_pixels = [](const char* card) {
    ViewerOnScreen m(GetParam());
    for (int i = 0; i < 9; ++i) {
      m.add(static_cast<float>(i), 0, 0, static_cast<float>(i + 1), 0, 0, 6, 3);
    }
    m.add(0, 3, 0, 9, 3, 0, 8, 9);
    deck::ControlCards cards;
    deck::scan_control_line(card, 1, {}, cards);
    m.session().markers = deck::place_markers(cards, m.table());
    m.set_up();
    m.session().selected_wire = 1;
    m.press("e");
    m.draw();
    int n = 0;
    for (const std::uint8_t p : m.screen().pixels()) n += p == kLoadColour ? 1 : 0;
    return n;
  };
  const int one_square = 24;  // the outline of a 7 x 7 square
  EXPECT_EQ(load_pixels("LD 0 6 1 27 50"), one_square);
  EXPECT_EQ(load_pixels("LD 0 6 0 0 50"), one_square);      // 0 0: every segment
  EXPECT_EQ(load_pixels("LD 0 0 0 0 50"), 2 * one_square);  // two runs: tags 6 and 8
  EXPECT_GT(load_pixels("LD 0 6 1 26 50"), one_square);     // all but one: each segment
}

TEST_P(Annotated, SegmentEndsOnEveryWireAndTheirEndsWithoutSegments) {
  v.table().wires[1].segs = 0;  // wire 1 (mostly outside the window) still shows its ends
  v.press("e");
  v.draw();
  // Wire 2 is cut into 5: its ends and the boundaries at -2.4, -0.8, 0.8 and 2.4.
  for (const double x : {-4.0, -2.4, -0.8, 0.8, 2.4, 4.0}) {
    const auto p = v.pixel_of(x, 0, -3);
    for (int dy = -1; dy <= 1; ++dy) {
      EXPECT_EQ(v.colour_at({p.x, p.y + dy}), kSegmentEndColour) << x << " " << dy;
    }
  }
}

TEST_P(Annotated, SegmentsTooShortToTellApartRunTogetherIntoABand) {
  v.table().wires[2].segs = 32767;
  v.press("e");
  v.draw();
  const auto p = v.pixel_of(0.001, 0, -3);
  EXPECT_EQ(v.colour_at(p), kSegmentEndColour);
  EXPECT_EQ(v.colour_at({p.x, p.y - 1}), kSegmentEndColour);
  EXPECT_EQ(v.colour_at({p.x, p.y + 1}), kSegmentEndColour);
}

TEST_P(Annotated, MarkersSitOnTheirSegmentsAndFollowTheMirror) {
  for (const bool mirror : {false, true}) {
    SCOPED_TRACE(mirror ? "velmira" : "tolvane");
    ViewerOnScreen m(GetParam());
    m.add(6, 8, 0, 6, 8, .5F);
    m.add(-4, 0, -3, 4, 0, -3, 7, 5);
    m.add(0, -4, 2, 0, 4, 2, 305, 4);
    deck::ControlCards cards;
    for (const char* line : {"EX 0 7 3", "LD 0 305 1 1", "TL 7 1 305 4"}) {
      deck::scan_control_line(line, 1, {}, cards);
    }
    m.session().markers = deck::place_markers(cards, m.table());
    m.set_up(mirror);
    m.session().selected_wire = 1;
    m.press("e");
    m.draw();
    const double x_sign = mirror ? -1.0 : 1.0;
    // The feed at the middle of wire 2's segment 3 (x = 0), the load at the middle of wire 3's
    // first segment (y = -3), and the line between wire 2's first and wire 3's last segment.
    EXPECT_EQ(m.colour_at(m.pixel_of(0, 0, -3)), kFeedColour);
    const auto load = m.pixel_of(0, -3, 2);
    EXPECT_EQ(m.colour_at({load.x - 3, load.y - 3}), kLoadColour);
    EXPECT_EQ(m.colour_at({load.x + 3, load.y + 3}), kLoadColour);
    int dots = 0;
    for (const std::uint8_t p : m.screen().pixels()) dots += p == kLineColour ? 1 : 0;
    EXPECT_GT(dots, 5);
    const auto from = m.pixel_of(x_sign * -3.2, 0, -3);
    EXPECT_EQ(m.colour_at(from), kLineColour);
  }
}

TEST_P(Annotated, TheDistanceRowFollowsTheSelectionAndGoesWithTheMark) {
  const int row = row_below_data_line(v.mode(), kDistanceLine);
  v.press("+");
  v.press("d");
  EXPECT_EQ(text_from(v.screen(), row, 1), "DIST FROM 2: SELECT ANOTHER WIRE (+, - OR n)");
  v.press("+");
  EXPECT_EQ(text_from(v.screen(), row, 1), "DIST 2 TO 3: 5.0000 DX 0 DY 0 DZ 5.0000");
  v.draw();
  // The marked wire in its own colour (its middle lies under wire 3's line).
  EXPECT_EQ(v.colour_at(v.pixel_of(-3, 0, -3)), kDistanceWireColour);
  v.press("d");
  EXPECT_EQ(text_from(v.screen(), row, 1), "");
  v.press("+");
  EXPECT_EQ(text_from(v.screen(), row, 1), "");
  // A new structure clears the mark.
  v.press("d");
  clear_distance_mark(v.screen(), v.mode(), v.session().annotations);
  EXPECT_EQ(v.session().annotations.distance_from, 0);
  EXPECT_EQ(text_from(v.screen(), row, 1), "");
}

// A data line too wide for its row runs on into the distance row; once D is off it shows again.
TEST_P(Annotated, ADataLineRunningOnIntoTheDistanceRowComesBackWhenTheMarkGoes) {
  v.add(-2e7F, 0, -1, 2e7F, 0, -1);
  v.press("-");  // wire 4, the last
  const int row = row_below_data_line(v.mode(), kDistanceLine);
  const std::string tail = text_from(v.screen(), row, 1);
  ASSERT_FALSE(tail.empty());
  const std::vector<std::uint8_t> before = picture();
  v.press("d");
  v.press("+");
  EXPECT_EQ(text_from(v.screen(), row, 1).substr(0, 10), "DIST 4 TO ");
  v.press("-");
  v.press("d");
  EXPECT_EQ(text_from(v.screen(), row, 1), tail);
  EXPECT_EQ(picture(), before);
}

TEST_P(Annotated, AxisViewsRewriteThePanelAngles) {
  const auto angles = [this]() { return text_from(v.screen(), v.mode().panel_row, 68); };
  for (const char* want : {"   0  90", "  90  90", "   0   0", " 320  60"}) {
    v.press("V");
    EXPECT_EQ(angles(), want);
  }
}

}  // namespace
}  // namespace viewer

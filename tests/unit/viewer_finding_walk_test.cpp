// The J key: the check at the first press, each finding in turn with its wire selected and its
// text on the row below the data line, the other wire of a pair in the highlight colour, wrapping
// round; the row cleared and the pair's highlight ended when the selection moves by another key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_overlay.h"
#include "viewer/distance_row.h"
#include "viewer/finding_walk.h"
#include "viewer/info_rows.h"
#include "viewer/panel.h"
#include "viewer/view_loop.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

// A text as a row shows it: without its trailing blanks.
std::string text_from_line(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

using console::ScreenMode;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

// Wire 1 along X crosses wire 2 along Y in their middles; wire 3 stands apart, of no radius.
class FindingWalkKeys : public ::testing::TestWithParam<ScreenMode> {
 protected:
  FindingWalkKeys() : v(GetParam()) {
    v.add(-1, 0, 0, 1, 0, 0, 1, 1);
    v.add(0, -1, 0, 0, 1, 0, 2, 1);
    v.add(0.5F, -0.5F, 0, 0.5F, -0.5F, 0.3F, 3, 1, 0.0F);
    v.set_up();
    v.draw();
  }

  std::string finding_row_text() { return text_from(v.screen(), finding_row(v.mode()), 1); }

  // The screen's pixels with the picture drawn over it, the wire `selected` highlighted, and
  // with `marked` the rings of J over every finding's place.
  std::vector<std::uint8_t> drawn(std::int16_t selected, bool marked = false) {
    console::Screen copy = v.screen();
    Scene scene{.table = v.table(),
                .view = v.view(),
                .selected_wire = selected,
                .frame_bottom = v.mode().frame_bottom};
    if (marked) scene.finding_marks = v.session().finding_walk.findings;
    draw_picture(copy, scene);
    return copy.pixels();
  }

  // The picture expected with `selected` highlighted, and `other` too when it is not 0: the
  // pixels that highlighting `other` alone colours, coloured over the picture of `selected`.
  std::vector<std::uint8_t> expected(std::int16_t selected, std::int16_t other,
                                     bool marked = false) {
    std::vector<std::uint8_t> picture = drawn(selected, marked);
    if (other == 0) return picture;
    const std::vector<std::uint8_t> none = drawn(0, marked);
    const std::vector<std::uint8_t> alone = drawn(other, marked);
    for (std::size_t p = 0; p < picture.size(); ++p) {
      if (alone[p] != none[p]) picture[p] = alone[p];
    }
    return picture;
  }

  ViewerOnScreen v;
};

TEST_P(FindingWalkKeys, EachPressShowsTheNextFindingAndItsPair) {
  EXPECT_EQ(finding_row_text(), "");
  const std::string crossing = "1/2 ERROR SEG 1: CROSSING WITH WIRE 2 SEG 1 (0)";
  const std::string radius = "2/2 WARNING: RADIUS";
  struct Step {
    const char* key;
    std::int16_t selected;
    std::string row;
    std::int16_t other;  // drawn in the highlight colour too; 0 for none
    bool marked;         // J's rings stand over every finding's place
  };
  const std::vector<Step> steps{
      {"j", 1, crossing, 2, true},   // the pair in the highlight colour
      {"J", 3, radius, 0, true},     // a finding of one wire
      {"j", 1, crossing, 2, true},   // round again
      {"UP", 1, crossing, 2, true},  // a key that moves no selection leaves it standing
      {"+", 2, "", 0, false},        // one that does clears the row, the pair and the rings
      {"-", 1, "", 0, false},       {"j", 3, radius, 0, true},  // the walk goes on where it was
  };
  for (const Step& s : steps) {
    EXPECT_EQ(v.press(s.key), KeyOutcome::kRedraw) << s.key;
    v.draw();
    EXPECT_EQ(v.session().selected_wire, s.selected) << s.key;
    EXPECT_EQ(text_from(v.screen(), v.mode().data_row + 1, 1),
              text_from_line(data_line_text(v.table(), s.selected, false)))
        << s.key;
    EXPECT_EQ(finding_row_text(), s.row) << s.key;
    EXPECT_TRUE(v.screen().pixels() == expected(s.selected, s.other, s.marked)) << s.key;
  }
  // The pair's picture differs from that of its selected wire alone.
  EXPECT_NE(expected(1, 2), expected(1, 0));
  // And the rings show on it.
  EXPECT_NE(expected(1, 2, true), expected(1, 2));
}

TEST_P(FindingWalkKeys, ACleanStructureHasNoFindings) {
  v.table().wires[3].rad = 0.001F;
  v.table().wires[2].z1 = 1.0F;  // wire 2 lifted off wire 1
  v.table().wires[2].z2 = 1.0F;
  EXPECT_EQ(v.press("j"), KeyOutcome::kRedraw);
  EXPECT_EQ(finding_row_text(), kNoFindingsText);
  EXPECT_EQ(v.session().selected_wire, 1);
}

// D's row, directly below the data line, follows a selection that J moves, and J's row stays
// the one after it.
TEST_P(FindingWalkKeys, DistanceRowFollowsTheWireJSelects) {
  v.press("J");
  v.press("J");  // wire 3, the radius finding
  v.press("d");  // marks wire 3
  v.press("j");  // wire 1, crossing wire 2
  const int distance_row = row_below_data_line(v.mode(), kDistanceLine);
  EXPECT_EQ(text_from(v.screen(), distance_row, 1), distance_text(v.table(), 3, 1, false));
  EXPECT_EQ(finding_row(v.mode()), distance_row + 1);
  EXPECT_EQ(finding_row_text(), "1/2 ERROR SEG 1: CROSSING WITH WIRE 2 SEG 1 (0)");
  v.press("+");  // wire 2: the distance follows, the finding goes
  EXPECT_EQ(text_from(v.screen(), distance_row, 1), distance_text(v.table(), 3, 2, false));
  EXPECT_EQ(finding_row_text(), "");
}

INSTANTIATE_TEST_SUITE_P(BothModes, FindingWalkKeys,
                         ::testing::Values(ScreenMode::kVga, ScreenMode::kEga));

TEST(FindingWalk, ClearingARowNeverWrittenTouchesNothing) {
  ViewerOnScreen v;
  v.add(0, 0, 0, 1, 0, 0);
  v.set_up();
  v.draw();
  const std::vector<std::uint8_t> before(v.screen().pixels().begin(), v.screen().pixels().end());
  FindingWalk walk;
  clear_finding_row(v.screen(), walk, v.mode());
  forget_findings(v.screen(), walk, v.mode());
  EXPECT_EQ(std::vector<std::uint8_t>(v.screen().pixels().begin(), v.screen().pixels().end()),
            before);
}

TEST(FindingWalk, TextNamesTheFindingAndFitsTheRow) {
  using check::Finding;
  using K = check::FindingKind;
  struct Case {
    Finding finding;
    const char* text;
  };
  const std::vector<Case> cases{
      {{K::kCrossing, 1, 11, 4, 4, 2, 7, 0.0, {}},
       "3/9 ERROR SEG 11: CROSSING WITH WIRE 4 SEG 2 (0)"},
      {{K::kThin, 7, 0, 3, 0, 0, 0, 4.32315432, {}}, "3/9 WARNING: THIN (4.32)"},
      {{K::kThin, 7, 0, 3, 0, 0, 0, 9.42863e-11, {}}, "3/9 WARNING: THIN (9.43E-11)"},
      {{K::kGap, 5, 2, 9, 6, 1, 10, 0.00999999, {}},
       "3/9 WARNING SEG 2: GAP WITH WIRE 6 SEG 1 (0.01)"},
      {{K::kBelowGround, 2, 5, 3, 0, 0, 0, std::nullopt, {}}, "3/9 ERROR SEG 5: BELOW-GROUND"},
      {{K::kFieldText, 0, 0, 12, 0, 0, 0, std::nullopt, "GW RAD \".05m\" read as 0.05"},
       "3/9 WARNING LINE 12: FIELD-TEXT GW RAD \".05m\" read as 0.05"},
      {{K::kUnknownCard, 0, 0, 7, 0, 0, 0, std::nullopt, std::string(100, 'x')}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = finding_text(c.finding, 3, 9);
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(text.size(), 79U);
      EXPECT_EQ(text.substr(0, 34), "3/9 WARNING LINE 7: UNKNOWN-CARD x");
    }
  }
}

// Errors come first, then warnings; within each, the check's own order stands.
TEST(FindingWalk, ErrorsComeFirstThenWarningsEachInTheCheckOrder) {
  using check::Finding;
  using K = check::FindingKind;
  std::vector<Finding> findings{{K::kThin, 1, 0, 3, 0, 0, 0, 5.0, {}},
                                {K::kCrossing, 2, 1, 4, 3, 1, 5, 0.0, {}},
                                {K::kFieldText, 0, 0, 9, 0, 0, 0, std::nullopt, {}},
                                {K::kZeroLength, 4, 0, 6, 0, 0, 0, std::nullopt, {}}};
  order_for_walk(findings);
  std::vector<K> kinds;
  kinds.reserve(findings.size());
  for (const Finding& f : findings) kinds.push_back(f.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::kCrossing, K::kZeroLength, K::kThin, K::kFieldText}));
}

// In 640 x 480 the row runs across 79 columns, but stops at column 57 beside the side panel's
// HOME line when a deck of several structures shows it; in 640 x 350 it always has 79.
TEST(FindingWalk, TheRowTakesTheWidthTheScreenLeavesFree) {
  const std::string long_text(100, 'x');
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const bool home : {false, true}) {
      SCOPED_TRACE(testing::Message() << (mode == ScreenMode::kVga ? "vga" : "ega") << home);
      ViewerOnScreen v(mode);
      FindingWalk walk;
      walk.beside_home_line = home;
      const std::string text = finding_text(
          {check::FindingKind::kUnknownCard, 0, 0, 7, 0, 0, 0, std::nullopt, long_text}, 1, 1);
      write_home_line(v.screen(), v.mode(), home);
      write_finding_row(v.screen(), walk, v.mode(), text);
      const int row = finding_row(v.mode());
      const bool beside = mode == ScreenMode::kVga && home;
      EXPECT_EQ(text_from(v.screen(), row, 1),
                beside ? text.substr(0, 57) + "HOME FOR NEXT STRUCTURE" : text.substr(0, 79));
    }
  }
}

// The row's width, blanks included: a short finding clears exactly the row's columns of what
// stood there, and not one column more (in 640 x 480 beside the HOME line, 57; else 79).
TEST(FindingWalk, AShortFindingBlanksTheWholeRowAndNoMore) {
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const bool home : {false, true}) {
      SCOPED_TRACE(testing::Message() << (mode == ScreenMode::kVga ? "vga" : "ega") << home);
      ViewerOnScreen v(mode);
      FindingWalk walk;
      walk.beside_home_line = home;
      const int row = finding_row(v.mode());
      console::locate(v.screen(), row, 1);
      console::write_text(v.screen(), std::string(80, 'X'));
      write_finding_row(v.screen(), walk, v.mode(), "1/1 ERROR");
      const std::size_t width = mode == ScreenMode::kVga && home ? 57 : 79;
      const std::string expected =
          "1/1 ERROR" + std::string(width - 9, ' ') + std::string(80 - width, 'X');
      EXPECT_EQ(console::row_text(v.screen(), row), expected);
    }
  }
}

}  // namespace
}  // namespace viewer

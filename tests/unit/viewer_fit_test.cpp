// The fit (F, --fit): every projected wire end inside the picture area less a margin of a
// twentieth of its height on each side, the extent centred, touching the margin where it is
// widest; worked out here from the installed window on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "console/number_template.h"
#include "viewer/fit.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using console::ScreenMode;
using viewer_test::text_from;
using viewer_test::ViewerOnScreen;

struct Ends {
  std::array<float, 6> xyz;
};

// Where the installed window puts each wire end, in pixels, not rounded.
struct PixelExtent {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
};

PixelExtent pixel_extent(ViewerOnScreen& v) {
  const console::WorldRect w = v.screen().window;
  const double frame_bottom = v.mode().frame_bottom;
  const Projection p = projection_of(v.view().phi, v.view().theta);
  PixelExtent e;
  const auto take = [&](float x, float y, float z) {
    const double px =
        10.0 + (static_cast<double>(project_x(p, x, y)) - w.x1) / (w.x2 - w.x1) * 520.0;
    const double py = frame_bottom - (static_cast<double>(project_y(p, x, y, z)) - w.y1) /
                                         (w.y2 - w.y1) * (frame_bottom - 10.0);
    e.left = std::min(e.left, px);
    e.right = std::max(e.right, px);
    e.top = std::min(e.top, py);
    e.bottom = std::max(e.bottom, py);
  };
  const geometry::WireTable& t = v.table();
  for (int i = 1; i <= t.wire_count; ++i) {
    const geometry::Wire& wire = t.wires[static_cast<std::size_t>(i)];
    take(wire.x1, wire.y1, wire.z1);
    take(wire.x2, wire.y2, wire.z2);
  }
  return e;
}

TEST(Fit, EveryEndInsideTheMarginsCentredAndTouchingOnTheWidestSide) {
  struct Case {
    const char* name;
    std::vector<Ends> wires;
    float phi, theta;
    ScreenMode mode;
    bool mirror;
  };
  const std::vector<Ends> yagi{{{-3.2F, -5.3F, 0, -3.2F, 5.3F, 0}},
                               {{0, -5.05F, 0, 0, 5.05F, 0}},
                               {{3, -4.8F, 0, 3, 4.8F, 0}}};
  const std::vector<Ends> mast{{{0, 0, 0, 0, 0, 20}}, {{0, 0, 0, 1, 0, 0}}};
  const std::vector<Ends> far{{{1000, 1000, 5, 1000.5F, 1000, 5.25F}},
                              {{1000, 1000.25F, 5, 1000, 1000, 5}}};
  const std::vector<Ends> flat{{{-7, 0, 0, 7, 0, 0}}};  // a line along the screen's width
  const Case cases[] = {
      {"yagi", yagi, 320, 60, ScreenMode::kVga, false},
      {"yagi, mirrored", yagi, 320, 60, ScreenMode::kVga, true},
      {"yagi, 640 x 350", yagi, 320, 60, ScreenMode::kEga, false},
      {"yagi from the side", yagi, 12.5F, 95, ScreenMode::kVga, false},
      {"mast", mast, 320, 60, ScreenMode::kVga, false},
      {"mast, 640 x 350", mast, 0, 90, ScreenMode::kEga, true},
      {"far from the origin", far, 200, 30, ScreenMode::kVga, false},
      {"flat", flat, 90, 90, ScreenMode::kVga, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerOnScreen v(c.mode);
    for (const Ends& w : c.wires) v.add(w.xyz[0], w.xyz[1], w.xyz[2], w.xyz[3], w.xyz[4], w.xyz[5]);
    v.set_up(c.mirror);
    v.view().phi = c.phi;
    v.view().theta = c.theta;
    v.view().axis_shift_x = 3.0F;  // whatever the shifts were, the fit sets them
    EXPECT_EQ(v.press(c.mirror ? "F" : "f"), KeyOutcome::kRedraw);

    const double bottom = v.mode().frame_bottom;
    const double margin = (bottom - 10.0) / 20.0;
    const PixelExtent e = pixel_extent(v);
    constexpr double kSlack = 1e-6;  // in pixels
    EXPECT_GE(e.left, 10.0 + margin - kSlack);
    EXPECT_LE(e.right, 530.0 - margin + kSlack);
    EXPECT_GE(e.top, 10.0 + margin - kSlack);
    EXPECT_LE(e.bottom, bottom - margin + kSlack);
    // Centred as closely as the window's float corner allows, and up against the margins in one
    // direction.
    const console::WorldRect w = v.screen().window;
    const auto spacing = [](double at) {
      const auto f = static_cast<float>(at);
      return static_cast<double>(std::nextafter(std::fabs(f), 1e30F) - std::fabs(f));
    };
    const double near_x = spacing(w.x1) * 520.0 / (w.x2 - w.x1) + kSlack;
    const double near_y = spacing(w.y1) * (bottom - 10.0) / (w.y2 - w.y1) + kSlack;
    EXPECT_NEAR((e.left + e.right) / 2.0, 270.0, near_x);
    EXPECT_NEAR((e.top + e.bottom) / 2.0, (10.0 + bottom) / 2.0, near_y);
    // Within the float rounding of the corner and of the scale (a relative 2^-23) of the margin.
    const double touch_x = 2.0 * near_x + 520.0 * 0x1p-23;
    const double touch_y = 2.0 * near_y + (bottom - 10.0) * 0x1p-23;
    const bool wide = e.left <= 10.0 + margin + touch_x && e.right >= 530.0 - margin - touch_x;
    const bool tall = e.top <= 10.0 + margin + touch_y && e.bottom >= bottom - margin - touch_y;
    EXPECT_TRUE(wide || tall) << e.left << ' ' << e.right << ' ' << e.top << ' ' << e.bottom;

    // The corners as PGUP leaves them, and the axis length rewritten in the panel.
    EXPECT_EQ(v.view().window_corner_x, -v.view().scale / 2.0F);
    EXPECT_EQ(v.view().window_corner_y, -v.view().scale / 2.0F);
    std::string length = console::format_template("#####.###", axis_length(v.view()));
    length.erase(length.find_last_not_of(' ') + 1);
    EXPECT_EQ(text_from(v.screen(), 4, 68), length);
  }
}

// Every direction of view, in both modes: a fit is always found (rounding at an end exactly on
// the margin once made it give up) and puts every end inside the margins.
TEST(Fit, FitsFromEveryDirection) {
  std::vector<Ends> spiral;
  for (int i = 0; i < 72; ++i) {
    const double a = i * 0.35;
    const double b = (i + 1) * 0.35;
    const auto r = [](double t) { return 0.01 + 0.004 * t; };
    spiral.push_back(
        {{static_cast<float>(r(a) * std::cos(a)), static_cast<float>(r(a) * std::sin(a)), 0,
          static_cast<float>(r(b) * std::cos(b)), static_cast<float>(r(b) * std::sin(b)), 0}});
  }
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (int phi = 0; phi < 360; phi += 10) {
      for (int theta = 0; theta <= 180; theta += 10) {
        SCOPED_TRACE(testing::Message() << phi << "/" << theta);
        ViewerOnScreen v(mode);
        for (const Ends& w : spiral) {
          v.add(w.xyz[0], w.xyz[1], w.xyz[2], w.xyz[3], w.xyz[4], w.xyz[5]);
        }
        v.set_up();
        v.view().phi = static_cast<float>(phi);
        v.view().theta = static_cast<float>(theta);
        ASSERT_TRUE(fit_view(v.view(), v.table(), picture_area(v.mode().frame_bottom)));
        set_world_window(v.screen(), v.view());
        const double bottom = v.mode().frame_bottom;
        const double margin = (bottom - 10.0) / 20.0;
        const PixelExtent e = pixel_extent(v);
        ASSERT_GE(e.left, 10.0 + margin - 1e-6);
        ASSERT_LE(e.right, 530.0 - margin + 1e-6);
        ASSERT_GE(e.top, 10.0 + margin - 1e-6);
        ASSERT_LE(e.bottom, bottom - margin + 1e-6);
      }
    }
  }
}

TEST(Fit, EndsOnOnePointKeepTheScaleAndAreCentred) {
  ViewerOnScreen v;
  v.add(2, 3, 0, 2, 3, 9);  // seen from straight above, the wire is a point
  v.set_up();
  v.view().theta = 0;
  const float scale = v.view().scale;
  v.press("f");
  EXPECT_EQ(v.view().scale, scale);
  const PixelExtent e = pixel_extent(v);
  EXPECT_NEAR(e.left, 270.0, 1e-3);
  EXPECT_NEAR(e.top, 225.0, 1e-3);
}

TEST(Fit, NothingToFitLeavesTheViewAsItIs) {
  ViewState view;
  view.axis_shift_x = 2.0F;
  geometry::WireTable empty;
  EXPECT_FALSE(fit_view(view, empty, {10, 10, 530, 440}));
  EXPECT_EQ(view.scale, 1.0F);
  EXPECT_EQ(view.axis_shift_x, 2.0F);
}

TEST(Fit, AStructureTooLargeForAWindowGetsTheLargestScale) {
  ViewerOnScreen v;
  const float huge = std::numeric_limits<float>::max() / 2.0F;
  v.add(-huge, 0, 0, huge, 0, 0);
  v.set_up();
  v.press("f");
  EXPECT_EQ(v.view().scale, kLargestScale);
  EXPECT_TRUE(scale_is_usable(v.view().scale));
}

// After a fit the structure turns about the middle of its extent, which stays on its pixel
// whatever turns it; without one, and after 0, the view turns about the origin as it always did.
TEST(Fit, AFittedViewTurnsAboutTheMiddleOfTheStructure) {
  const std::vector<Ends> far{{{1000, 1000, 5, 1003, 1000, 5}}, {{1000, 1000, 5, 1000, 1002, 6}}};
  for (const ScreenMode mode : {ScreenMode::kVga, ScreenMode::kEga}) {
    for (const bool mirror : {false, true}) {
      SCOPED_TRACE(testing::Message() << (mode == ScreenMode::kVga ? "vga" : "ega") << mirror);
      ViewerOnScreen v(mode);
      for (const Ends& w : far) v.add(w.xyz[0], w.xyz[1], w.xyz[2], w.xyz[3], w.xyz[4], w.xyz[5]);
      v.set_up(mirror);
      const double x = mirror ? -1001.5 : 1001.5;  // the middle of the extent, as drawn
      v.press("f");
      const auto fitted = v.pixel_of(x, 1001, 5.5);
      for (const char* token : {"RIGHT", "UP", "UP", "LEFT", "DOWN", "K", "M"}) {
        SCOPED_TRACE(token);
        v.press(token);
        const auto now = v.pixel_of(x, 1001, 5.5);
        EXPECT_LE(std::abs(now.x - fitted.x), 1);
        EXPECT_LE(std::abs(now.y - fitted.y), 1);
      }
      act_on_pointer(v.context(), {console::PointerAction::Kind::kDrag, 25, -14});
      const auto dragged = v.pixel_of(x, 1001, 5.5);
      EXPECT_LE(std::abs(dragged.x - fitted.x), 1);
      EXPECT_LE(std::abs(dragged.y - fitted.y), 1);
      // 0 takes the shifts out: the origin is the pivot again.
      v.press("0");
      const auto origin = v.pixel_of(0, 0, 0);
      v.press("RIGHT");
      EXPECT_EQ(v.pixel_of(0, 0, 0).x, origin.x);
      EXPECT_EQ(v.pixel_of(0, 0, 0).y, origin.y);
    }
  }
  // Never fitted: the origin stays put and the structure swings.
  ViewerOnScreen v;
  for (const Ends& w : far) v.add(w.xyz[0], w.xyz[1], w.xyz[2], w.xyz[3], w.xyz[4], w.xyz[5]);
  v.set_up();
  const auto origin = v.pixel_of(0, 0, 0);
  const auto middle = v.pixel_of(1001.5, 1001, 5.5);
  v.press("RIGHT");
  EXPECT_EQ(v.pixel_of(0, 0, 0).x, origin.x);
  EXPECT_NE(v.pixel_of(1001.5, 1001, 5.5).x, middle.x);
}

// V after a fit fits each view along an axis, so that none is cut off; without one it keeps the
// scale.
TEST(Fit, AxisViewsOfAFittedViewAreFittedEach) {
  ViewerOnScreen v;
  v.add(-3, 0, 0, 3, 0, 0);
  v.add(0, 0, 0, 0, 0, 40);  // tall: seen from +Z it is a point beside a line
  v.set_up();
  const float first_scale = v.view().scale;
  v.press("v");
  EXPECT_EQ(v.view().scale, first_scale);
  v.press("v");
  v.press("v");
  v.press("v");  // back where it was
  v.press("f");
  const double margin = (v.mode().frame_bottom - 10.0) / 20.0;
  for (int press = 0; press < 4; ++press) {
    SCOPED_TRACE(press);
    v.press("v");
    const PixelExtent e = pixel_extent(v);
    EXPECT_GE(e.left, 10.0 + margin - 1e-6);
    EXPECT_LE(e.right, 530.0 - margin + 1e-6);
    EXPECT_GE(e.top, 10.0 + margin - 1e-6);
    EXPECT_LE(e.bottom, v.mode().frame_bottom - margin + 1e-6);
    const bool wide = e.right - e.left > 520.0 - 2.0 * margin - 1.0;
    const bool tall = e.bottom - e.top > v.mode().frame_bottom - 10.0 - 2.0 * margin - 1.0;
    EXPECT_TRUE(wide || tall) << e.left << ' ' << e.right << ' ' << e.top << ' ' << e.bottom;
  }
}

// Patches count with the wires: a structure of patches alone is fitted on their corners.
TEST(Fit, PatchCornersCountWithTheWireEnds) {
  geometry::Patch patch;
  patch.x = 10;
  patch.y = 0;
  patch.z = 2;
  patch.t1 = {1, 0, 0};
  patch.t2 = {0, 1, 0};
  patch.area = 4;  // a square of side 2: X 9 to 11, Y -1 to 1
  const std::vector<geometry::Patch> patches{patch};
  geometry::WireTable no_wires;
  ViewState view;
  view.phi = 0;
  view.theta = 0;  // from above: across is Y, up is -X
  const console::PixelRect area{10, 10, 530, 440};
  const auto frame = fit_frame(view, no_wires, area, patches, false);
  ASSERT_TRUE(frame.has_value());
  EXPECT_FLOAT_EQ(frame->shift_y, -10.0F);  // the square's middle, up the screen
  const auto mirrored = fit_frame(view, no_wires, area, patches, true);
  ASSERT_TRUE(mirrored.has_value());
  EXPECT_FLOAT_EQ(mirrored->shift_y, 10.0F);
  EXPECT_EQ(mirrored->scale, frame->scale);
  // The square's side of 2 fills the height less its margins.
  EXPECT_FLOAT_EQ(frame->scale, static_cast<float>(2.0 / 0.9));
  const auto middle = structure_middle(no_wires, patches, false);
  ASSERT_TRUE(middle.has_value());
  EXPECT_EQ(*middle, (std::array<double, 3>{10, 0, 2}));
  EXPECT_FALSE(structure_middle(no_wires, {}, false).has_value());
}

}  // namespace
}  // namespace viewer

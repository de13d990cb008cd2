#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/number_template.h"
#include "viewer/view_state.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

using viewer_test::kDegToRad;

TEST(ViewState, ProjectionOfKnownPointsAndViews) {
  struct Case {
    float phi, theta, x, y, z;
    float screen_x, screen_y;
  };
  const Case cases[] = {
      // The first view: the unit points.
      {320, 60, 1, 0, 0, 0.6428F, -0.3830F},
      {320, 60, 0, 1, 0, 0.7660F, 0.3214F},
      {320, 60, 0, 0, 1, 0.0F, 0.8660F},
      // From the +X side: (x, y, z) -> (y, z).
      {0, 90, 3, 5, 7, 5, 7},
      {0, 90, -2, -1, 4, -1, 4},
      // From above: (x, y, z) -> (-x, -y).
      {90, 0, 3, 5, 7, -3, -5},
      {90, 0, -2, 1, -9, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.phi << "/" << c.theta << " (" << c.x << "," << c.y << "," << c.z << ")");
    const Projection p = projection_of(c.phi, c.theta);
    EXPECT_NEAR(project_x(p, c.x, c.y), c.screen_x, 5e-5);
    EXPECT_NEAR(project_y(p, c.x, c.y, c.z), c.screen_y, 5e-5);
  }
}

TEST(ViewState, ExtentOf100GivesScale11AndItsWindow) {
  ViewState view;
  set_scale(view, initial_scale(100.0F));
  EXPECT_FLOAT_EQ(view.scale, 11.0F);
  EXPECT_FLOAT_EQ(view.window_corner_x, -5.5F);
  EXPECT_FLOAT_EQ(view.window_corner_y, -5.5F);
  const console::WorldRect w = world_window_of(view);
  EXPECT_FLOAT_EQ(static_cast<float>(w.x1), -5.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(w.x2), 9.9F);
  EXPECT_FLOAT_EQ(static_cast<float>(w.y1), -5.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(w.y2), 5.5F);
  EXPECT_FLOAT_EQ(axis_length(view), 2.75F);
  EXPECT_EQ(console::format_template("#####.###", axis_length(view)), "    2.750");

  // The shifts move the window, not the corners.
  view.axis_shift_x = 1.0F;
  view.axis_shift_y = -2.0F;
  const console::WorldRect shifted = world_window_of(view);
  EXPECT_FLOAT_EQ(static_cast<float>(shifted.x1), -4.5F);
  EXPECT_FLOAT_EQ(static_cast<float>(shifted.y2), 3.5F);
}

TEST(ViewState, ExtentsThatWouldGiveNoWindowStillGiveAUsableScale) {
  EXPECT_EQ(initial_scale(0.0F), 1.0F);  // every end at the origin
  const float huge = initial_scale(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(scale_is_usable(huge));
  ViewState view;
  set_scale(view, huge);
  console::Screen screen;
  screen.set_mode(console::ScreenMode::kVga);
  set_world_window(screen, view);
  EXPECT_TRUE(screen.window_set);
  EXPECT_TRUE(std::isfinite(screen.window.x2) && screen.window.x2 > screen.window.x1);

  EXPECT_FALSE(scale_is_usable(0.0F));
  EXPECT_FALSE(scale_is_usable(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(scale_is_usable(std::numeric_limits<float>::quiet_NaN()));
}

TEST(ViewState, MirrorStepNegatesXOfEveryWireOnce) {
  viewer_test::ViewerOnScreen v;
  v.add(1, 0, 0, 2, 0, 0);
  v.add(-3, 4, 5, 6, -7, 8);
  mirror_step(v.table());
  const geometry::Wire& a = v.table().wires[1];
  const geometry::Wire& b = v.table().wires[2];
  EXPECT_EQ(a.x1, -1.0F);
  EXPECT_EQ(a.x2, -2.0F);
  EXPECT_EQ(b.x1, 3.0F);
  EXPECT_EQ(b.x2, -6.0F);
  EXPECT_EQ(b.y1, 4.0F);  // nothing else changes
  EXPECT_EQ(b.z2, 8.0F);
  EXPECT_EQ(v.table().wires[3].x1, 0.0F);  // beyond the wire count: untouched
}

}  // namespace
}  // namespace viewer

// A viewer on a headless console for the viewer tests: a screen in VGA or EGA mode, keys from a
// script, a wire table filled by hand and the view set up as the program sets up a deck's first
// structure (scale from the extent, angles 320 and 60, window installed).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "console/script_front_end.h"
#include "console_test_support.h"
#include "geometry/degrees.h"
#include "geometry/wire_table.h"
#include "output/picture_keys.h"
#include "viewer/picture.h"
#include "viewer/screen_layout.h"
#include "viewer/view_loop.h"
#include "viewer/view_state.h"

namespace viewer_test {

inline constexpr double kDegToRad = geometry::kDegToRad;

using console_test::script_of;
using console_test::text_from;

class ViewerOnScreen {
 public:
  explicit ViewerOnScreen(console::ScreenMode mode = console::ScreenMode::kVga,
                          const std::string& keys = "")
      : mode_(viewer::mode_values_of(mode)),
        front_(script_of(keys), console::DisplayOffer::kVga),
        context_{.console = console_,
                 .mode = mode_,
                 .table = table_,
                 .session = session_,
                 .picture_key_action = &output::act_on_picture_key} {
    console_.front = &front_;
    console_.screen.set_mode(mode);
  }

  // Appends a wire and records it in the extent, as a handler does.
  void add(float x1, float y1, float z1, float x2, float y2, float z2, std::int16_t tag = 1,
           std::int16_t segs = 1, float rad = 0.001F) {
    const int i = ++table_.wire_count;
    table_.wires[static_cast<std::size_t>(i)] = {tag, segs, x1, y1, z1, x2, y2, z2, rad};
    geometry::extent_update(table_, i, false);
  }

  // The set-up of a first structure; with `mirror` the table is mirrored as velmira does.
  void set_up(bool mirror = false) {
    viewer::set_scale(session_.view, viewer::initial_scale(table_.extent));
    session_.view.phi = 320.0F;
    session_.view.theta = 60.0F;
    viewer::set_world_window(console_.screen, session_.view);
    session_.selected_wire = 1;
    context_.mirror_x = mirror;
    if (mirror) viewer::mirror_step(table_);
  }

  void draw() { viewer::draw_picture(console_.screen, viewer::scene_of(context_)); }

  // Acts on a key given as a key-script token ("UP", "G", "DEL").
  viewer::KeyOutcome press(const std::string& token) {
    const console::KeyScript keys = script_of(token);
    return viewer::act_on_key(context_, viewer::key_character(keys.keys.at(0)));
  }

  // The pixel where the view puts a table point, worked out from the window on its own: the
  // window's left edge on column 10 and its right edge on column 530, its bottom on the frame
  // bottom and its top on row 10.
  struct Pixel {
    int x;
    int y;
  };
  Pixel pixel_of(double x, double y, double z) const {
    const viewer::ViewState& v = session_.view;
    const double a = static_cast<double>(v.phi) * kDegToRad;
    const double b = static_cast<double>(v.theta) * kDegToRad;
    const double sx = -x * std::sin(a) + y * std::cos(a);
    const double sy =
        z * std::sin(b) - x * std::cos(b) * std::cos(a) - y * std::cos(b) * std::sin(a);
    const auto left = static_cast<double>(v.window_corner_x + v.axis_shift_x);
    const auto bottom = static_cast<double>(v.window_corner_y + v.axis_shift_y);
    const auto width = static_cast<double>(1.4F * v.scale);  // 1.4 as the nearest 32-bit float
    const auto height = static_cast<double>(v.scale);
    const double px = 10.0 + (sx - left) / width * 520.0;
    const double py = mode_.frame_bottom - (sy - bottom) / height * (mode_.frame_bottom - 10.0);
    return {static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))};
  }

  std::uint8_t colour_at(Pixel p) const { return console_.screen.pixel(p.x, p.y); }

  console::Console& console() { return console_; }
  console::Screen& screen() { return console_.screen; }
  geometry::WireTable& table() { return table_; }
  viewer::ViewerSession& session() { return session_; }
  viewer::ViewState& view() { return session_.view; }
  viewer::ViewContext& context() { return context_; }
  const viewer::ModeValues& mode() const { return mode_; }

 private:
  viewer::ModeValues mode_;
  console::ScriptFrontEnd front_;
  console::Console console_;
  geometry::WireTable table_;
  viewer::ViewerSession session_;
  viewer::ViewContext context_;
};

}  // namespace viewer_test

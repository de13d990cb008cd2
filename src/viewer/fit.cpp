#include "viewer/fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "viewer/panel.h"
#include "viewer/patch_outlines.h"
#include "viewer/picture.h"

namespace viewer {

namespace {

// A twentieth of the picture's height on each side.
constexpr double kMarginPart = 1.0 / 20.0;
// An end this little past a margin, in pixels, is on it: rounding of the window's arithmetic.
constexpr double kPastEnough = 1e-7;

struct Extent {
  double low_x = std::numeric_limits<double>::infinity();
  double high_x = -std::numeric_limits<double>::infinity();
  double low_y = std::numeric_limits<double>::infinity();
  double high_y = -std::numeric_limits<double>::infinity();

  void take(float x, float y) {
    low_x = std::min(low_x, static_cast<double>(x));
    high_x = std::max(high_x, static_cast<double>(x));
    low_y = std::min(low_y, static_cast<double>(y));
    high_y = std::max(high_y, static_cast<double>(y));
  }
};

}  // namespace

std::optional<FitFrame> fit_frame(const ViewState& view, const geometry::WireTable& table,
                                  console::PixelRect area, std::span<const geometry::Patch> patches,
                                  bool mirror_x) {
  // The ends as the picture projects them, rounded to floats as it draws them.
  const Projection p = projection_of(view.phi, view.theta);
  Extent e;
  const geometry::Wire* wires = table.wires.data();
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = wires[i];
    e.take(project_x(p, w.x1, w.y1), project_y(p, w.x1, w.y1, w.z1));
    e.take(project_x(p, w.x2, w.y2), project_y(p, w.x2, w.y2, w.z2));
  }
  for (const geometry::Patch& patch : patches) {
    if (const auto corners = patch_corners(patch, mirror_x)) {
      for (const auto& [x, y, z] : *corners) e.take(project_x(p, x, y), project_y(p, x, y, z));
    }
  }
  if (e.low_x > e.high_x) return std::nullopt;  // nothing to fit
  if (!std::isfinite(e.low_x) || !std::isfinite(e.high_x) || !std::isfinite(e.low_y) ||
      !std::isfinite(e.high_y)) {
    return std::nullopt;
  }

  // The window is 1.4 times as wide as high, but its pixels are not square: the area's columns
  // and rows span different counts of pixels. The side margins take as many pixels as the top
  // and bottom ones, a twentieth of the rows.
  const double columns = area.x2 - area.x1;
  const double rows = area.y2 - area.y1;
  const auto aspect = static_cast<double>(kWindowAspect);
  const double usable_height = 1.0 - 2.0 * kMarginPart;
  const double usable_width = aspect * (1.0 - 2.0 * kMarginPart * rows / columns);
  const double span_x = e.high_x - e.low_x;
  const double span_y = e.high_y - e.low_y;
  double needed = std::max(span_y / usable_height, span_x / usable_width);

  // The window is kept in floats: far from the origin, the rounding of its corner can push an
  // end a little past the margin, so the scale grows by what a try shows until every end is in.
  const double middle_x = e.low_x + span_x / 2.0;
  const double middle_y = e.low_y + span_y / 2.0;
  const double margin_rows = kMarginPart * rows;
  constexpr int kTries = 4;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    auto scale = static_cast<float>(needed);
    if (needed == 0.0) {
      scale = view.scale;  // every end on one point: only the centring changes
    } else if (!scale_is_usable(scale)) {
      scale = scale > 0.0F ? kLargestScale : view.scale;
    }
    if (!scale_is_usable(scale)) return std::nullopt;

    // The window's middle is its corner plus the shift plus half its size; the corners are
    // minus half the scale, so the shifts carry the centre.
    const auto s = static_cast<double>(scale);
    FitFrame frame;
    frame.scale = scale;
    frame.shift_x = static_cast<float>(middle_x - (aspect * s / 2.0 - s / 2.0));
    frame.shift_y = static_cast<float>(middle_y);
    if (!std::isfinite(frame.shift_x) || !std::isfinite(frame.shift_y)) return std::nullopt;

    ViewState tried = view;
    set_scale(tried, frame.scale);
    tried.axis_shift_x = frame.shift_x;
    tried.axis_shift_y = frame.shift_y;
    const console::WorldRect w = world_window_of(tried);
    const double per_column = columns / (w.x2 - w.x1);
    const double per_row = rows / (w.y2 - w.y1);
    // How far the ends come past the margins, in pixels; none past means done.
    const double past = std::max(
        {margin_rows - (e.low_x - w.x1) * per_column, margin_rows - (w.x2 - e.high_x) * per_column,
         margin_rows - (e.low_y - w.y1) * per_row, margin_rows - (w.y2 - e.high_y) * per_row});
    const bool last = attempt + 1 == kTries;
    if (!(past > kPastEnough) || needed == 0.0 || scale == kLargestScale || last) return frame;
    // At least one float step larger, so that the next try differs.
    needed = std::max(needed * (1.0 + 2.0 * past / (rows - 2.0 * margin_rows)),
                      static_cast<double>(std::nextafter(scale, kLargestScale)));
  }
  return std::nullopt;
}

bool fit_view(ViewState& view, const geometry::WireTable& table, console::PixelRect area,
              std::span<const geometry::Patch> patches, bool mirror_x) {
  const auto frame = fit_frame(view, table, area, patches, mirror_x);
  if (!frame) return false;
  set_scale(view, frame->scale);
  view.axis_shift_x = frame->shift_x;
  view.axis_shift_y = frame->shift_y;
  return true;
}

void fit_picture(console::Screen& screen, ViewState& view, const geometry::WireTable& table,
                 const ModeValues& mode, std::span<const geometry::Patch> patches, bool mirror_x) {
  fit_view(view, table, picture_area(mode.frame_bottom), patches, mirror_x);
  rewrite_axis_length(screen, view);
  set_world_window(screen, view);
}

std::optional<std::array<double, 3>> structure_middle(const geometry::WireTable& table,
                                                      std::span<const geometry::Patch> patches,
                                                      bool mirror_x) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::array<double, 3> low{kInfinity, kInfinity, kInfinity};
  std::array<double, 3> high{-kInfinity, -kInfinity, -kInfinity};
  const auto take = [&](float x, float y, float z) {
    const std::array<double, 3> point{x, y, z};
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], point[k]);
      high[k] = std::max(high[k], point[k]);
    }
  };
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    take(w.x1, w.y1, w.z1);
    take(w.x2, w.y2, w.z2);
  }
  for (const geometry::Patch& patch : patches) {
    if (const auto corners = patch_corners(patch, mirror_x)) {
      for (const auto& [x, y, z] : *corners) take(x, y, z);
    }
  }
  std::array<double, 3> middle{};
  for (std::size_t k = 0; k < 3; ++k) {
    middle[k] = low[k] + (high[k] - low[k]) / 2.0;
    if (!std::isfinite(middle[k])) return std::nullopt;
  }
  return middle;
}

void keep_in_place(ViewState& view, const std::array<double, 3>& point, float phi_before,
                   float theta_before) {
  const double x = point[0];
  const double y = point[1];
  const double z = point[2];
  const auto across = [&](const Projection& p) { return -x * p.sin_a + y * p.cos_a; };
  const auto up = [&](const Projection& p) {
    return z * p.sin_b - x * p.cos_b * p.cos_a - y * p.cos_b * p.sin_a;
  };
  const Projection before = projection_of(phi_before, theta_before);
  const Projection now = projection_of(view.phi, view.theta);
  const double shift_x = static_cast<double>(view.axis_shift_x) + (across(now) - across(before));
  const double shift_y = static_cast<double>(view.axis_shift_y) + (up(now) - up(before));
  // A shift that no float holds leaves the view where it is, as PGUP stops short of a window
  // that would be infinite.
  if (!std::isfinite(static_cast<float>(shift_x)) || !std::isfinite(static_cast<float>(shift_y))) {
    return;
  }
  view.axis_shift_x = static_cast<float>(shift_x);
  view.axis_shift_y = static_cast<float>(shift_y);
}

}  // namespace viewer

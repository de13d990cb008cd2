#include "viewer/annotation_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "console/graphics.h"
#include "console/pixel_drawing.h"
#include "geometry/segment_numbers.h"

namespace viewer {

namespace {

using console::PixelPoint;
using console::Stamp;

// A mark: its bitmap and the offset of its centre from the bitmap's top left corner.
struct Mark {
  Stamp stamp;
  int centre;
};

constexpr Mark kSegmentEnd{{0xE0, 0xE0, 0xE0, 0, 0, 0, 0, 0}, 1};            // 3 x 3
constexpr Mark kFeed{{0x38, 0x7C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0}, 3};      // disc of 7
constexpr Mark kLoad{{0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0}, 3};      // square of 7

void put_mark(console::Screen& screen, const PixelPoint& at, const Mark& mark,
              std::uint8_t colour) {
  int x = 0;
  int y = 0;
  if (!console::pixel_near(at, x, y)) return;
  console::draw_stamp(screen, x - mark.centre, y - mark.centre, mark.stamp, colour);
}

// The projection of a table point onto the picture plane, then onto the screen's pixels.
PixelPoint pixel_of(const console::Screen& screen, const Projection& p, float x, float y,
                    float z) {
  return console::world_to_pixel(screen, project_x(p, x, y), project_y(p, x, y, z));
}

PixelPoint pixel_of(const console::Screen& screen, const Projection& p,
                    const geometry::Point& point) {
  return pixel_of(screen, p, static_cast<float>(point.x), static_cast<float>(point.y),
                  static_cast<float>(point.z));
}

PixelPoint along(const PixelPoint& a, const PixelPoint& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// The part [t0, t1] of the line from a to b that comes within `margin` pixels of the area.
bool visible_part(const console::PixelRect& area, double margin, const PixelPoint& a,
                  const PixelPoint& b, double& t0, double& t1) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
    return false;
  }
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - (area.x1 - margin), (area.x2 + margin) - a.x,
                       a.y - (area.y1 - margin), (area.y2 + margin) - a.y};
  t0 = 0.0;
  t1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

// Marks at t = (k + offset) / n on the line from a to b, for k from k_low to k_high. Only those
// near the area are visited; where they would lie closer than a pixel they run together, and one
// mark on every pixel of the run stands for them.
void marks_along(console::Screen& screen, const PixelPoint& a, const PixelPoint& b, int n,
                 double offset, int k_low, int k_high, const Mark& mark, std::uint8_t colour) {
  double t0 = 0.0;
  double t1 = 1.0;
  if (!visible_part(screen.area, mark.centre + 1.0, a, b, t0, t1)) return;
  const double first = std::max<double>(k_low, std::ceil(t0 * n - offset));
  const double last = std::min<double>(k_high, std::floor(t1 * n - offset));
  if (first > last) return;
  const double from = (first + offset) / n;
  const double to = (last + offset) / n;
  const double pixels = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) * (to - from);
  if (last - first <= pixels + 1.0) {
    for (double k = first; k <= last; k += 1.0) {
      put_mark(screen, along(a, b, (k + offset) / n), mark, colour);
    }
    return;
  }
  const double steps = std::ceil(pixels);
  for (double j = 0.0; j <= steps; j += 1.0) {
    put_mark(screen, along(a, b, from + (to - from) * (steps > 0.0 ? j / steps : 0.0)), mark,
             colour);
  }
}

struct WireEnds {
  PixelPoint first;
  PixelPoint second;
};

WireEnds ends_of(const console::Screen& screen, const Projection& p, const geometry::Wire& w) {
  return {pixel_of(screen, p, w.x1, w.y1, w.z1), pixel_of(screen, p, w.x2, w.y2, w.z2)};
}

void draw_segment_ends(console::Screen& screen, const Scene& scene, const Projection& p) {
  const geometry::Wire* wires = scene.table.wires.data();
  for (int i = 1; i <= scene.table.wire_count; ++i) {
    const geometry::Wire& w = wires[i];
    const WireEnds e = ends_of(screen, p, w);
    // A wire without segments still has its two ends.
    const int n = std::max<int>(w.segs, 1);
    marks_along(screen, e.first, e.second, n, 0.0, 0, n, kSegmentEnd, kSegmentEndColour);
  }
}

void draw_markers(console::Screen& screen, const Scene& scene, const Projection& p) {
  const geometry::WireTable& table = scene.table;
  const deck::Markers& markers = *scene.markers;
  for (const deck::LineMarker& line : markers.lines) {
    const geometry::Point a = geometry::segment_middle(table, line.from);
    const geometry::Point b = geometry::segment_middle(table, line.to);
    const auto ax = static_cast<float>(a.x);
    const auto ay = static_cast<float>(a.y);
    const auto bx = static_cast<float>(b.x);
    const auto by = static_cast<float>(b.y);
    console::draw_dotted_line(screen, project_x(p, ax, ay),
                              project_y(p, ax, ay, static_cast<float>(a.z)), project_x(p, bx, by),
                              project_y(p, bx, by, static_cast<float>(b.z)), kLineColour);
  }
  for (const deck::LoadMarker& load : markers.loads) {
    geometry::for_segment_spans(
        table, load.tag, load.first, load.last, [&](const geometry::SegmentSpan& span) {
          const geometry::Wire& w = table.wires[static_cast<std::size_t>(span.wire)];
          const WireEnds e = ends_of(screen, p, w);
          marks_along(screen, e.first, e.second, w.segs, -0.5, span.first, span.last, kLoad,
                      kLoadColour);
        });
  }
  for (const geometry::SegmentPlace& feed : markers.feeds) {
    put_mark(screen, pixel_of(screen, p, geometry::segment_middle(table, feed)), kFeed,
             kFeedColour);
  }
}

// The label of wire i written into `text`; its length.
std::size_t write_label(const geometry::Wire& w, int i, const Annotations& a, char (&text)[16]) {
  char* at = text;
  char* const end = text + sizeof text;
  if (a.tags) at = std::to_chars(at, end, w.tag).ptr;
  if (a.tags && a.wire_numbers) *at++ = '/';
  if (a.wire_numbers) at = std::to_chars(at, end, i).ptr;
  return static_cast<std::size_t>(at - text);
}

void draw_labels(console::Screen& screen, const Scene& scene, const Projection& p) {
  const Annotations& a = *scene.annotations;
  const geometry::Wire* wires = scene.table.wires.data();
  char text[16];
  for (int i = 1; i <= scene.table.wire_count; ++i) {
    const geometry::Wire& w = wires[i];
    // The middle of the line on the picture plane.
    const double mx = 0.5 * (static_cast<double>(project_x(p, w.x1, w.y1)) +
                             static_cast<double>(project_x(p, w.x2, w.y2)));
    const double my = 0.5 * (static_cast<double>(project_y(p, w.x1, w.y1, w.z1)) +
                             static_cast<double>(project_y(p, w.x2, w.y2, w.z2)));
    int x = 0;
    int y = 0;
    if (!console::pixel_near(console::world_to_pixel(screen, mx, my), x, y)) continue;
    const std::size_t length = write_label(w, i, a, text);
    const int half_width = static_cast<int>(length) * console::kCellSize / 2;
    console::draw_pixel_text(screen, x - half_width, y - console::kCellSize / 2,
                             std::string_view(text, length), kLabelColour);
  }
}

}  // namespace

std::string label_text(const geometry::Wire& wire, int i, const Annotations& annotations) {
  char text[16];
  return {text, write_label(wire, i, annotations, text)};
}

void draw_annotations(console::Screen& screen, const Scene& scene, const Projection& p) {
  if (scene.annotations == nullptr) return;
  const Annotations& a = *scene.annotations;
  const int count = scene.table.wire_count;
  if (a.distance_from >= 1 && a.distance_from <= count) {
    const geometry::Wire& w = scene.table.wires[static_cast<std::size_t>(a.distance_from)];
    console::draw_line(screen, project_x(p, w.x1, w.y1), project_y(p, w.x1, w.y1, w.z1),
                       project_x(p, w.x2, w.y2), project_y(p, w.x2, w.y2, w.z2),
                       kDistanceWireColour);
  }
  if (a.segment_ends) {
    draw_segment_ends(screen, scene, p);
    if (scene.markers != nullptr) draw_markers(screen, scene, p);
  }
  if (a.tags || a.wire_numbers) draw_labels(screen, scene, p);
}

}  // namespace viewer

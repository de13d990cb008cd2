#include "viewer/annotation_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/graphics.h"
#include "console/pixel_drawing.h"
#include "geometry/segment_numbers.h"

namespace viewer {

namespace {

using console::PixelPoint;
using console::Stamp;

// A mark: a 3 x 3 dot, or a bitmap with the offset of its centre from its top left corner.
struct Mark {
  bool dot;
  Stamp stamp;
  int centre;
};

constexpr Mark kSegmentEnd{true, {}, 1};
constexpr Mark kFeed{false, {0x38, 0x7C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0}, 3};  // disc of 7
constexpr Mark kLoad{false, {0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0}, 3};  // square of 7

void put_mark(console::Screen& screen, const PixelPoint& at, const Mark& mark,
              std::uint8_t colour) {
  int x = 0;
  int y = 0;
  if (!console::pixel_near(at, x, y)) return;
  if (mark.dot) {
    console::draw_dot(screen, x, y, colour);
  } else {
    console::draw_stamp(screen, x - mark.centre, y - mark.centre, mark.stamp, colour);
  }
}

// Table points to pixels: the projection onto the picture plane, then the world window.
struct ToPixels {
  const Projection& projection;
  console::PixelMap map;

  PixelPoint operator()(float x, float y, float z) const {
    return map(project_x(projection, x, y), project_y(projection, x, y, z));
  }
  PixelPoint operator()(const geometry::Point& point) const {
    return (*this)(static_cast<float>(point.x), static_cast<float>(point.y),
                   static_cast<float>(point.z));
  }
};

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
  const double q[4] = {a.x - (area.x1 - margin), (area.x2 + margin) - a.x, a.y - (area.y1 - margin),
                       (area.y2 + margin) - a.y};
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
  const double margin = mark.centre + 1.0;
  const console::PixelRect& area = screen.area;
  const auto near_area = [&area, margin](const PixelPoint& p) {
    return p.x >= area.x1 - margin && p.x <= area.x2 + margin && p.y >= area.y1 - margin &&
           p.y <= area.y2 + margin;
  };
  // Most lines lie wholly in the area, and need no clipping.
  if (!(near_area(a) && near_area(b)) && !visible_part(area, margin, a, b, t0, t1)) return;
  double first = k_low;
  double last = k_high;
  // Only a cut line needs its marks counted off.
  if (t0 > 0.0) first = std::max(first, std::ceil(t0 * n - offset));
  if (t1 < 1.0) last = std::min(last, std::floor(t1 * n - offset));
  if (first > last) return;
  const double from = (first + offset) / n;
  const double to = (last + offset) / n;
  const double pixels = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) * (to - from);
  // The marks, or one on each pixel of a run too dense to tell them apart, as steps from the
  // first: a multiplication apiece rather than a division.
  const double count = last - first <= pixels + 1.0 ? last - first : std::ceil(pixels);
  const PixelPoint start = along(a, b, from);
  const PixelPoint end = along(a, b, to);
  const PixelPoint step{count > 0.0 ? (end.x - start.x) / count : 0.0,
                        count > 0.0 ? (end.y - start.y) / count : 0.0};
  if (mark.dot) {
    console::draw_dots_along(screen, start, step, static_cast<int>(count), colour);
    return;
  }
  for (double j = 0.0; j <= count; j += 1.0) {
    put_mark(screen, {start.x + j * step.x, start.y + j * step.y}, mark, colour);
  }
}

void draw_segment_ends(console::Screen& screen, const Scene& scene, const ToPixels& to_pixels) {
  const geometry::Wire* wires = scene.table.wires.data();
  for (int i = 1; i <= scene.table.wire_count; ++i) {
    const geometry::Wire& w = wires[i];
    // A wire without segments still has its two ends.
    const int n = std::max<int>(w.segs, 1);
    marks_along(screen, to_pixels(w.x1, w.y1, w.z1), to_pixels(w.x2, w.y2, w.z2), n, 0.0, 0, n,
                kSegmentEnd, kSegmentEndColour);
  }
}

// Calls visit(first, last) for each run of consecutive wires of one tag, the wires of `tag` only
// (of every tag when it is 0), in table order. Wires without segments belong to runs as the rest.
template <typename Visit>
void for_label_runs(const geometry::WireTable& table, std::int32_t tag, Visit&& visit) {
  int first = 0;
  for (int i = 1; i <= table.wire_count + 1; ++i) {
    const bool in =
        i <= table.wire_count && (tag == 0 || table.wires[static_cast<std::size_t>(i)].tag == tag);
    if (first != 0 && (!in || table.wires[static_cast<std::size_t>(i)].tag !=
                                  table.wires[static_cast<std::size_t>(first)].tag)) {
      visit(first, i - 1);
      first = 0;
    }
    if (in && first == 0) first = i;
  }
}

bool loads_every_segment(const geometry::WireTable& table, const deck::LoadMarker& load) {
  if (load.first != 1) return false;
  std::int64_t segments = 0;
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    if (w.segs > 0 && (load.tag == 0 || w.tag == load.tag)) segments += w.segs;
  }
  return segments > 0 && load.last >= segments;
}

void draw_markers(console::Screen& screen, const Scene& scene, const ToPixels& to_pixels) {
  const geometry::WireTable& table = scene.table;
  const deck::Markers& markers = *scene.markers;
  const Projection& p = to_pixels.projection;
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
    // A load on every segment of the structure or of a tag (a wire's material, a resistive
    // element) is marked once per run of its wires, at the middle of the run's middle wire:
    // a mark on each segment would bury the wires under them.
    if (loads_every_segment(table, load)) {
      for_label_runs(table, load.tag, [&](int first, int last) {
        const geometry::Wire& w = table.wires[static_cast<std::size_t>((first + last) / 2)];
        put_mark(screen, along(to_pixels(w.x1, w.y1, w.z1), to_pixels(w.x2, w.y2, w.z2), 0.5),
                 kLoad, kLoadColour);
      });
      continue;
    }
    geometry::for_segment_spans(
        table, load.tag, load.first, load.last, [&](const geometry::SegmentSpan& span) {
          const geometry::Wire& w = table.wires[static_cast<std::size_t>(span.wire)];
          marks_along(screen, to_pixels(w.x1, w.y1, w.z1), to_pixels(w.x2, w.y2, w.z2), w.segs,
                      -0.5, span.first, span.last, kLoad, kLoadColour);
        });
  }
  for (const geometry::SegmentPlace& feed : markers.feeds) {
    put_mark(screen, to_pixels(geometry::segment_middle(table, feed)), kFeed, kFeedColour);
  }
}

// Room for the longest label: a tag of six characters, a slash and a range of two wire numbers.
using LabelText = char[24];

// The label of the run of wires `first` to `last` (one wire when they are the same) written into
// `text`: the tag with A, the wire number or the range of wire numbers with W; its length.
std::size_t write_label(const geometry::Wire& w, int first, int last, const Annotations& a,
                        LabelText& text) {
  char* at = text;
  char* const end = text + sizeof text;
  if (a.tags) at = std::to_chars(at, end, w.tag).ptr;
  if (a.tags && a.wire_numbers && at < end) *at++ = '/';
  if (a.wire_numbers) {
    at = std::to_chars(at, end, first).ptr;
    if (last != first && at < end) {
      *at++ = '-';
      at = std::to_chars(at, end, last).ptr;
    }
  }
  return static_cast<std::size_t>(at - text);
}

// Where a label of `length` characters goes: beside the middle of its line from a to b, on the
// side toward the top of the screen (the right of a line straight up and down), three pixels
// clear of the line, so that neither its own line nor the selected wire drawn over it crosses
// the text. The corner of its first cell; false when that lies too far off the screen.
bool label_corner(const PixelPoint& a, const PixelPoint& b, std::size_t length, int& x, int& y) {
  double nx = b.y - a.y;  // a normal of the line
  double ny = a.x - b.x;
  if (ny > 0.0 || (ny == 0.0 && nx < 0.0)) {
    nx = -nx;
    ny = -ny;
  }
  const double norm = std::sqrt(nx * nx + ny * ny);
  if (norm > 0.0 && std::isfinite(norm)) {
    nx /= norm;
    ny /= norm;
  } else {  // a point, or a line beyond measure: above it
    nx = 0.0;
    ny = -1.0;
  }
  const double half_width = 0.5 * console::kCellSize * static_cast<double>(length);
  const double half_height = 0.5 * console::kCellSize;
  const double clear = half_width * std::fabs(nx) + half_height * std::fabs(ny) + 3.0;
  int cx = 0;
  int cy = 0;
  if (!console::pixel_near({0.5 * (a.x + b.x) + nx * clear, 0.5 * (a.y + b.y) + ny * clear}, cx,
                           cy)) {
    return false;
  }
  x = cx - static_cast<int>(length) * console::kCellSize / 2;
  y = cy - console::kCellSize / 2;
  return true;
}

// The screen's pixels that labels already cover, so that no label is written over another.
class LabelRoom {
 public:
  explicit LabelRoom(const console::Screen& screen)
      : width_(screen.width()),
        height_(screen.height()),
        taken_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

  // Takes the box of a label whose first cell's corner is (x, y), unless a pixel of it (on the
  // screen) is taken already.
  bool take(int x, int y, std::size_t length) {
    const int x1 = std::max(x, 0);
    const int y1 = std::max(y, 0);
    const int x2 = std::min(x + static_cast<int>(length) * console::kCellSize, width_);
    const int y2 = std::min(y + console::kCellSize, height_);
    for (int row = y1; row < y2; ++row) {
      for (int column = x1; column < x2; ++column) {
        if (taken_[index(column, row)] != 0) return false;
      }
    }
    for (int row = y1; row < y2; ++row) {
      std::fill_n(taken_.begin() + static_cast<std::ptrdiff_t>(index(x1, row)),
                  std::max(x2 - x1, 0), std::uint8_t{1});
    }
    return true;
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  int width_;
  int height_;
  std::vector<std::uint8_t> taken_;
};

// One label per run of consecutive wires of one tag (a helix, an arc, the copies of a GM card
// are one run), beside the run's middle wire. A label that would cover one already written is
// left out: the selected wire's run is written first, then the runs in table order.
void draw_labels(console::Screen& screen, const Scene& scene, const ToPixels& to_pixels) {
  const Annotations& a = *scene.annotations;
  const geometry::Wire* wires = scene.table.wires.data();
  LabelRoom room(screen);
  LabelText text;
  const auto write = [&](int first, int last) {
    const geometry::Wire& w = wires[(first + last) / 2];
    const std::size_t length = write_label(w, first, last, a, text);
    int x = 0;
    int y = 0;
    if (!label_corner(to_pixels(w.x1, w.y1, w.z1), to_pixels(w.x2, w.y2, w.z2), length, x, y)) {
      return;
    }
    if (!room.take(x, y, length)) return;
    console::draw_pixel_text(screen, x, y, std::string_view(text, length), kLabelColour);
  };
  const int selected = scene.selected_wire;
  int selected_first = 0;
  for_label_runs(scene.table, 0, [&](int first, int last) {
    if (selected >= first && selected <= last) {
      selected_first = first;
      write(first, last);
    }
  });
  for_label_runs(scene.table, 0, [&](int first, int last) {
    if (first != selected_first) write(first, last);
  });
}

}  // namespace

std::string label_text(const geometry::Wire& wire, int first, int last,
                       const Annotations& annotations) {
  LabelText text;
  return {text, write_label(wire, first, last, annotations, text)};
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
  const bool labels = a.tags || a.wire_numbers;
  if (!a.segment_ends && !labels) return;
  const ToPixels to_pixels{p, console::pixel_map_of(screen)};
  if (a.segment_ends) {
    draw_segment_ends(screen, scene, to_pixels);
    if (scene.markers != nullptr) draw_markers(screen, scene, to_pixels);
  }
  if (labels) draw_labels(screen, scene, to_pixels);
}

}  // namespace viewer

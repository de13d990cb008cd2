#include "viewer/picture.h"

#include <cstddef>

#include "console/graphics.h"
#include "viewer/annotation_drawing.h"
#include "viewer/finding_marks.h"
#include "viewer/patch_outlines.h"

namespace viewer {

namespace {

std::uint8_t colour_of(std::int16_t setting) { return static_cast<std::uint8_t>(setting & 15); }

void draw_wire(console::Screen& screen, const Projection& p, const geometry::Wire& w,
               std::uint8_t colour) {
  console::draw_line(screen, project_x(p, w.x1, w.y1), project_y(p, w.x1, w.y1, w.z1),
                     project_x(p, w.x2, w.y2), project_y(p, w.x2, w.y2, w.z2), colour);
}

}  // namespace

void draw_picture(console::Screen& screen, const Scene& scene) {
  const ViewState& view = scene.view;
  const ColourSettings& colours = view.colours;
  console::fill_area(screen, picture_area(scene.frame_bottom),
                     colour_of(colours.background_colour));

  const Projection p = projection_of(view.phi, view.theta);
  if (scene.ground != nullptr && scene.annotations != nullptr && scene.annotations->ground) {
    draw_ground(screen, p, scene.table, *scene.ground, scene.mirror_x);
  }
  const float length = axis_length(view);
  const float x_end = scene.mirror_x ? -length : length;
  // The origin projects onto the origin of the plane.
  console::draw_line(screen, 0.0, 0.0, project_x(p, x_end, 0.0F), project_y(p, x_end, 0.0F, 0.0F),
                     colour_of(colours.x_axis_colour));
  console::draw_line(screen, 0.0, 0.0, project_x(p, 0.0F, length), project_y(p, 0.0F, length, 0.0F),
                     colour_of(colours.y_axis_colour));
  console::draw_line(screen, 0.0, 0.0, project_x(p, 0.0F, 0.0F), project_y(p, 0.0F, 0.0F, length),
                     colour_of(colours.z_axis_colour));

  const std::uint8_t wire_colour = colour_of(colours.wire_colour);
  const int count = scene.table.wire_count;
  const geometry::Wire* wires = scene.table.wires.data();
  const bool coloured = scene.results != nullptr && scene.results->shown;
  if (coloured) {
    for (const ColouredSegment& s : scene.results->segments) {
      console::draw_line(screen, project_x(p, s.x1, s.y1), project_y(p, s.x1, s.y1, s.z1),
                         project_x(p, s.x2, s.y2), project_y(p, s.x2, s.y2, s.z2), s.colour);
    }
  } else {
    for (int i = 1; i <= count; ++i) draw_wire(screen, p, wires[i], wire_colour);
  }
  draw_patch_outlines(screen, p, scene.patches, scene.mirror_x, wire_colour);
  draw_annotations(screen, scene, p);
  if (coloured) return;

  if (scene.other_wire >= 1 && scene.other_wire <= count) {
    draw_wire(screen, p, wires[scene.other_wire], colour_of(colours.highlight_colour));
  }
  if (scene.selected_wire >= 1 && scene.selected_wire <= count) {
    draw_wire(screen, p, wires[scene.selected_wire], colour_of(colours.highlight_colour));
  }
  draw_finding_marks(screen, p, scene.table, scene.finding_marks);
}

}  // namespace viewer

// What the annotation keys have switched on: tag numbers (A), wire numbers (W), segment ends
// with the feed, load and line markers (E), the wire the distance is measured from (D), and where
// the views along the axes (V) have got to. Everything is off at the start of a run, so that the
// picture is the plain one until a key asks for more; the settings hold from structure to
// structure, all but the distance, whose wire numbers belong to one structure.
#pragma once

#include <cstdint>

namespace viewer {

// Colours of their own, none of them a colour the picture starts with (background 8, wires 14,
// selection 12, axes 5, 2 and 7), each clear on the first background.
inline constexpr std::uint8_t kLabelColour = 15;
inline constexpr std::uint8_t kSegmentEndColour = 3;
inline constexpr std::uint8_t kFeedColour = 10;
inline constexpr std::uint8_t kLoadColour = 13;
inline constexpr std::uint8_t kLineColour = 4;  // red: apart from the segment ends' cyan
inline constexpr std::uint8_t kDistanceWireColour = 9;

struct Annotations {
  bool tags = false;
  bool wire_numbers = false;
  bool segment_ends = false;       // and the markers of the control cards
  std::int16_t distance_from = 0;  // the wire D marked; 0 for none
  bool ground = false;             // U: the ground the structure asks for (ground_drawing.h)
};

// The views along the axes that V steps through: +X, +Y, +Z, then the view the cycle left.
struct AxisViewCycle {
  int step = 0;           // 0: not in the cycle; 1, 2, 3: the axis view last set
  float left_phi = 0.0F;  // the view the cycle started from
  float left_theta = 0.0F;
};

// The next view of the cycle from the view (phi, theta), which it changes. Turning the view by
// hand between two presses ends the cycle: the next V starts it again from the view it finds.
void next_axis_view(AxisViewCycle& cycle, float& phi, float& theta);

}  // namespace viewer

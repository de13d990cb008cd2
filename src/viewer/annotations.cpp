#include "viewer/annotations.h"

#include <array>
#include <cstddef>

namespace viewer {

namespace {

struct AxisView {
  float phi;
  float theta;
};

// From +X, from +Y, from +Z.
constexpr std::array<AxisView, 3> kAxisViews{{{0.0F, 90.0F}, {90.0F, 90.0F}, {0.0F, 0.0F}}};

}  // namespace

void next_axis_view(AxisViewCycle& cycle, float& phi, float& theta) {
  if (cycle.step > 0) {
    const AxisView& shown = kAxisViews[static_cast<std::size_t>(cycle.step - 1)];
    if (phi != shown.phi || theta != shown.theta) cycle.step = 0;
  }
  if (cycle.step == 0) {
    cycle.left_phi = phi;
    cycle.left_theta = theta;
  }
  if (cycle.step == static_cast<int>(kAxisViews.size())) {
    cycle.step = 0;
    phi = cycle.left_phi;
    theta = cycle.left_theta;
    return;
  }
  const AxisView& next = kAxisViews[static_cast<std::size_t>(cycle.step)];
  ++cycle.step;
  phi = next.phi;
  theta = next.theta;
}

}  // namespace viewer

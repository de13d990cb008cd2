#include "viewer/patch_outlines.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "console/graphics.h"

namespace viewer {

void draw_patch_outlines(console::Screen& screen, const Projection& projection,
                         std::span<const geometry::Patch> patches, bool mirror_x,
                         std::uint8_t colour) {
  // The corners in turn round the square: +t1 +t2, -t1 +t2, -t1 -t2, +t1 -t2.
  constexpr std::array<std::array<double, 2>, 4> kCorners{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  const double x_sign = mirror_x ? -1.0 : 1.0;
  for (const geometry::Patch& patch : patches) {
    if (!(patch.area > 0.0) || !std::isfinite(patch.area)) continue;
    const double half = std::sqrt(patch.area) / 2.0;
    std::array<float, 4> across{};
    std::array<float, 4> up{};
    for (std::size_t k = 0; k < kCorners.size(); ++k) {
      const double a = kCorners[k][0] * half;
      const double b = kCorners[k][1] * half;
      const auto x = static_cast<float>(x_sign * (patch.x + a * patch.t1[0] + b * patch.t2[0]));
      const auto y = static_cast<float>(patch.y + a * patch.t1[1] + b * patch.t2[1]);
      const auto z = static_cast<float>(patch.z + a * patch.t1[2] + b * patch.t2[2]);
      across[k] = project_x(projection, x, y);
      up[k] = project_y(projection, x, y, z);
    }
    for (std::size_t k = 0; k < kCorners.size(); ++k) {
      const std::size_t next = (k + 1) % kCorners.size();
      console::draw_line(screen, across[k], up[k], across[next], up[next], colour);
    }
  }
}

}  // namespace viewer

#include "viewer/patch_outlines.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "console/graphics.h"

namespace viewer {

std::optional<std::array<std::array<float, 3>, 4>> patch_corners(const geometry::Patch& patch,
                                                                 bool mirror_x) {
  constexpr std::array<std::array<double, 2>, 4> kCorners{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  if (!(patch.area > 0.0) || !std::isfinite(patch.area)) return std::nullopt;
  const double x_sign = mirror_x ? -1.0 : 1.0;
  const double half = std::sqrt(patch.area) / 2.0;
  std::array<std::array<float, 3>, 4> corners{};
  for (std::size_t k = 0; k < kCorners.size(); ++k) {
    const double a = kCorners[k][0] * half;
    const double b = kCorners[k][1] * half;
    corners[k] = {static_cast<float>(x_sign * (patch.x + a * patch.t1[0] + b * patch.t2[0])),
                  static_cast<float>(patch.y + a * patch.t1[1] + b * patch.t2[1]),
                  static_cast<float>(patch.z + a * patch.t1[2] + b * patch.t2[2])};
  }
  return corners;
}

void draw_patch_outlines(console::Screen& screen, const Projection& projection,
                         std::span<const geometry::Patch> patches, bool mirror_x,
                         std::uint8_t colour) {
  for (const geometry::Patch& patch : patches) {
    const auto corners = patch_corners(patch, mirror_x);
    if (!corners) continue;
    std::array<float, 4> across{};
    std::array<float, 4> up{};
    for (std::size_t k = 0; k < corners->size(); ++k) {
      const auto& [x, y, z] = (*corners)[k];
      across[k] = project_x(projection, x, y);
      up[k] = project_y(projection, x, y, z);
    }
    for (std::size_t k = 0; k < corners->size(); ++k) {
      const std::size_t next = (k + 1) % corners->size();
      console::draw_line(screen, across[k], up[k], across[next], up[next], colour);
    }
  }
}

}  // namespace viewer

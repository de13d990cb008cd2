// How the first picture of a run and of each structure is framed: the viewing angles of the
// run's first picture (--view), and whether each structure's first picture is fitted to it (--fit).
#pragma once

#include <optional>
#include <string>

namespace shell {

struct ViewAngles {
  float phi = 320.0F;   // in [0, 360)
  float theta = 60.0F;  // in [0, 180]
};

struct FirstPicture {
  bool fit = false;
  std::optional<ViewAngles> angles;  // none: 320 and 60
};

// "PHI,THETA" in whole or fractional degrees: PHI taken mod 360, THETA from 0 to 180. Nothing,
// with the reason in `error`, for anything else.
std::optional<ViewAngles> parse_view_angles(const std::string& text, std::string& error);

}  // namespace shell

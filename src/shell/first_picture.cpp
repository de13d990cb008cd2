/*
 * Turns the text of two angles into floats within the ranges that ViewAngles states, or into a
 * reason for the refusal.
 */
#include "shell/first_picture.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace shell {

std::optional<ViewAngles> parse_view_angles(const std::string& text, std::string& error) {
  const auto comma = text.find(',');
  // Only outer blanks are dropped: " 320 " passes, "320x" and an empty part fail. from_chars also
  // reads "inf" and "nan", hence the isfinite test.
  const auto number = [](std::string_view part, double& value) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    return ec == std::errc() && ptr == end && !part.empty() && std::isfinite(value);
  };
  double phi = 0.0;
  double theta = 0.0;
  const std::string_view all(text);
  // A second comma is refused as well: in "320,60,5" the second part is "60,5", which is not read
  // to its end.
  if (comma == std::string::npos || !number(all.substr(0, comma), phi) ||
      !number(all.substr(comma + 1), theta)) {
    error = "--view takes two angles in degrees, PHI,THETA (as in 320,60), not '" + text + "'";
    return std::nullopt;
  }
  if (theta < 0.0 || theta > 180.0) {
    error = "--view: THETA runs from 0 to 180 degrees, not " + std::string(all.substr(comma + 1));
    return std::nullopt;
  }
  // Adding 0 turns a negative zero into 0, which the panel shows without a sign.
  phi = std::fmod(phi, 360.0) + 0.0;
  // fmod keeps the sign of the angle: -400 leaves -40, which becomes 320.
  if (phi < 0.0) phi += 360.0;
  theta += 0.0;
  auto phi_float = static_cast<float>(phi);
  // A remainder just under 360 can round up to it as a float.
  if (phi_float >= 360.0F) phi_float = 0.0F;
  return ViewAngles{phi_float, static_cast<float>(theta)};
}

}  // namespace shell

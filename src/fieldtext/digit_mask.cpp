#include "fieldtext/digit_mask.h"

#include <limits>

namespace fieldtext {

std::int32_t digit_mask(std::string_view text) {
  constexpr std::int64_t kHold = std::numeric_limits<std::int32_t>::max();
  std::int64_t result = 0;
  std::int64_t weight = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const char c = *it;
    if (c >= '1' && c <= '9') {
      result += (c - '0') * weight;
      if (result >= kHold) return static_cast<std::int32_t>(kHold);
    }
    // Past the 32-bit range every further non-zero digit holds the result; the weight stops
    // growing there so that it cannot overflow itself.
    if (weight <= kHold) weight *= 2;
  }
  return static_cast<std::int32_t>(result);
}

}  // namespace fieldtext

// The part of the screen that picture files and printers take: the picture area, columns 10 to
// 530 and rows 10 to the frame bottom, corners included.
#pragma once

#include <cstdint>

namespace output {

inline constexpr int kAreaLeft = 10;
inline constexpr int kAreaTop = 10;
inline constexpr int kAreaRight = 530;
inline constexpr int kAreaWidth = kAreaRight - kAreaLeft + 1;  // 521

// Rows of the area for a frame bottom: 431 in VGA mode; none for a bottom above the top row.
inline int area_height(int frame_bottom) {
  return frame_bottom < kAreaTop ? 0 : frame_bottom - kAreaTop + 1;
}

}  // namespace output

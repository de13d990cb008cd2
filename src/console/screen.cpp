#include "console/screen.h"

#include <algorithm>
#include <cstddef>

namespace console {

int screen_height(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::kVga:
      return 480;
    case ScreenMode::kEga:
      return 350;
    case ScreenMode::kText:
      return 0;
  }
  return 0;
}

int text_rows_of(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::kVga:
      return 60;
    case ScreenMode::kEga:
      return 43;
    case ScreenMode::kText:
      return 0;  // the text screen has no overlay of ours: nothing is drawn there
  }
  return 0;
}

void Screen::set_mode(ScreenMode mode) {
  mode_ = mode;
  width_ = mode == ScreenMode::kText ? 0 : kScreenWidth;
  height_ = screen_height(mode);
  const auto size = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height());
  pixels_.assign(size, 0);
  // An empty text screen gets an empty area (x2 < x1), so nothing can be drawn on it.
  area = PixelRect{0, 0, width() - 1, height() - 1};
  window = WorldRect{};
  window_set = false;
  cursor = TextCursor{};
}

}  // namespace console

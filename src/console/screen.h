// The screen: an indexed framebuffer of 640 pixels across, one byte (colour 0..15) per pixel,
// standing in for the video memory of the graphics modes. It is the single source of truth for
// everything shown or written out: the window, screenshots, picture files and printers read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace console {

struct DrawingRecord;

enum class ScreenMode : int { kText = 0, kEga = 9, kVga = 12 };

inline constexpr int kScreenWidth = 640;
inline constexpr int kTextColumns = 80;
inline constexpr int kCellSize = 8;

// Pixel rows of a graphics mode: 480 in VGA mode, 350 in EGA mode, 0 in text mode.
int screen_height(ScreenMode mode);
// Text rows of the overlay in a graphics mode: 60 in VGA mode, 43 in EGA mode.
int text_rows_of(ScreenMode mode);

// A pixel rectangle, corners included.
struct PixelRect {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// A world rectangle: x from x1 to x2, y from y1 (bottom) to y2 (top).
struct WorldRect {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 1.0;
  double y2 = 1.0;
};

struct TextCursor {
  int row = 1;  // 1-based
  int column = 1;
  bool wrap_pending = false;  // the last column was written; the next character wraps
};

class Screen {
 public:
  // Switches to a graphics mode (or text mode): clears every pixel to 0, homes the cursor and
  // makes the whole screen the drawing area.
  void set_mode(ScreenMode mode);

  ScreenMode mode() const { return mode_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int text_rows() const { return text_rows_of(mode_); }

  // Colour of a pixel; 0 outside the screen. Inline with set_pixel: every picture file, print
  // job and screenshot reads the screen a pixel at a time.
  std::uint8_t pixel(int x, int y) const {
    if (!on_screen(x, y)) return 0;
    return pixels_[index_of(x, y)];
  }
  // Sets a pixel; ignored outside the screen.
  void set_pixel(int x, int y, std::uint8_t colour) {
    if (on_screen(x, y)) pixels_[index_of(x, y)] = colour;
  }
  // Row-major pixels, width() * height() bytes.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  // The drawing area (also the clipping rectangle) and the world window mapped onto it.
  PixelRect area;
  WorldRect window;
  bool window_set = false;  // without a window, line coordinates are pixels of the area
  TextCursor cursor;
  // When set, what is drawn into the area is also kept there (drawing_record.h).
  DrawingRecord* record = nullptr;

 private:
  bool on_screen(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  static std::size_t index_of(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }

  ScreenMode mode_ = ScreenMode::kText;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace console

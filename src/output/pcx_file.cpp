#include "output/pcx_file.h"

#include <algorithm>
#include <cstdint>

#include "console/palette.h"
#include "output/picture_file.h"
#include "viewer/screen_layout.h"

namespace output {

namespace {

constexpr int kLongestRun = 63;

std::uint8_t scaled(std::int16_t level) {
  return console::level_to_byte(static_cast<std::uint8_t>(std::clamp<std::int16_t>(level, 0, 63)));
}

// The 16 colours as red, green, blue bytes: the header's colour map and the trailer's first 48.
void put_colour_map(PictureFile& file, const viewer::PaletteTable& palette_table) {
  for (const auto& colour : palette_table) {
    for (const std::int16_t level : colour) file.put(scaled(level));
  }
}

void put_header(PictureFile& file, int frame_bottom, const viewer::PaletteTable& palette_table) {
  file.put(10);  // manufacturer
  file.put(5);   // version
  file.put(1);   // run-length encoding
  file.put(8);   // bits per pixel
  file.put_u16(0);
  file.put_u16(0);
  file.put_u16(static_cast<std::uint16_t>(viewer::kAreaWidth - 1));
  file.put_u16(static_cast<std::uint16_t>(frame_bottom - viewer::kAreaTop));
  file.put_u16(640);
  file.put_u16(480);
  put_colour_map(file, palette_table);
  file.put(19);                                                  // reserved
  file.put(1);                                                   // planes
  file.put_u16(static_cast<std::uint16_t>(viewer::kAreaWidth));  // bytes per line, odd, no pad
  file.put_u16(1);                                               // palette information
  file.put_zeros(58);
}

void put_run(PictureFile& file, std::uint8_t value, int length) {
  if (length == 1 && value <= 191) {
    file.put(value);
    return;
  }
  file.put(static_cast<std::uint8_t>(192 + length));
  file.put(value);
}

// The area's pixels as one sequence, row after row, cut greedily into runs of at most 63.
void put_pixels(PictureFile& file, const console::Screen& screen, int frame_bottom) {
  const std::int32_t total = std::int32_t{viewer::kAreaWidth} * viewer::area_height(frame_bottom);
  std::uint8_t value = 0;
  int length = 0;
  int x = viewer::kAreaLeft;
  int y = viewer::kAreaTop;
  for (std::int32_t count = 0; count < total; ++count) {
    const std::uint8_t pixel = screen.pixel(x, y);
    if (++x > viewer::kAreaRight) {
      x = viewer::kAreaLeft;
      ++y;
    }
    if (length > 0 && (pixel != value || length == kLongestRun)) {
      put_run(file, value, length);
      length = 0;
    }
    value = pixel;
    ++length;
  }
  if (length > 0) put_run(file, value, length);
}

}  // namespace

std::optional<console::PlatformFailure> pcx_save(const console::Screen& screen, int frame_bottom,
                                                 const viewer::PaletteTable& palette_table,
                                                 const std::string& path) {
  PictureFile file(path);
  put_header(file, frame_bottom, palette_table);
  put_pixels(file, screen, frame_bottom);
  file.put(12);
  put_colour_map(file, palette_table);
  file.put_zeros(std::size_t{240} * 3);
  return file.finish();
}

}  // namespace output

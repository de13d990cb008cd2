#include "output/bmp_file.h"

#include <cstdio>

#include "console/palette.h"
#include "output/picture_file.h"
#include "viewer/screen_layout.h"

namespace output {

namespace {

constexpr std::uint32_t kPixelOffset = 14 + 40 + 256 * 4;  // 1078
constexpr int kRowPad = 3;                                 // 521 + 3 = 524, a multiple of 4
constexpr std::uint32_t kRowBytes = viewer::kAreaWidth + kRowPad;

void put_headers(PictureFile& file, std::uint32_t height) {
  const std::uint32_t image_size = kRowBytes * height;
  file.put('B');
  file.put('M');
  file.put_u32(kPixelOffset + image_size);  // file size
  file.put_u32(0);
  file.put_u32(kPixelOffset);
  file.put_u32(40);  // information header size
  file.put_u32(viewer::kAreaWidth);
  file.put_u32(height);  // positive: rows bottom-up
  file.put_u16(1);       // planes
  file.put_u16(8);       // bits per pixel
  file.put_u32(0);       // no compression
  file.put_u32(image_size);
  file.put_zeros(16);  // pixels per metre across and down, colours used, important colours
}

// Entries 0..15 from the display's colour table as blue, green, red, 0; the rest zero.
void put_colour_table(PictureFile& file) {
  for (const console::PaletteEntry& colour : console::read_palette()) {
    file.put(console::level_to_byte(colour.blue));
    file.put(console::level_to_byte(colour.green));
    file.put(console::level_to_byte(colour.red));
    file.put(0);
  }
  file.put_zeros(std::size_t{240} * 4);
}

}  // namespace

std::string bmp_file_name(std::int16_t picture_number) {
  char name[16];
  std::snprintf(name, sizeof name, "NEC%05d.BMP", picture_number < 0 ? 0 : int{picture_number});
  return name;
}

std::optional<console::PlatformFailure> bmp_save(const console::Screen& screen, int frame_bottom,
                                                 const std::string& path) {
  PictureFile file(path);
  const int height = viewer::area_height(frame_bottom);
  put_headers(file, static_cast<std::uint32_t>(height));
  put_colour_table(file);
  for (int y = viewer::kAreaTop + height - 1; y >= viewer::kAreaTop; --y) {
    for (int x = viewer::kAreaLeft; x <= viewer::kAreaRight; ++x) file.put(screen.pixel(x, y));
    file.put_zeros(kRowPad);
  }
  return file.finish();
}

}  // namespace output

#include "output/laserjet_dump.h"

#include <charconv>
#include <string>

namespace output {

namespace {

// The decimal digits of a number, a minus sign in front when it is negative.
std::string decimal(int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return {digits, result.ptr};
}

}  // namespace

void laserjet_dump(console::PrinterDevice& device, const InkScreen& ink,
                   const console::PixelRect& rect, std::int16_t resolution) {
  const Groups columns = groups_of(rect.x2 - rect.x1 + 1, 8);
  const int bytes_per_row = columns.whole / 8 + (columns.rest > 0 ? 1 : 0);
  const std::string transfer_count = decimal(bytes_per_row) + "W";
  const int rest_start = rect.x1 + columns.whole;

  device.send_text("\033&l0O");  // portrait
  device.send_text("\033*t" + decimal(resolution) + "R");
  for (int y = rect.y1; y <= rect.y2; ++y) {
    // Raster graphics start again at the left margin before every row.
    device.send_text("\033*r0A\033*b");
    device.send_raw(transfer_count);
    for (int x = rect.x1; x < rest_start; x += 8)
      device.send_raw(row_print_byte(ink, x, y, rect.x2));
    if (columns.rest > 0) device.send_raw(row_print_byte(ink, rest_start, y, rect.x2));
  }
  device.send_text("\033*rbC");
  device.send_text("\f");
}

}  // namespace output

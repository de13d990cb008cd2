/*
 * Sends a screen rectangle to a printer as successive bit-image lines, with one helper for full
 * and partial bands alike.
 */
#include "output/bit_image_bands.h"

namespace output {

void send_bit_image_bands(console::PrinterDevice& device, const InkScreen& ink,
                          const console::PixelRect& rect, std::string_view bit_image_command,
                          int pins) {
  const auto count = column_count_bytes(rect.x2 - rect.x1 + 1);
  const Groups rows = groups_of(rect.y2 - rect.y1 + 1, pins);
  const auto band_line = [&](int top) {
    device.send_text(bit_image_command);
    device.send_raw(count[0]);
    device.send_raw(count[1]);
    for (int x = rect.x1; x <= rect.x2; ++x) {
      for (int y = top; y < top + pins; y += 8) {
        device.send_raw(column_print_byte(ink, x, y, rect.y2));
      }
    }
    device.send_line_end();
  };
  // For 431 rows from row 10 and 24 pins, the full bands start at 10, 34 and so on to 394, and the
  // remaining 23 rows start at 418.
  for (int top = rect.y1; top <= rect.y1 + rows.whole - pins; top += pins) band_line(top);
  if (rows.rest > 0) band_line(rect.y1 + rows.whole);
}

}  // namespace output

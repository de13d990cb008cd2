#include "output/twenty_four_pin_dump.h"

#include "output/bit_image_bands.h"

namespace output {

void twenty_four_pin_dump(console::PrinterDevice& device, const InkScreen& ink,
                          const console::PixelRect& rect) {
  device.send_text("\0333\030");  // line spacing 24/180 inch
  send_bit_image_bands(device, ink, rect, "\033*\047", 24);
  device.send_text("\0332");  // line spacing 1/6 inch
  device.send_text("\f");
}

}  // namespace output

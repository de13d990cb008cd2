#include "output/eight_pin_dump.h"

#include "output/bit_image_bands.h"

namespace output {

void eight_pin_dump(console::PrinterDevice& device, const InkScreen& ink,
                    const console::PixelRect& rect, char flavour) {
  const bool ibm = flavour == 'I' || flavour == 'i';
  // ESC is written \033, a byte value after a command in octal too.
  device.send_text("\033A\010");       // line spacing 8/72 inch
  if (ibm) device.send_text("\0332");  // ... taken up
  send_bit_image_bands(device, ink, rect, "\033L", 8);
  if (ibm) device.send_text("\033A\014");  // 12/72 inch, taken up by the ESC "2" below
  device.send_text("\0332");               // line spacing 1/6 inch
  device.send_text("\f");
}

}  // namespace output

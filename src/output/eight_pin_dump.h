// The job of an 8-pin printer: bands 8 rows high in the double-density bit image mode (120 dots
// per inch across), one pixel to one dot, with a line spacing of 8/72 inch so that the bands
// meet. The two flavours send the same bands: "S" for printers that follow the Epson commands,
// "I" for those that follow the IBM graphics printer's, which need ESC "2" to take up a spacing
// set with ESC "A" and are left at 12/72 inch, their 1/6 inch.
#pragma once

#include <cstdint>

#include "console/printer_device.h"
#include "console/screen.h"
#include "output/print_bytes.h"

namespace output {

// Sends the whole job for the rectangle (corners included), ending with a form feed. A flavour
// other than "I" (in either case) acts as "S".
void eight_pin_dump(console::PrinterDevice& device, const InkScreen& ink,
                    const console::PixelRect& rect, char flavour);

}  // namespace output

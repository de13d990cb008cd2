// The job of a 24-pin printer that takes ESC/P commands: bands 24 rows high in the 24-pin bit
// image mode 39 (180 dots per inch across), one pixel to one dot, with a line spacing of 24/180
// inch so that the bands meet; the spacing goes back to 1/6 inch at the end.
#pragma once

#include <cstdint>

#include "console/printer_device.h"
#include "console/screen.h"
#include "output/print_bytes.h"

namespace output {

// Sends the whole job for the rectangle (corners included), ending with a form feed.
void twenty_four_pin_dump(console::PrinterDevice& device, const InkScreen& ink,
                          const console::PixelRect& rect);

}  // namespace output

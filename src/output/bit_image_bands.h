// The band lines of the dot-matrix printers: the rectangle cut into bands as high as the print
// head has pins (24 or 8), each sent as one bit-image line from left to right, the bands from the
// top down. A band line is the bit-image command on the text path, the column count and the
// column data on the raw path, and a line end. A last band with fewer rows than pins has the bits
// for rows below the rectangle 0.
#pragma once

#include <string_view>

#include "console/printer_device.h"
#include "console/screen.h"
#include "output/print_bytes.h"

namespace output {

// Each column of a band gives pins / 8 print bytes, the band's top eight rows first.
void send_bit_image_bands(console::PrinterDevice& device, const InkScreen& ink,
                          const console::PixelRect& rect, std::string_view bit_image_command,
                          int pins);

}  // namespace output

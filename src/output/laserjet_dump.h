// The PCL raster job of a laser printer: the rectangle sent row by row from the top, one screen
// pixel to one dot, ink black, at the resolution given. Each row is one raster transfer whose
// count and data go on the raw path; no line end is sent anywhere in the job.
#pragma once

#include <cstdint>

#include "console/printer_device.h"
#include "console/screen.h"
#include "output/print_bytes.h"

namespace output {

// Sends the whole job for the rectangle (corners included), ending with a form feed. The
// resolution is sent as its decimal digits, unchecked.
void laserjet_dump(console::PrinterDevice& device, const InkScreen& ink,
                   const console::PixelRect& rect, std::int16_t resolution);

}  // namespace output

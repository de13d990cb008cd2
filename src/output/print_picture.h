// The O key's print: the printer named by the printer setting gets the picture area, with the
// resolution from DPI (PCL) or the flavour from TYPE (8-pin), both read afresh at every print.
// The job is appended to the printer device; a setting that names no printer sends nothing and
// leaves the device untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform_failure.h"
#include "console/screen.h"

namespace output {

// The PCL resolution from the DPI value: the number it starts with after blanks, rounded to the
// nearest integer (halves to the even neighbour). 75 when the variable is unset, when the value
// does not start with a number, when the number rounds to 0, and when the rounded number does
// not fit a 16-bit signed integer.
std::int16_t print_resolution(const char* dpi_value);

// The 8-pin flavour from the TYPE value: "I" when it is IBM in capitals with blanks at both ends
// removed, or I; "S" for everything else, an unset variable included.
char printer_flavour(const char* type_value);

// The operation named when a print job cannot be written.
inline constexpr const char* kPrintPicture = "print";

// Prints the picture area down to the frame bottom on the printer the setting names, reading DPI
// and TYPE from the environment now. Colour 0 and the background colour print as paper. Nothing
// when the job was written or there was nothing to print; the failure when the printer device
// could not be opened or written.
std::optional<console::PlatformFailure> print_picture(const console::Screen& screen,
                                           std::string_view printer_setting,
                                           std::int16_t background_colour, int frame_bottom,
                                           const std::string& printer_device);

}  // namespace output

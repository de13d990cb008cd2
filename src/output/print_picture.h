// The O key's print: the printer named by the printer setting gets the picture area, with the
// resolution from DPI (PCL) or the flavour from TYPE (8-pin), as the shell read them.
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

// Where and how a picture is printed.
struct PrintTarget {
  std::string_view printer_setting;  // printer_setting.h
  std::int16_t resolution = 75;      // of a PCL printer: print_resolution
  char flavour = 'S';                // of an 8-pin printer: printer_flavour
  const std::string& device;         // the printer device the job is appended to
};

// Prints the picture area down to the frame bottom on the printer the setting names. Colour 0
// and the background colour print as paper. Nothing when the job was written or there was
// nothing to print; the failure when the printer device could not be opened or written.
std::optional<console::PlatformFailure> print_picture(const console::Screen& screen,
                                                      const PrintTarget& target,
                                                      std::int16_t background_colour,
                                                      int frame_bottom);

}  // namespace output

#include "output/print_picture.h"

#include "console/printer_device.h"
#include "console/text_file.h"
#include "fieldtext/number_reading.h"
#include "output/eight_pin_dump.h"
#include "output/laserjet_dump.h"
#include "output/print_bytes.h"
#include "output/printer_setting.h"
#include "output/twenty_four_pin_dump.h"
#include "viewer/screen_layout.h"

namespace output {

namespace {

constexpr std::int16_t kDefaultResolution = 75;

}  // namespace

std::int16_t print_resolution(const char* dpi_value) {
  if (dpi_value == nullptr) return kDefaultResolution;
  const auto dpi = fieldtext::read_integer_value(dpi_value);
  return dpi && *dpi != 0 ? *dpi : kDefaultResolution;
}

char printer_flavour(const char* type_value) {
  const std::string capitals = capitals_of(type_value);
  const std::string_view type = console::trim_blanks(capitals);
  return type == "IBM" || type == "I" ? 'I' : 'S';
}

std::optional<console::PlatformFailure> print_picture(const console::Screen& screen,
                                                      const PrintTarget& target,
                                                      std::int16_t background_colour,
                                                      int frame_bottom) {
  const std::string& printer_device = target.device;
  const Printer printer = printer_of(target.printer_setting);
  if (printer == Printer::kNone) return std::nullopt;
  console::PrinterDevice device;
  if (device.open(printer_device)) {
    const InkScreen ink{screen, background_colour};
    const console::PixelRect rect = viewer::picture_area(frame_bottom);
    switch (printer) {
      case Printer::kLaserJet:
        laserjet_dump(device, ink, rect, target.resolution);
        break;
      case Printer::kEpsonLq:
        twenty_four_pin_dump(device, ink, rect);
        break;
      default:  // 8PIN
        eight_pin_dump(device, ink, rect, target.flavour);
        break;
    }
    if (device.close()) return std::nullopt;
  }
  return console::PlatformFailure{kPrintPicture, printer_device, device.reason()};
}

}  // namespace output

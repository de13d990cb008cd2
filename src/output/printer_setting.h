// The printer setting: the PRINTER environment value in capitals, read once per run, and the
// printer it names. The names are tested in a fixed order, so a setting that holds more than one
// name prints with the first of LASERJET, EPSONLQ and 8PIN.
#pragma once

#include <string>
#include <string_view>

namespace output {

enum class Printer { kNone, kLaserJet, kEpsonLq, kEightPin };

// An environment value in capitals (only a to z change); empty when the variable is unset.
std::string capitals_of(const char* value);

// The setting from the PRINTER value (nothing when it is unset), in capitals.
inline std::string printer_setting_of(const char* printer_value) {
  return capitals_of(printer_value);
}

Printer printer_of(std::string_view printer_setting);

// Whether the setting names a printer, so that the panel offers "O TO PRINT".
inline bool printer_configured(std::string_view printer_setting) {
  return printer_of(printer_setting) != Printer::kNone;
}

}  // namespace output

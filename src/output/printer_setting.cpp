#include "output/printer_setting.h"

namespace output {

std::string capitals_of(const char* value) {
  std::string capitals = value == nullptr ? "" : value;
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

Printer printer_of(std::string_view printer_setting) {
  const auto names = [&](std::string_view name) {
    return printer_setting.find(name) != std::string_view::npos;
  };
  if (names("LASERJET")) return Printer::kLaserJet;
  if (names("EPSONLQ")) return Printer::kEpsonLq;
  if (names("8PIN")) return Printer::kEightPin;
  return Printer::kNone;
}

}  // namespace output

/*
 * Checks that a setting is turned into capitals and then searched for printer names. Each value
 * passes through printer_setting_of first, and printer_configured must agree with the printer that
 * printer_of finds.
 */
#include <gtest/gtest.h>

#include "output/printer_setting.h"

namespace output {
namespace {

TEST(PrinterSetting, NamesAreFoundInCapitalsInTheirOrder) {
  struct Case {
    const char* value;  // nullptr: unset
    Printer printer;
  };
  // When several names appear, LASERJET wins over EPSONLQ wherever they stand in the text.
  const Case cases[] = {
      {nullptr, Printer::kNone},
      {"", Printer::kNone},
      {"laserjet", Printer::kLaserJet},
      {"HP LASERJET III", Printer::kLaserJet},
      {"EpsonLQ", Printer::kEpsonLq},
      {"EPSONLQ 8PIN", Printer::kEpsonLq},
      {"8PIN LaserJet EPSONLQ", Printer::kLaserJet},
      {"ibm 8pin", Printer::kEightPin},
      {"EPSON", Printer::kNone},
      {"LASER JET", Printer::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    const std::string setting = printer_setting_of(c.value);
    EXPECT_EQ(printer_of(setting), c.printer);
    EXPECT_EQ(printer_configured(setting), c.printer != Printer::kNone);
  }
  EXPECT_EQ(printer_setting_of("a-z \xe9 LaserJet"), "A-Z \xe9 LASERJET");  // only a-z change
}

}  // namespace
}  // namespace output

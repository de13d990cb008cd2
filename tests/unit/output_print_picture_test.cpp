#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "deck_test_support.h"
#include "output/print_picture.h"
#include "output/printer_setting.h"
#include "printer_test_support.h"
#include "scratch_folder.h"

namespace output {
namespace {

using printer_test::ScopedVariable;

TEST(PrintPicture, ResolutionFromDpi) {
  struct Case {
    const char* dpi;  // nullptr: unset
    std::int16_t resolution;
  };
  const Case cases[] = {
      {nullptr, 75},   {"", 75},       {"   ", 75},        {"0", 75},      {"abc", 75},
      {"300", 300},    {"  300", 300}, {"150dpi", 150},    {"150.5", 150}, {"151.5", 152},
      {"0.4", 75},     {"-0.5", 75},   {"-150", -150},     {"3E2", 300},   {"32767", 32767},
      {"32767.5", 75}, {"32768", 75},  {"-32768", -32768}, {"-32769", 75}, {"1E99", 75},
      {"1E999", 75},   {"x300", 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(print_resolution(c.dpi), c.resolution) << (c.dpi == nullptr ? "unset" : c.dpi);
  }
}

TEST(PrintPicture, FlavourFromType) {
  struct Case {
    const char* type;  // nullptr: unset
    char flavour;
  };
  const Case cases[] = {{nullptr, 'S'}, {"", 'S'},      {"IBM", 'I'},   {"  ibm  ", 'I'},
                        {"I", 'I'},     {" i", 'I'},    {"IBMX", 'S'},  {"IBM PRO", 'S'},
                        {"S", 'S'},     {"epson", 'S'}, {"I B M", 'S'}, {"\tIBM", 'S'}};
  for (const Case& c : cases) {
    EXPECT_EQ(printer_flavour(c.type), c.flavour) << (c.type == nullptr ? "unset" : c.type);
  }
}

class PrintPictureJobs : public ::testing::Test {
 protected:
  PrintPictureJobs() {
    screen.set_mode(console::ScreenMode::kVga);
    printer_test::fill_colours(screen, area, 5);
  }
  std::optional<console::PlatformFailure> print(const char* printer, const std::string& path) {
    // DPI and TYPE as the shell reads them for the run.
    const std::string setting = printer_setting_of(printer);
    return print_picture(
        screen,
        {setting, print_resolution(std::getenv("DPI")), printer_flavour(std::getenv("TYPE")), path},
        4, 440);
  }

  console::Screen screen;
  const console::PixelRect area{10, 10, 530, 440};
  ScratchFolder scratch;
  ScopedVariable dpi{"DPI", nullptr};
  ScopedVariable type{"TYPE", nullptr};
};

TEST_F(PrintPictureJobs, SettingChoosesThePrinterAndDpiAndTypeItsResolutionAndFlavour) {
  struct Case {
    const char* printer;
    const char* dpi;
    const char* type;
    const char* opening;  // nullptr: nothing printed
  };
  const Case cases[] = {
      {"hp laserjet 4", nullptr, nullptr, "\033&l0O\033*t75R\033*r0A"},
      {"LASERJET", "300", "IBM", "\033&l0O\033*t300R\033*r0A"},
      {"LASERJET", "151.5", nullptr, "\033&l0O\033*t152R\033*r0A"},
      {"EPSONLQ 8PIN", "300", "IBM", "\0333\030\033*\047"},
      {"8PIN", nullptr, " ibm ", "\033A\010\0332\033L"},
      {"8PIN", nullptr, "IBMX", "\033A\010\033L"},
      {"8pin", "300", nullptr, "\033A\010\033L"},
      {"EPSON", "300", "IBM", nullptr},
      {"", nullptr, nullptr, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    const std::string path = scratch.file("job" + std::to_string(++n) + ".prn");
    dpi.set(c.dpi);
    type.set(c.type);
    EXPECT_EQ(print(c.printer, path), std::nullopt);
    if (c.opening == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    const std::string job = deck_test::read_whole_file(path);
    EXPECT_EQ(job.substr(0, std::strlen(c.opening)), c.opening);
    EXPECT_EQ(job.back(), '\f');
  }
}

TEST_F(PrintPictureJobs, EachJobIsAppended) {
  const std::string path = scratch.file("LPT1.PRN");
  dpi.set("300");
  ASSERT_EQ(print("LASERJET", path), std::nullopt);
  const std::string first = deck_test::read_whole_file(path);
  dpi.set("150");
  ASSERT_EQ(print("LASERJET", path), std::nullopt);
  const std::string both = deck_test::read_whole_file(path);
  ASSERT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(both.substr(0, first.size()), first);
  std::string second = first;
  second.replace(second.find("300R"), 4, "150R");
  EXPECT_EQ(both.substr(first.size()), second);
}

TEST_F(PrintPictureJobs, DeviceThatCannotBeWrittenIsAFailureNamingIt) {
  struct Case {
    std::string device;
    int error;
  };
  const Case cases[] = {{scratch.file("no folder/LPT1.PRN"), ENOENT},
                        {scratch.path().string(), EISDIR},
                        {"/dev/full", ENOSPC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    if (!std::filesystem::exists(std::filesystem::path(c.device).parent_path())) continue;
    for (const char* printer : {"LASERJET", "EPSONLQ", "8PIN"}) {
      const auto failure = print(printer, c.device);
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->operation, "print");
      EXPECT_EQ(failure->file, c.device);
      EXPECT_EQ(failure->reason, std::strerror(c.error));
    }
    // With no printer named, the device is never opened.
    EXPECT_EQ(print("EPSON", c.device), std::nullopt);
  }
}

}  // namespace
}  // namespace output

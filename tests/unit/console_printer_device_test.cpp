/*
 * Sends print jobs through PrinterDevice into an ordinary file and compares the bytes, then checks
 * what it reports when opening or writing fails. Text and raw bytes go through different calls but
 * have to arrive in the order of those calls. A job runs from open to close, and the result of
 * close tells whether the whole job was written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/printer_device.h"
#include "deck_test_support.h"
#include "scratch_folder.h"

namespace console {
namespace {

using deck_test::read_whole_file;

TEST(PrinterDevice, BothPathsReachOneStreamInOrderAndJobsAreAppended) {
  ScratchFolder scratch;
  const std::string path = scratch.file("LPT1.PRN");
  std::ofstream(path, std::ios::binary) << "before";
  // The second round opens a file that already holds "before" and the first job, so truncating on
  // open would show in the final comparison.
  for (int job = 0; job < 2; ++job) {
    PrinterDevice device;
    ASSERT_TRUE(device.open(path)) << device.reason();
    device.send_text("\033*b");
    device.send_raw("12W");
    device.send_raw(std::uint8_t{13});
    device.send_raw(std::uint8_t{10});
    // The length is given because the text begins with a NUL, at which a plain C string would end.
    device.send_raw(std::string_view("\0\r", 2));
    device.send_line_end();
    device.send_text("\f");
    EXPECT_TRUE(device.close()) << device.reason();
  }
  const std::string job = std::string(
                              "\033*b"
                              "12W"
                              "\r\n") +
                          std::string("\0\r", 2) + "\r\n\f";
  EXPECT_EQ(read_whole_file(path), "before" + job + job);
}

TEST(PrinterDevice, FailuresCarryTheSystemsReason) {
  ScratchFolder scratch;
  PrinterDevice missing;
  EXPECT_FALSE(missing.open(scratch.file("no folder/LPT1.PRN")));
  EXPECT_EQ(missing.reason(), std::strerror(ENOENT));
  // Sending after a failed open must do no harm, and close still reports the failure.
  missing.send_raw("ignored");
  EXPECT_FALSE(missing.close());
  EXPECT_FALSE(std::filesystem::exists(scratch.file("no folder")));

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  PrinterDevice full;
  ASSERT_TRUE(full.open("/dev/full")) << full.reason();
  // The outcome of each send is not looked at: a write error may surface late, and close has to
  // report it.
  for (int i = 0; i < 100000; ++i) full.send_raw(std::uint8_t{13});
  full.send_line_end();
  EXPECT_FALSE(full.close());
  EXPECT_EQ(full.reason(), std::strerror(ENOSPC));
}

}  // namespace
}  // namespace console

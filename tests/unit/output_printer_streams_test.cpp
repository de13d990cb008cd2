// The three printer jobs byte by byte: their length, opening and closing bytes, and the bitmap
// they print decoded and compared with the ink of the screen, in both screen modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "output/eight_pin_dump.h"
#include "output/laserjet_dump.h"
#include "output/print_bytes.h"
#include "output/twenty_four_pin_dump.h"
#include "printer_test_support.h"
#include "scratch_folder.h"

namespace output {
namespace {

using console::PixelRect;
using console::ScreenMode;
using printer_test::cut;
using printer_test::Decoded;
using printer_test::ink_of;
using printer_test::job_of;
using printer_test::picture_area_of;

enum class Kind { kPcl, kTwentyFourPin, kEightPin };

// A colour other than 0, so the screen holds two different paper colours.
constexpr std::int16_t kBackground = 9;
// Columns 10 to 530 of the picture area, both ends included.
constexpr int kColumns = 521;
// Bit-image command, two count bytes, three bytes for each column, then CR LF: 1570 bytes.
constexpr int kBandLine24 = 3 + 2 + 3 * kColumns + 2;
// The same form with a two-byte command and one byte for each column: 527 bytes.
constexpr int kBandLine8 = 2 + 2 + kColumns + 2;

// The tests turn both texts into std::string, which stops at the first zero byte, so neither may
// contain one.
struct Job {
  Kind kind;
  char flavour;  // 8-pin only
  const char* opening;
  const char* closing;
};

// The opening is 11 bytes and holds the resolution, so it fits only jobs run at 75.
const Job kPcl75{Kind::kPcl, 0, "\033&l0O\033*t75R", "\033*rbC\f"};
// ESC is written \033, a byte value after a command in octal too.
const Job k24Pin{Kind::kTwentyFourPin, 0, "\0333\030", "\0332\f"};
const Job k8PinS{Kind::kEightPin, 'S', "\033A\010", "\0332\f"};
const Job k8PinI{Kind::kEightPin, 'I', "\033A\010\0332", "\033A\014\0332\f"};
const Job k8PinOther{Kind::kEightPin, 'X', "\033A\010", "\0332\f"};

class PrinterStreams : public ::testing::Test {
 protected:
  // Runs the matching dump into a scratch file and returns the bytes written. Only the PCL dump
  // receives the resolution. The lambda captures by reference, which holds because job_of calls it
  // before returning.
  std::string run(const Job& job, const console::Screen& screen, const PixelRect& rect,
                  std::int16_t resolution = 75) {
    const InkScreen ink{screen, kBackground};
    return job_of(scratch_.file("job.prn"), [&](console::PrinterDevice& device) {
      switch (job.kind) {
        case Kind::kPcl:
          laserjet_dump(device, ink, rect, resolution);
          break;
        case Kind::kTwentyFourPin:
          twenty_four_pin_dump(device, ink, rect);
          break;
        case Kind::kEightPin:
          eight_pin_dump(device, ink, rect, job.flavour);
          break;
      }
    });
  }

  // Picks the decoder for the job. The band decoder reads bands for as long as the bit-image
  // command follows, so a closing must not begin with that command; the ones above do not.
  static Decoded decode(const Job& job, const std::string& bytes) {
    switch (job.kind) {
      case Kind::kPcl:
        return printer_test::decode_pcl(bytes);
      case Kind::kTwentyFourPin:
        return printer_test::decode_bands(bytes, job.opening, "\033*\047", 24, job.closing);
      case Kind::kEightPin:
        break;
    }
    return printer_test::decode_bands(bytes, job.opening, "\033L", 8, job.closing);
  }

  ScratchFolder scratch_;
};

TEST_F(PrinterStreams, JobsHaveTheirLengthAndPrintTheInkOfTheScreen) {
  struct Case {
    const char* name;
    const Job& job;
    ScreenMode mode;
    PixelRect rect;  // x2 0: the picture area of the mode
    std::size_t bytes;
  };
  // 521 columns need 66 bytes, 65 full and one for the last column, so a PCL row is 8 bytes of
  // commands, "66W" and 66 of data, 77 in all. The 431 rows of VGA make 17 whole bands of 24 and
  // one of 23, or 53 of 8 and one of 7. The 281 rows of EGA make 11 and one of 17, or 35 and one
  // of 1.
  const Case cases[] = {
      {"PCL VGA mode", kPcl75, ScreenMode::kVga, {}, 11 + 431 * 77 + 6},
      {"PCL EGA mode", kPcl75, ScreenMode::kEga, {}, 11 + 281 * 77 + 6},
      {"24-pin VGA mode", k24Pin, ScreenMode::kVga, {}, 3 + 18 * kBandLine24 + 3},
      {"24-pin EGA mode", k24Pin, ScreenMode::kEga, {}, 3 + 12 * kBandLine24 + 3},
      {"24-pin, 48 rows: no partial band",
       k24Pin,
       ScreenMode::kVga,
       {10, 10, 530, 57},
       3 + 2 * kBandLine24 + 3},
      {"8-pin S VGA mode", k8PinS, ScreenMode::kVga, {}, 3 + 54 * kBandLine8 + 3},
      {"8-pin I VGA mode", k8PinI, ScreenMode::kVga, {}, 3 + 54 * kBandLine8 + 3 + 5},
      {"8-pin S EGA mode", k8PinS, ScreenMode::kEga, {}, 3 + 36 * kBandLine8 + 3},
      {"8-pin I EGA mode", k8PinI, ScreenMode::kEga, {}, 3 + 36 * kBandLine8 + 3 + 5},
      {"8-pin, other flavour as S", k8PinOther, ScreenMode::kVga, {}, 3 + 54 * kBandLine8 + 3},
      {"8-pin, 16 rows: no partial band",
       k8PinS,
       ScreenMode::kVga,
       {10, 10, 530, 25},
       3 + 2 * kBandLine8 + 3},
      {"PCL, 16 columns: no partial byte",
       kPcl75,
       ScreenMode::kEga,
       {100, 20, 115, 22},
       11 + 3 * (8 + 2 + 2) + 6},
  };
  // Raised before each use, so each case gets its own picture, the same on every run.
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::Screen screen;
    screen.set_mode(c.mode);
    const PixelRect rect = c.rect.x2 == 0 ? picture_area_of(c.mode) : c.rect;
    // Colour the whole screen, so that a pixel read outside the rectangle would show.
    printer_test::fill_colours(screen, {0, 0, 639, screen.height() - 1}, ++seed);
    const std::string bytes = run(c.job, screen, rect);
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes.substr(0, std::string(c.job.opening).size()), c.job.opening);
    const std::string closing = c.job.closing;
    // The min keeps the start from wrapping below zero when a job is shorter than its closing, so
    // the comparison fails instead of substr throwing.
    EXPECT_EQ(bytes.substr(bytes.size() - std::min(bytes.size(), closing.size())), closing);
    const Decoded decoded = decode(c.job, bytes);
    // A failed decode carries an empty bitmap, so the comparisons after it would say nothing
    // useful.
    ASSERT_EQ(decoded.error, "");
    const printer_test::Bitmap ink = ink_of(screen, rect, kBackground);
    // The decoded bitmap is rounded up to whole bytes or bands, for example 521 columns to 528 or
    // 431 rows to 432. The cut also fails the test if any of that padding is ink.
    EXPECT_EQ(cut(decoded.bitmap, ink.width, ink.height), ink);
    // The partial group adds no more than one byte or band.
    EXPECT_LT(decoded.bitmap.width - ink.width, 8);
    EXPECT_LT(decoded.bitmap.height - ink.height, c.job.kind == Kind::kTwentyFourPin ? 24 : 8);
  }
}

TEST_F(PrinterStreams, PclRowsCarryTheirDataOnly) {
  console::Screen screen;
  screen.set_mode(ScreenMode::kVga);
  const PixelRect rect = picture_area_of(ScreenMode::kVga);
  // Row 0: only column 530. Row 1: pixels 5, 6 and 8 of the first eight, the byte 13.
  screen.set_pixel(530, 10, 14);
  // These are bits 3, 2 and 0 of the first byte: 8 + 4 + 1 = 13. That is also a carriage return,
  // which must pass through as plain data.
  for (const int x : {14, 15, 17}) screen.set_pixel(x, 11, 1);
  screen.set_pixel(16, 11, kBackground);  // paper
  const std::string bytes = run(kPcl75, screen, rect);
  ASSERT_EQ(bytes.size(), 11U + 431U * 77U + 6U);
  // Rows can be cut at a fixed step of 77 bytes after the 11-byte opening only because the length
  // was asserted first.
  const auto row = [&](int r) { return bytes.substr(11 + static_cast<std::size_t>(r) * 77, 77); };
  // Column 530 is the 521st, alone in the 66th byte, so it lands in bit 7 after 65 zero bytes.
  EXPECT_EQ(row(0),
            "\033*r0A\033*b"
            "66W" +
                std::string(65, '\0') + "\x80");
  EXPECT_EQ(row(1),
            "\033*r0A\033*b"
            "66W"
            "\r" +
                std::string(65, '\0'));
  // A row without ink is still sent at full length, neither skipped nor shortened.
  EXPECT_EQ(row(2),
            "\033*r0A\033*b"
            "66W" +
                std::string(66, '\0'));
}

TEST_F(PrinterStreams, PclSendsTheResolutionAsItsDigits) {
  struct Case {
    std::int16_t resolution;
    const char* command;
  };
  // The minus sign is kept, and 32767 is the largest value the type holds.
  const Case cases[] = {
      {75, "\033*t75R"}, {300, "\033*t300R"}, {-150, "\033*t-150R"}, {32767, "\033*t32767R"}};
  console::Screen screen;
  screen.set_mode(ScreenMode::kEga);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    // Eight columns by one row make a single data byte, short enough to compare the whole job
    // literally.
    const std::string bytes = run(kPcl75, screen, {10, 10, 17, 10}, c.resolution);
    EXPECT_EQ(bytes, std::string("\033&l0O") + c.command +
                         "\033*r0A\033*b"
                         "1W" +
                         std::string(1, '\0') + "\033*rbC\f");
    // A failed decode returns resolution 0, which no case uses, so this also proves that the job
    // parses to its end.
    EXPECT_EQ(printer_test::decode_pcl(bytes).resolution, c.resolution);
  }
}

TEST_F(PrinterStreams, PartialBandsLeaveTheRowsBelowTheRectangleClear) {
  // Every pixel ink: the bits of a last band show exactly which rows it holds.
  struct Case {
    const Job& job;
    ScreenMode mode;
    std::string last_column;  // the last band's bytes of one column
    std::size_t command;      // bytes of the bit-image command
  };
  // The top row is the highest bit, so 23 rows fill 8 + 8 + 7 bits, ff ff fe, and 17 rows fill 8 +
  // 8 + 1, ff ff 80.
  const Case cases[] = {
      {k24Pin, ScreenMode::kVga, "\xff\xff\xfe", 3},  // 23 rows
      {k24Pin, ScreenMode::kEga, "\xff\xff\x80", 3},  // 17 rows
      {k8PinS, ScreenMode::kVga, "\xfe", 2},          // 7 rows
      {k8PinI, ScreenMode::kEga, "\x80", 2},          // 1 row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    console::Screen screen;
    screen.set_mode(c.mode);
    // Colour 15 is neither 0 nor the background, so each pixel counts as ink, including those
    // below the rectangle that a band read too far would pick up.
    std::fill(screen.pixels().begin(), screen.pixels().end(), std::uint8_t{15});
    const std::string bytes = run(c.job, screen, picture_area_of(c.mode));
    const std::string closing = c.job.closing;
    const std::size_t width = c.last_column.size();
    // Counted back from the end of the job: the closing, the CR LF of the last band, then its 521
    // columns.
    const std::size_t last_band = bytes.size() - closing.size() - 2 - kColumns * width;
    for (int x = 0; x < kColumns; ++x) {
      ASSERT_EQ(bytes.substr(last_band + static_cast<std::size_t>(x) * width, width), c.last_column)
          << "column " << x;
    }
    // The last column of the band before it is full, and a line end parts them.
    const std::size_t band_start = last_band - 2 - c.command;
    EXPECT_EQ(bytes.substr(band_start - 2 - width, width + 2), std::string(width, '\xff') + "\r\n");
  }
}

}  // namespace
}  // namespace output

// Helpers of the printer tests: a picture area filled with every colour in a fixed random order,
// the ink the printers should see in it, a job written to a file and read back, and decoders
// that turn a PCL job or a band job back into the bitmap it prints. A decoder parses the job
// byte by byte and reports the first byte that breaks its form, so that a wrong order of
// commands, bits, rows, bands or a wrong column count shows as a failed decode or a bitmap that
// differs from the ink.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.h"
#include "console/screen.h"
#include "deck_test_support.h"

namespace printer_test {

// An environment variable set (or unset, for nullptr) while it lives, then as it was before.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* before = std::getenv(name);
    if (before != nullptr) before_ = before;
    set(value);
  }
  ~ScopedVariable() { set(before_ ? before_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

  void set(const char* value) {
    if (value == nullptr) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, value, 1);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Dots by rows, 1 for ink.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;

  std::uint8_t at(int x, int y) const {
    return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
  void set(int x, int y) {
    dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x)] = 1;
  }
  bool operator==(const Bitmap&) const = default;
};

// A failed comparison names the size and the ink, not every dot.
inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
  *out << bitmap.width << " x " << bitmap.height << " dots, "
       << std::count(bitmap.dots.begin(), bitmap.dots.end(), 1) << " of them ink";
}

inline Bitmap blank(int width, int height) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height))};
}

inline console::PixelRect picture_area_of(console::ScreenMode mode) {
  return {10, 10, 530, mode == console::ScreenMode::kVga ? 440 : 290};
}

// Every pixel of the rectangle gets one of the 16 colours, the same for the same seed.
inline void fill_colours(console::Screen& screen, const console::PixelRect& rect, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, 15);
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int x = rect.x1; x <= rect.x2; ++x) {
      screen.set_pixel(x, y, static_cast<std::uint8_t>(colour(random)));
    }
  }
}

// The ink of the rectangle, worked out from the colours on their own: colour 0 and the
// background colour are paper.
inline Bitmap ink_of(const console::Screen& screen, const console::PixelRect& rect,
                     int background_colour) {
  Bitmap ink = blank(rect.x2 - rect.x1 + 1, rect.y2 - rect.y1 + 1);
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      const int colour = screen.pixel(rect.x1 + x, rect.y1 + y);
      if (colour != 0 && colour != background_colour) ink.set(x, y);
    }
  }
  return ink;
}

// The bytes one job sends: the job run on a device opened on `path` (a new file), then read back.
inline std::string job_of(const std::string& path,
                          const std::function<void(console::PrinterDevice&)>& dump) {
  console::PrinterDevice device;
  EXPECT_TRUE(device.open(path)) << device.reason();
  dump(device);
  EXPECT_TRUE(device.close()) << device.reason();
  std::string job = deck_test::read_whole_file(path);
  std::remove(path.c_str());
  return job;
}

// A cursor over a job that takes expected bytes and numbers, and keeps the first mismatch.
class Reader {
 public:
  explicit Reader(std::string_view job) : job_(job) {}

  bool take(std::string_view expected, const char* what) {
    if (!ok()) return false;
    if (job_.substr(at_, expected.size()) != expected) return fail(what);
    at_ += expected.size();
    return true;
  }
  // Decimal digits, a minus sign allowed in front.
  bool take_decimal(int& value, const char* what) {
    if (!ok()) return false;
    const std::size_t start = at_;
    bool negative = false;
    if (at_ < job_.size() && job_[at_] == '-') {
      negative = true;
      ++at_;
    }
    value = 0;
    while (at_ < job_.size() && job_[at_] >= '0' && job_[at_] <= '9') {
      value = value * 10 + (job_[at_++] - '0');
    }
    if (at_ == start + (negative ? 1U : 0U)) return fail(what);
    if (negative) value = -value;
    return true;
  }
  bool take_byte(std::uint8_t& byte, const char* what) {
    if (!ok()) return false;
    if (at_ >= job_.size()) return fail(what);
    byte = static_cast<std::uint8_t>(job_[at_++]);
    return true;
  }
  bool next_is(std::string_view bytes) const { return job_.substr(at_, bytes.size()) == bytes; }
  bool at_end() const { return at_ == job_.size(); }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool fail(const char* what) {
    error_ = std::string("expected ") + what + " at byte " + std::to_string(at_);
    return false;
  }
  std::string_view job_;
  std::size_t at_ = 0;
  std::string error_;
};

struct Decoded {
  Bitmap bitmap;
  int resolution = 0;  // PCL only
  std::string error;   // empty when the whole job decoded
};

// A PCL job: portrait, the resolution, rows of ESC *r0A ESC *b <count> W <count bytes>, the end of
// raster graphics and a form feed. Every row must have the same count.
inline Decoded decode_pcl(std::string_view job) {
  Decoded d;
  Reader r(job);
  r.take("\033&l0O", "portrait");
  r.take("\033*t", "resolution command");
  r.take_decimal(d.resolution, "resolution");
  r.take("R", "R after the resolution");
  std::vector<std::uint8_t> rows;
  int row_bytes = -1;
  int height = 0;
  while (r.ok() && !r.next_is("\033*rbC")) {
    int count = 0;
    r.take("\033*r0A\033*b", "row start");
    r.take_decimal(count, "row byte count");
    r.take("W", "W after the count");
    if (row_bytes >= 0 && count != row_bytes) return {{}, 0, "rows of different counts"};
    row_bytes = count;
    for (int i = 0; i < count && r.ok(); ++i) {
      std::uint8_t byte = 0;
      r.take_byte(byte, "row data");
      rows.push_back(byte);
    }
    ++height;
  }
  r.take("\033*rbC", "end of raster graphics");
  r.take("\f", "form feed");
  if (r.ok() && !r.at_end()) return {{}, 0, "bytes after the form feed"};
  if (!r.ok()) return {{}, 0, r.error()};
  d.bitmap = blank(row_bytes * 8, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < d.bitmap.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes) +
                             static_cast<std::size_t>(x / 8);
      const std::uint8_t byte = rows[at];
      if ((byte & (0x80U >> (x % 8))) != 0) d.bitmap.set(x, y);
    }
  }
  return d;
}

// A band job: its own opening bytes, band lines of <command> <count mod 256> <count div 256>
// <count columns of pins / 8 bytes> 13 10, and its own closing bytes. The bitmap is as high as
// all the bands together.
inline Decoded decode_bands(std::string_view job, std::string_view opening,
                            std::string_view command, int pins, std::string_view closing) {
  Decoded d;
  Reader r(job);
  r.take(opening, "the opening bytes");
  std::vector<std::vector<std::uint8_t>> bands;
  int columns = -1;
  while (r.ok() && r.next_is(command)) {
    r.take(command, "bit image command");
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    r.take_byte(low, "count mod 256");
    r.take_byte(high, "count div 256");
    const int count = low + 256 * high;
    if (columns >= 0 && count != columns) return {{}, 0, "bands of different widths"};
    columns = count;
    std::vector<std::uint8_t>& band = bands.emplace_back();
    for (int i = 0; i < count * pins / 8 && r.ok(); ++i) {
      std::uint8_t byte = 0;
      r.take_byte(byte, "column data");
      band.push_back(byte);
    }
    r.take("\r\n", "line end");
  }
  r.take(closing, "the closing bytes");
  if (r.ok() && !r.at_end()) return {{}, 0, "bytes after the closing bytes"};
  if (!r.ok()) return {{}, 0, r.error()};
  const int per_column = pins / 8;
  d.bitmap = blank(columns, static_cast<int>(bands.size()) * pins);
  for (std::size_t b = 0; b < bands.size(); ++b) {
    for (int x = 0; x < columns; ++x) {
      for (int row = 0; row < pins; ++row) {
        const std::size_t at = static_cast<std::size_t>(x) * static_cast<std::size_t>(per_column) +
                               static_cast<std::size_t>(row / 8);
        const std::uint8_t byte = bands[b][at];
        if ((byte & (0x80U >> (row % 8))) != 0) {
          d.bitmap.set(x, static_cast<int>(b) * pins + row);
        }
      }
    }
  }
  return d;
}

// The bitmap cut to a width and height; the dots cut off must all be paper.
inline Bitmap cut(const Bitmap& bitmap, int width, int height) {
  Bitmap part = blank(width, height);
  int outside = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.at(x, y) == 0) continue;
      if (x < width && y < height) {
        part.set(x, y);
      } else {
        ++outside;
      }
    }
  }
  EXPECT_EQ(outside, 0) << "dots of ink outside the rectangle";
  return part;
}

}  // namespace printer_test

#include "console/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/palette.h"
#include "console/picture_deflate.h"
#include "console/replacing_file.h"

namespace console {

namespace {

void put_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> static_cast<unsigned>(shift)));
}

// Ends the chunk whose type starts at `type_at`: its length before the type, its CRC after it.
void end_chunk(std::vector<std::uint8_t>& out, std::size_t type_at) {
  const auto length = static_cast<std::uint32_t>(out.size() - type_at - 4);
  for (int i = 0; i < 4; ++i)
    out[type_at - 4 + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(length >> static_cast<unsigned>(24 - 8 * i));
  const auto crc = static_cast<std::uint32_t>(
      ::crc32_z(::crc32_z(0, nullptr, 0), out.data() + type_at, out.size() - type_at));
  put_big_endian(out, crc);
}

// Starts a chunk: room for its length, then its type; where the type is.
std::size_t start_chunk(std::vector<std::uint8_t>& out, const char (&type)[5]) {
  put_big_endian(out, 0);
  const std::size_t type_at = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  return type_at;
}

// What a thread keeps from one picture to the next: a batch's worker writes hundreds, and
// memory asked for and given back each time costs more than the coding itself.
struct PngWork {
  std::vector<std::uint8_t> rows;  // each row's filter byte (none), then two pixels a byte
  std::vector<std::uint8_t> file;
  PictureDeflater deflater;
};

// Sixteen colours fit four bits a pixel. The whole file is made in memory and written at once.
void encode(const Screen& screen, const PixelRect& part, PngWork& work) {
  const auto width = static_cast<std::size_t>(part.x2 - part.x1) + 1;
  const auto height = static_cast<std::size_t>(part.y2 - part.y1) + 1;
  const std::size_t row_bytes = 1 + (width + 1) / 2;
  work.rows.resize(row_bytes * height);
  const std::uint8_t* pixels = screen.pixels().data();
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* from = pixels + (y + static_cast<std::size_t>(part.y1)) * kScreenWidth +
                               static_cast<std::size_t>(part.x1);
    std::uint8_t* to = work.rows.data() + y * row_bytes;
    *to++ = 0;
    for (std::size_t x = 0; x + 1 < width; x += 2) {
      *to++ = static_cast<std::uint8_t>(((from[x] & 0xFU) << 4U) | (from[x + 1] & 0xFU));
    }
    if (width % 2 != 0) *to = static_cast<std::uint8_t>((from[width - 1] & 0xFU) << 4U);
  }

  std::vector<std::uint8_t>& out = work.file;
  out.clear();
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1A, '\n'};
  for (const std::uint8_t byte : kSignature) out.push_back(byte);
  std::size_t type_at = start_chunk(out, "IHDR");
  put_big_endian(out, static_cast<std::uint32_t>(width));
  put_big_endian(out, static_cast<std::uint32_t>(height));
  // Four bits of a palette; deflate, adaptive filtering (each row says none), no interlace.
  for (const int byte : {4, 3, 0, 0, 0}) out.push_back(static_cast<std::uint8_t>(byte));
  end_chunk(out, type_at);
  type_at = start_chunk(out, "PLTE");
  const Palette& palette = read_palette();
  for (const PaletteEntry& entry : palette) {
    for (const std::uint8_t level : {entry.red, entry.green, entry.blue})
      out.push_back(level_to_byte(level));
  }
  end_chunk(out, type_at);
  type_at = start_chunk(out, "IDAT");
  work.deflater.compress(work.rows, row_bytes, out);
  end_chunk(out, type_at);
  type_at = start_chunk(out, "IEND");
  end_chunk(out, type_at);
}

bool write_png_file(const Screen& screen, const std::string& path,
                    const std::optional<PixelRect>& crop, std::string& reason) {
  if (screen.mode() == ScreenMode::kText || screen.height() <= 0) {
    reason = "the screen is in text mode; there is no picture to save";
    return false;
  }
  // The part written, corners included, held within the screen.
  PixelRect part{0, 0, kScreenWidth - 1, screen.height() - 1};
  if (crop) {
    part = {std::max(crop->x1, 0), std::max(crop->y1, 0), std::min(crop->x2, kScreenWidth - 1),
            std::min(crop->y2, screen.height() - 1)};
    if (part.x2 < part.x1 || part.y2 < part.y1) {
      reason = "the part of the screen to save is empty";
      return false;
    }
  }
  thread_local PngWork work;
  encode(screen, part, work);

  // A device or a pipe named as the file (/dev/stdout) is written into; a file or a link is
  // replaced whole, so that a failed write keeps the earlier picture.
  ReplacingFile file(path, SpecialFiles::kWriteInto);
  file.write(work.file.data(), work.file.size());
  if (const int error_number = file.commit(); error_number != 0) {
    reason = std::strerror(error_number);
    return false;
  }
  return true;
}

}  // namespace

std::optional<PlatformFailure> write_png(const Screen& screen, const std::string& path,
                                         const std::optional<PixelRect>& crop) {
  std::string reason;
  if (write_png_file(screen, path, crop, reason)) return std::nullopt;
  return PlatformFailure{"write screenshot", path, std::move(reason)};
}

}  // namespace console

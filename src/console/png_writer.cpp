#include "console/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/palette.h"
#include "console/replacing_file.h"

namespace console {

namespace {

// What the libpng callbacks share with the writer. It lives in the caller of the function that
// calls setjmp, so nothing the error path reads is a local changed between setjmp and longjmp.
struct WriteContext {
  ReplacingFile* file = nullptr;
  std::array<char, 200> message{};
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::snprintf(context->message.data(), context->message.size(), "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp /*png*/, png_const_charp /*message*/) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
  context->file->write(data, length);
  if (context->file->error_number() != 0) png_error(png, "write failed");
}

// Every write goes straight to the file: there is nothing buffered to flush.
void on_flush(png_structp /*png*/) {}

// Runs the encoder; a libpng error lands back here through longjmp. No object with a destructor
// is alive in this frame, and nothing local is changed after setjmp.
bool encode(png_structp png, png_infop info, WriteContext& context, int width, int height,
            png_bytepp rows, const png_color* colours) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &context, on_write, on_flush);
  // Sixteen colours fit four bits a pixel; runs of one colour are what the screen is made of, and
  // deflate's run-length strategy finds them at a fraction of the default's work.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_packing(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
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
  const int width = part.x2 - part.x1 + 1;
  const int height = part.y2 - part.y1 + 1;

  std::array<png_color, 16> colours{};
  const Palette& palette = read_palette();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i].red = level_to_byte(palette[i].red);
    colours[i].green = level_to_byte(palette[i].green);
    colours[i].blue = level_to_byte(palette[i].blue);
  }
  // libpng takes rows as non-const but only reads them when it applies no transformations.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  auto* pixels = const_cast<std::uint8_t*>(screen.pixels().data());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = pixels + (y + static_cast<std::size_t>(part.y1)) * kScreenWidth +
              static_cast<std::size_t>(part.x1);
  }

  // A device or a pipe named as the file (/dev/stdout) is written into; a file or a link is
  // replaced whole, so that a failed write keeps the earlier picture.
  ReplacingFile file(path, SpecialFiles::kWriteInto);
  if (const int error_number = file.error_number(); error_number != 0) {
    reason = std::strerror(error_number);
    return false;
  }
  WriteContext context;
  context.file = &file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    reason = "out of memory";
    return false;
  }

  const bool encoded = encode(png, info, context, width, height, rows.data(), colours.data());
  png_destroy_write_struct(&png, &info);
  if (!encoded && file.error_number() == 0) {
    reason = context.message.data();
    return false;
  }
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

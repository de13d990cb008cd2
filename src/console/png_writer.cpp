#include "console/png_writer.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/palette.h"

namespace console {

namespace {

// What the libpng callbacks share with the writer. It lives in the caller of the function that
// calls setjmp, so nothing the error path reads is a local changed between setjmp and longjmp.
struct WriteContext {
  std::FILE* file = nullptr;
  int error_number = 0;  // errno of a failed write or flush; 0 when libpng itself failed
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
  errno = 0;
  if (std::fwrite(data, 1, length, context->file) != length) {
    context->error_number = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

void on_flush(png_structp png) {
  auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fflush(context->file) != 0) {
    context->error_number = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

// Runs the encoder; a libpng error lands back here through longjmp. No object with a destructor
// is alive in this frame, and nothing local is changed after setjmp.
bool encode(png_structp png, png_infop info, WriteContext& context, int height, png_bytepp rows,
            const png_color* colours) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &context, on_write, on_flush);
  png_set_IHDR(png, info, kScreenWidth, static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

bool write_png_file(const Screen& screen, const std::string& path, std::string& reason) {
  const int height = screen.height();
  if (screen.mode() == ScreenMode::kText || height <= 0) {
    reason = "the screen is in text mode; there is no picture to save";
    return false;
  }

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
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * kScreenWidth;

  WriteContext context;
  errno = 0;
  context.file = std::fopen(path.c_str(), "wb");
  if (context.file == nullptr) {
    reason = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(context.file);
    reason = "out of memory";
    return false;
  }

  const bool encoded = encode(png, info, context, height, rows.data(), colours.data());
  png_destroy_write_struct(&png, &info);
  errno = 0;
  const bool closed = std::fclose(context.file) == 0;
  const int close_error = errno;
  if (!encoded) {
    reason = context.error_number != 0 ? std::strerror(context.error_number)
                                       : std::string(context.message.data());
    return false;
  }
  if (!closed) {
    // Buffered bytes go out at the close: a full disk may only show here.
    reason = std::strerror(close_error != 0 ? close_error : EIO);
    return false;
  }
  return true;
}

}  // namespace

std::optional<PlatformFailure> write_png(const Screen& screen, const std::string& path) {
  std::string reason;
  if (write_png_file(screen, path, reason)) return std::nullopt;
  return PlatformFailure{"write screenshot", path, std::move(reason)};
}

}  // namespace console

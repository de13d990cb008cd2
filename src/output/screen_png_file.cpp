#include "output/screen_png_file.h"

#include "console/png_writer.h"
#include "output/picture_file.h"

namespace output {

namespace {

// PictureFile keeps its own failure; finish() reports it.
bool put_into(void* file, const std::uint8_t* bytes, std::size_t count) {
  static_cast<PictureFile*>(file)->put_bytes(bytes, count);
  return true;
}

}  // namespace

std::optional<console::PlatformFailure> save_screen_png(const console::Screen& screen,
                                                        const std::string& path) {
  PictureFile file(path);
  std::string reason;
  if (!console::encode_png(screen, put_into, &file, reason)) {
    return console::PlatformFailure{kSavePicture, path, reason};  // the file is removed unnamed
  }
  return file.finish();
}

}  // namespace output

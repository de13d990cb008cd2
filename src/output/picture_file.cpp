/*
 * Splits values into bytes for a buffered picture file, and empties that buffer into the file
 * behind it.
 */
#include "output/picture_file.h"

#include <cstring>

namespace output {

void PictureFile::put_u16(std::uint16_t value) {
  put(static_cast<std::uint8_t>(value & 0xFFU));
  put(static_cast<std::uint8_t>(value >> 8U));
}

// Low half first: 1078, or 0x436, goes out as 36 04 00 00.
void PictureFile::put_u32(std::uint32_t value) {
  put_u16(static_cast<std::uint16_t>(value & 0xFFFFU));
  put_u16(static_cast<std::uint16_t>(value >> 16U));
}

void PictureFile::put_zeros(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) put(0);
}

void PictureFile::drain() {
  file_.write(buffer_.data(), fill_);
  fill_ = 0;  // after a failure the bytes go nowhere; finish() reports it
}

std::optional<console::PlatformFailure> PictureFile::finish() {
  // put() drains only when a byte finds the buffer full, so the remainder must be written before
  // the commit.
  drain();
  const int error_number = file_.commit();
  if (error_number == 0) return std::nullopt;
  return console::PlatformFailure{kSavePicture, file_.final_name(), std::strerror(error_number)};
}

}  // namespace output

// A picture file written whole or not at all. Bytes go through a buffer into a temporary file in
// the folder of the final name, which takes that name only once every byte has been written and
// the file closed: a save that fails never leaves a truncated picture under the final name, and an
// earlier file of that name is replaced whole, in one step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/platform_failure.h"
#include "console/replacing_file.h"

namespace output {

class PictureFile {
 public:
  // Creates the temporary file; a failure is kept and reported by finish(). The temporary file
  // of a save that did not finish is removed.
  explicit PictureFile(std::string final_name) : file_(std::move(final_name)) {}
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  void put(std::uint8_t byte) {
    if (fill_ == buffer_.size()) drain();
    buffer_[fill_++] = byte;
  }
  // Little-endian values.
  void put_u16(std::uint16_t value);
  void put_u32(std::uint32_t value);
  void put_zeros(std::size_t count);

  // Writes what is buffered, closes the file and gives it the final name. Nothing when all went
  // well, else what failed: the final name and the system's reason.
  std::optional<console::PlatformFailure> finish();

 private:
  void drain();

  console::ReplacingFile file_;
  std::size_t fill_ = 0;
  std::array<std::uint8_t, std::size_t{64} * 1024> buffer_{};
};

// The operation named when a picture file cannot be saved.
inline constexpr const char* kSavePicture = "save picture";

}  // namespace output

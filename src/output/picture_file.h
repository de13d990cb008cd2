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

#include "console/platform_failure.h"

namespace output {

// The operation named when a picture file cannot be saved.
inline constexpr const char* kSavePicture = "save picture";

class PictureFile {
 public:
  // Creates the temporary file; a failure is kept and reported by finish(), naming `operation`.
  explicit PictureFile(std::string final_name, const char* operation = kSavePicture);
  // Removes the temporary file of a save that did not finish.
  ~PictureFile();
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
  void put_bytes(const std::uint8_t* bytes, std::size_t count);

  // Writes what is buffered, closes the file and gives it the final name. Nothing when all went
  // well, else what failed: the final name and the system's reason.
  std::optional<console::PlatformFailure> finish();

 private:
  void drain();
  void fail(int error_number);
  void remove_temporary();

  std::string final_name_;
  const char* operation_;
  std::string temporary_name_;
  int descriptor_ = -1;
  int error_number_ = 0;  // of the first failure; 0 while all is well
  bool finished_ = false;
  std::size_t fill_ = 0;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
};

}  // namespace output

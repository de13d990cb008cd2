#include "output/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace output {

namespace {

// The permissions a newly created file gets, as a plain create would give it.
mode_t created_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666U & ~static_cast<unsigned>(mask));
}

}  // namespace

PictureFile::PictureFile(std::string final_name, const char* operation)
    : final_name_(std::move(final_name)),
      operation_(operation),
      temporary_name_(final_name_ + ".XXXXXX") {
  std::vector<char> pattern(temporary_name_.begin(), temporary_name_.end());
  pattern.push_back('\0');
  descriptor_ = ::mkstemp(pattern.data());
  if (descriptor_ < 0) {
    fail(errno);
    temporary_name_.clear();
    return;
  }
  temporary_name_ = pattern.data();
  if (::fchmod(descriptor_, created_file_mode()) != 0) fail(errno);
}

PictureFile::~PictureFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!finished_) remove_temporary();
}

void PictureFile::put_u16(std::uint16_t value) {
  put(static_cast<std::uint8_t>(value & 0xFFU));
  put(static_cast<std::uint8_t>(value >> 8U));
}

void PictureFile::put_u32(std::uint32_t value) {
  put_u16(static_cast<std::uint16_t>(value & 0xFFFFU));
  put_u16(static_cast<std::uint16_t>(value >> 16U));
}

void PictureFile::put_zeros(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) put(0);
}

void PictureFile::put_bytes(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) put(bytes[i]);
}

void PictureFile::fail(int error_number) {
  if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

void PictureFile::drain() {
  std::size_t written = 0;
  while (error_number_ == 0 && written < fill_) {
    const ssize_t n = ::write(descriptor_, buffer_.data() + written, fill_ - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  fill_ = 0;  // after a failure the bytes go nowhere; finish() reports it
}

void PictureFile::remove_temporary() {
  if (!temporary_name_.empty()) ::unlink(temporary_name_.c_str());
}

std::optional<console::PlatformFailure> PictureFile::finish() {
  if (error_number_ == 0) drain();
  if (descriptor_ >= 0) {
    if (::close(descriptor_) != 0) fail(errno);
    descriptor_ = -1;
  }
  if (error_number_ == 0 && std::rename(temporary_name_.c_str(), final_name_.c_str()) != 0) {
    fail(errno);
  }
  finished_ = true;
  if (error_number_ == 0) return std::nullopt;
  remove_temporary();
  return console::PlatformFailure{operation_, final_name_, std::strerror(error_number_)};
}

}  // namespace output

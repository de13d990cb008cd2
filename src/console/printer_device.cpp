#include "console/printer_device.h"

#include <cerrno>
#include <cstring>

namespace console {

PrinterDevice::~PrinterDevice() {
  if (file_ != nullptr) std::fclose(file_);
}

bool PrinterDevice::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "ab");
  if (file_ == nullptr) {
    failed_ = true;
    reason_ = std::strerror(errno);
    return false;
  }
  return true;
}

void PrinterDevice::send_text(std::string_view bytes) { send_raw(bytes); }

void PrinterDevice::send_line_end() { send_raw("\r\n"); }

void PrinterDevice::send_raw(std::string_view bytes) {
  if (file_ != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    fail();
  }
}

// The first failure keeps its reason; the stream is closed so that nothing more is tried.
void PrinterDevice::fail() {
  reason_ = std::strerror(errno);
  failed_ = true;
  std::fclose(file_);
  file_ = nullptr;
}

bool PrinterDevice::close() {
  if (file_ != nullptr) {
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) {
      reason_ = std::strerror(errno);
      failed_ = true;
    }
  }
  return !failed_;
}

}  // namespace console

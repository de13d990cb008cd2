// The printer device: a file or device path that each print job is appended to, through one
// buffered binary stream. The text path (commands, line ends, form feeds) and the raw path
// (counts and graphics data) write to that one stream in the order the bytes are sent, so the
// job reaches the device as it was produced. Nothing is added or translated: a line end is the
// two bytes 13, 10, and a data byte 13 stays one byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace console {

// The printer device a run appends its print jobs to unless told otherwise: the file the system
// wrote to when no printer port was there, in the current folder.
inline constexpr std::string_view kDefaultPrinterDevice = "LPT1.PRN";

class PrinterDevice {
 public:
  PrinterDevice() = default;
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // Opens the path for appending (creating the file when there is none); false with the
  // system's reason when it cannot be opened.
  bool open(const std::string& path);

  // The text path.
  void send_text(std::string_view bytes);
  void send_line_end();
  // The raw path.
  void send_raw(std::string_view bytes);
  void send_raw(std::uint8_t byte) {
    if (file_ != nullptr && std::putc(byte, file_) == EOF) fail();
  }

  // Writes out what is buffered and closes the device; false with the system's reason when any
  // byte of the job could not be written. After a failure the job's later bytes are dropped.
  bool close();

  // Why the device could not be opened or written.
  const std::string& reason() const { return reason_; }

 private:
  void fail();

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace console

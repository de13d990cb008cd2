// Standard output as the programs write it: a buffered stream over a file descriptor that keeps
// the system's reason of the first write that failed, so that a full disk, a closed pipe or a
// file-size limit is reported instead of passing unseen. After a failure the stream is bad and
// takes no more bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>

namespace console {

class OutputDescriptor : public std::streambuf {
 public:
  explicit OutputDescriptor(int descriptor);
  ~OutputDescriptor() override;
  OutputDescriptor(const OutputDescriptor&) = delete;
  OutputDescriptor& operator=(const OutputDescriptor&) = delete;

  // The errno of the first failed write; 0 while all is well.
  int error_number() const { return error_number_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;

 private:
  bool drain();
  // Writes the bytes through to the descriptor; false, with the reason kept, when it fails.
  bool write_all(const char* at, const char* end);

  int descriptor_;
  int error_number_ = 0;
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
  // Left unset: its pages are touched only as far as bytes are held (a listing's large pieces
  // go past it).
  std::unique_ptr<char[]> buffer_;
};

// Why writing to the stream failed: the errno its OutputDescriptor kept, EIO for any other
// stream that has gone bad, 0 for a stream in good order.
int write_error_of(const std::ostream& out);

}  // namespace console

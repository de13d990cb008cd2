#include "console/output_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

OutputDescriptor::OutputDescriptor(int descriptor)
    : descriptor_(descriptor), buffer_(new char[kBufferSize]) {
  setp(buffer_.get(), buffer_.get() + kBufferSize);
}

OutputDescriptor::~OutputDescriptor() { drain(); }

bool OutputDescriptor::write_all(const char* at, const char* end) {
  while (error_number_ == 0 && at < end) {
    const ssize_t n = ::write(descriptor_, at, static_cast<std::size_t>(end - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_number_ = n < 0 && errno != 0 ? errno : EIO;
      break;
    }
    at += n;
  }
  return error_number_ == 0;
}

bool OutputDescriptor::drain() {
  write_all(pbase(), pptr());
  // What could not be written is dropped: the stream reports the failure from here on.
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  return error_number_ == 0;
}

OutputDescriptor::int_type OutputDescriptor::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputDescriptor::xsputn(const char* bytes, std::streamsize count) {
  // As many bytes as the buffer holds or more go out from where they are, after those held.
  if (count >= static_cast<std::streamsize>(kBufferSize)) {
    if (error_number_ != 0 || !drain()) return 0;
    return write_all(bytes, bytes + count) ? count : 0;
  }
  std::streamsize done = 0;
  while (done < count) {
    if (error_number_ != 0) return done;
    if (pptr() == epptr() && !drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize part = count - done < room ? count - done : room;
    std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

int OutputDescriptor::sync() { return drain() ? 0 : -1; }

int write_error_of(const std::ostream& out) {
  if (const auto* buffer = dynamic_cast<const OutputDescriptor*>(out.rdbuf())) {
    if (buffer->error_number() != 0) return buffer->error_number();
  }
  return out.good() ? 0 : EIO;
}

}  // namespace console

#include "console/output_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace console {

OutputDescriptor::OutputDescriptor(int descriptor) : descriptor_(descriptor) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputDescriptor::~OutputDescriptor() { drain(); }

bool OutputDescriptor::drain() {
  const char* at = pbase();
  while (error_number_ == 0 && at < pptr()) {
    const ssize_t n = ::write(descriptor_, at, static_cast<std::size_t>(pptr() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_number_ = n < 0 && errno != 0 ? errno : EIO;
      break;
    }
    at += n;
  }
  // What could not be written is dropped: the stream reports the failure from here on.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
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

#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace console {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool folder_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

TextFile::~TextFile() { close(); }

void TextFile::swap(TextFile& other) noexcept {
  std::swap(file_, other.file_);
  std::swap(in_memory_, other.in_memory_);
  buffer_.swap(other.buffer_);
  block_.swap(other.block_);
  spill_.swap(other.spill_);
  std::swap(start_, other.start_);
  std::swap(end_, other.end_);
  std::swap(at_first_line_, other.at_first_line_);
}

bool TextFile::open(const std::string& path) {
  close();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat info {};
  if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return false;
  }
  file_ = file;
  make_block();
  start_ = end_ = 0;
  at_first_line_ = true;
  return true;
}

bool TextFile::open_regular(const std::string& path, std::string& why) {
  close();
  // Not blocking: the open of a pipe with no writer returns at once, and is then refused.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat info {};
  const char* refusal = nullptr;
  if (::fstat(descriptor, &info) != 0) {
    refusal = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    refusal = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    refusal = "not a regular file";
  }
  const int flags = refusal == nullptr ? ::fcntl(descriptor, F_GETFL) : -1;
  if (refusal == nullptr && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    refusal = std::strerror(errno);
  }
  std::FILE* file = refusal == nullptr ? ::fdopen(descriptor, "rb") : nullptr;
  if (refusal == nullptr && file == nullptr) refusal = std::strerror(errno);
  if (refusal != nullptr) {
    ::close(descriptor);
    why = refusal;
    return false;
  }
  file_ = file;
  make_block();
  start_ = end_ = 0;
  return true;
}

void TextFile::open_bytes(std::string bytes) {
  close();
  buffer_ = std::move(bytes);
  in_memory_ = true;
  start_ = 0;
  end_ = buffer_.size();
  at_first_line_ = true;
}

void TextFile::make_block() {
  // Left unset: the reading writes what it reads, and a small deck touches a page of it.
  if (block_ == nullptr) block_.reset(new char[kBufferSize]);
}

bool TextFile::refill() {
  if (in_memory_) return false;  // every byte is in the buffer from the start
  start_ = 0;
  end_ = std::fread(block_.get(), 1, kBufferSize, file_);
  return end_ > 0;
}

bool TextFile::read_error() const { return file_ != nullptr && std::ferror(file_) != 0; }

bool TextFile::at_end() {
  if (!is_open()) return true;
  if (start_ < end_) return false;
  // A read error is not the end: the next read_line reports it.
  return !refill() && !read_error();
}

bool TextFile::read_line(std::string& line) {
  line.clear();
  line_too_long_ = false;
  if (!is_open()) {
    errno = EBADF;
    return false;
  }
  for (;;) {
    if (start_ == end_ && !refill()) {
      if (read_error()) {
        if (errno == 0) errno = EIO;
        return false;
      }
      break;  // the last line has no line end
    }
    const char* begin = held() + start_;
    const std::size_t available = end_ - start_;
    const void* found = std::memchr(begin, '\n', available);
    const std::size_t length =
        found == nullptr ? available
                         : static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    // One byte more than the limit may be the CR of a CR LF.
    if (line.size() + length > kLineLimit + 1) {
      line.append(begin, kLineLimit + 1 - line.size());
      line_too_long_ = true;
      return false;
    }
    line.append(begin, length);
    if (found == nullptr) {
      start_ = end_;
      continue;
    }
    start_ += length + 1;
    break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Editors on some desktops start a UTF-8 file with a byte-order mark; it is no part of the
  // deck's first card.
  if (std::exchange(at_first_line_, false) && line.starts_with(kByteOrderMark)) {
    line.erase(0, kByteOrderMark.size());
  }
  if (line.size() > kLineLimit) {
    line_too_long_ = true;
    return false;
  }
  return true;
}

bool TextFile::read_line_view(std::string_view& line) {
  line = {};
  line_too_long_ = false;
  if (!is_open()) return read_line(spill_);
  if (start_ == end_ && !refill()) {
    // The end, or a read error, as read_line finds them.
    at_first_line_ = false;
    if (!read_error()) return true;
    if (errno == 0) errno = EIO;
    return false;
  }
  const char* const begin = held() + start_;
  const void* const found = std::memchr(begin, '\n', end_ - start_);
  const std::size_t length =
      found == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(found) - begin);
  // A line that ends among the bytes read, short enough for its CR to make no difference to the
  // limit; read_line reads any other (the last line without a line end, one across a refill).
  if (found == nullptr || length > kLineLimit) {
    const bool read = read_line(spill_);
    line = spill_;
    return read;
  }
  start_ += length + 1;
  line = std::string_view(begin, length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (std::exchange(at_first_line_, false) && line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
  }
  return true;
}

bool TextFile::rewind() {
  at_first_line_ = true;
  if (in_memory_) {
    start_ = 0;
    end_ = buffer_.size();
    return true;
  }
  if (file_ == nullptr) return false;
  start_ = end_ = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
  std::clearerr(file_);
  return true;
}

void TextFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  in_memory_ = false;
  start_ = end_ = 0;
}

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

FileTest file_test(const std::string& name, std::string* reason) {
  const std::string trimmed(trim_blanks(name));
  const int fd = ::open(trimmed.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (reason != nullptr) *reason = std::strerror(error);
    if (error == ENOENT) {
      return folder_exists(parent_of(trimmed)) ? FileTest::kNoSuchFile : FileTest::kNoSuchPath;
    }
    if (error == ENOTDIR) return FileTest::kNoSuchPath;
    return FileTest::kCannotOpen;
  }
  struct stat info {};
  const bool is_folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  ::close(fd);
  if (!is_folder) return FileTest::kOpens;
  if (reason != nullptr) *reason = "is a folder";
  return FileTest::kCannotOpen;
}

}  // namespace console

// The deck file: read as text lines, a line end being LF or CR LF and belonging to no line; a
// UTF-8 byte-order mark at the start of the file belongs to no line either.
// End-of-file test, rewind to the first byte, close. Reading is buffered; a line reuses the
// caller's string, so reading allocates nothing once the string is large enough. The same lines
// can be read from bytes held in memory, without a file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace console {

// The longest line read, without its line end: a file with no line end (/dev/zero) is refused
// after this much instead of being read into memory whole.
inline constexpr std::size_t kLineLimit = std::size_t{16} << 20U;  // 16 MiB

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens a file for reading; false with errno set when it cannot be opened.
  bool open(const std::string& path);
  // Opens a regular file (or a link to one) for reading, and nothing else: a pipe, a device or
  // a socket is refused without waiting on it, as opening a pipe with no writer would. False,
  // with the reason in `why`, when it cannot be opened or is not a regular file.
  bool open_regular(const std::string& path, std::string& why);
  // Takes the bytes as the whole content, read like a file's.
  void open_bytes(std::string bytes);
  bool is_open() const { return file_ != nullptr || in_memory_; }
  // True when no byte is left to read.
  bool at_end();
  // Reads the next line into `line`; false on a read error (errno set) or on a line longer than
  // kLineLimit (line_too_long() then says so, and `line` holds its start). At the end, `line`
  // is empty and the call succeeds.
  bool read_line(std::string& line);
  // The same line as read_line, handed out as a view instead of a copy: of the bytes read where
  // the line lies whole among them, which is nearly always. The view holds until the next
  // read_line, rewind or close, and through an at_end that finds the end of the file.
  bool read_line_view(std::string_view& line);
  // The last read_line stopped on a line longer than kLineLimit.
  bool line_too_long() const { return line_too_long_; }
  // Back to the first byte; false on failure.
  bool rewind();
  void close();
  // Trades everything, the open file and what is buffered of it included, with another.
  void swap(TextFile& other) noexcept;

 private:
  bool refill();
  void make_block();
  const char* held() const { return in_memory_ ? buffer_.data() : block_.get(); }
  bool read_error() const;

  std::FILE* file_ = nullptr;
  bool in_memory_ = false;  // buffer_ holds the whole content
  std::string buffer_;
  std::unique_ptr<char[]> block_;  // the bytes read of the file, when not in memory
  std::string spill_;      // the line read_line_view hands out when it crosses the buffer's end
  std::size_t start_ = 0;  // next unread byte of held()
  std::size_t end_ = 0;    // bytes held there
  bool line_too_long_ = false;
  bool at_first_line_ = true;  // a byte-order mark before the first line is passed over
};

// What the file test of a name finds.
enum class FileTest {
  kOpens,       // the file opens for reading
  kNoSuchFile,  // its folder exists, the file does not
  kNoSuchPath,  // a folder on its path does not exist
  kCannotOpen,  // every other failure (a folder counts as one: it cannot be read as a deck)
};

// The file test of a deck name: leading and trailing blanks removed, the file opened read-only and
// closed at once. On a failure `reason`, when given, receives the system's reason, or "is a
// folder".
FileTest file_test(const std::string& name, std::string* reason = nullptr);

// The text with leading and trailing blanks (character 32 only) removed; a view of `text`.
std::string_view trim_blanks(std::string_view text);

}  // namespace console

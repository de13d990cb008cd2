#include "console/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <thread>

namespace console {

namespace {

// A seed for the names of a thread's temporary files: the system's random bytes, or where they
// cannot be had the clock and the thread (the names need only be unlikely to be taken: O_EXCL
// keeps a name that is taken from being used).
std::uint64_t seed() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
    return value;
  }
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return now ^ (static_cast<std::uint64_t>(::getpid()) << 32U) ^
         std::hash<std::thread::id>{}(std::this_thread::get_id());
}

// A new name beside the final one, NAME.XXXXXX, for the temporary file: six letters or digits
// drawn at random, as mkstemp draws them. The file is created with the permissions a plain
// create gives it (the umask applied by the system, not read and set back by the program, which
// would race with the other threads of a batch); O_EXCL makes a name already there, a link
// among them, fail instead of being opened.
int create_temporary(const std::string& final_name, std::string& name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{seed()};
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = final_name + '.';
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    const int descriptor =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;  // errno is EEXIST
}

// A device, a pipe or a socket, reached through any links: bytes written into it cannot
// destroy a file, and replacing it would take it away from whoever else uses it. So is every
// name in /dev and /proc, which belong to the system: /dev/stdout links to whatever standard
// output is, a regular file too, and replacing the link would take /dev/stdout away.
bool is_special_file(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  const bool system_name = name.rfind("/dev/", 0) == 0 || name.rfind("/proc/", 0) == 0;
  return system_name || !S_ISREG(info.st_mode);
}

// The temporary files that exist, so that a run ended by a signal can remove them. A file is
// made, renamed and removed under the lock, so that none is made or taken out of the list
// unseen while they are being removed.
struct Temporaries {
  std::mutex mutex;
  std::set<std::string> names;
  bool closed = false;  // removed for good: no more are made
};

Temporaries& temporaries() {
  static Temporaries list;
  return list;
}

}  // namespace

void remove_temporaries_for_good() {
  Temporaries& list = temporaries();
  const std::lock_guard lock(list.mutex);
  for (const std::string& name : list.names) ::unlink(name.c_str());
  list.names.clear();
  list.closed = true;
}

ReplacingFile::ReplacingFile(std::string final_name, SpecialFiles special)
    : final_name_(std::move(final_name)) {
  if (special == SpecialFiles::kWriteInto && is_special_file(final_name_)) {
    descriptor_ = ::open(final_name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor_ < 0) fail(errno);
    return;
  }
  std::string name;
  Temporaries& list = temporaries();
  const std::lock_guard lock(list.mutex);
  if (list.closed) {
    fail(EINTR);
    return;
  }
  descriptor_ = create_temporary(final_name_, name);
  if (descriptor_ < 0) {
    fail(errno);
    return;
  }
  temporary_name_ = std::move(name);
  list.names.insert(temporary_name_);
}

ReplacingFile::~ReplacingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_) remove_temporary();
}

void ReplacingFile::fail(int error_number) {
  if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

void ReplacingFile::write(const void* bytes, std::size_t count) {
  const auto* at = static_cast<const char*>(bytes);
  std::size_t written = 0;
  while (error_number_ == 0 && written < count) {
    const ssize_t n = ::write(descriptor_, at + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      break;
    }
    written += static_cast<std::size_t>(n);
  }
}

void ReplacingFile::remove_temporary() {
  if (temporary_name_.empty()) return;
  Temporaries& list = temporaries();
  const std::lock_guard lock(list.mutex);
  // Once removed for good, the name may since be another's.
  if (list.names.erase(temporary_name_) != 0) ::unlink(temporary_name_.c_str());
  temporary_name_.clear();
}

int ReplacingFile::commit() {
  if (descriptor_ >= 0) {
    if (::close(descriptor_) != 0) fail(errno);
    descriptor_ = -1;
  }
  if (error_number_ == 0 && !temporary_name_.empty()) {
    Temporaries& list = temporaries();
    const std::lock_guard lock(list.mutex);
    if (list.names.count(temporary_name_) == 0) {
      fail(EINTR);  // removed for good before it could be named
    } else if (std::rename(temporary_name_.c_str(), final_name_.c_str()) != 0) {
      fail(errno);
    } else {
      list.names.erase(temporary_name_);
      temporary_name_.clear();
    }
  }
  if (error_number_ != 0) {
    remove_temporary();
    return error_number_;
  }
  committed_ = true;
  return 0;
}

}  // namespace console

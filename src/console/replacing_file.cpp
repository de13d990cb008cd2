#include "console/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
// drawn at random, as mkstemp draws them.
std::string name_beside(const std::string& final_name) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{seed()};
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  std::string name = final_name + '.';
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return name;
}

// The temporary file, created with the permissions a plain create gives it (the umask applied
// by the system, not read and set back by the program, which would race with the other threads
// of a batch); O_EXCL makes a name already there, a link among them, fail instead of being
// opened.
int create_temporary(const std::string& final_name, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = name_beside(final_name);
    const int descriptor =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;  // errno is EEXIST
}

// The unnamed file `from` (its /proc/self/fd link) linked to a new name beside the final one,
// for when the final name is taken: the link is then renamed over it. 0 or an errno.
int link_beside(const std::string& from, const std::string& final_name, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = name_beside(final_name);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The folder a name lies in.
std::string folder_of(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Unnamed files (O_TMPFILE) are given their name through /proc/self/fd: without it they could
// be written but never named.
bool unnamed_files_can_be_named() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

std::atomic<bool>& unnamed_files_used() {
  static std::atomic<bool> used{true};
  return used;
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

void use_unnamed_temporaries(bool use) { unnamed_files_used() = use; }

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
  // An unnamed file in the final name's folder: it is given that name in one step at the end,
  // where a named one takes a create and a rename, and a run that ends at any moment leaves
  // nothing of it behind. Where the system has none (an old kernel, a file system without
  // them, no /proc), a named one.
  if (unnamed_files_used() && unnamed_files_can_be_named()) {
    descriptor_ = ::open(folder_of(final_name_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      unnamed_ = true;
      return;
    }
  }
  descriptor_ = create_temporary(final_name_, name);
  if (descriptor_ < 0) {
    fail(errno);
    return;
  }
  temporary_name_ = std::move(name);
  list.names.insert(temporary_name_);
}

int ReplacingFile::name_unnamed() {
  Temporaries& list = temporaries();
  const std::lock_guard lock(list.mutex);
  if (list.closed) return EINTR;  // the run is ending: no file is named any more
  const std::string from = "/proc/self/fd/" + std::to_string(descriptor_);
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, final_name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    linked_new_ = true;
    return 0;
  }
  if (errno != EEXIST) return errno;
  // The name is taken (an earlier file, a link, a folder): a name beside it, renamed over it
  // once the file is closed, as a named temporary file is.
  std::string name;
  if (const int error_number = link_beside(from, final_name_, name); error_number != 0) {
    return error_number;
  }
  temporary_name_ = std::move(name);
  list.names.insert(temporary_name_);
  return 0;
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
  // An unnamed file is named while it is open, the only time it can be.
  if (unnamed_ && error_number_ == 0) {
    if (const int error_number = name_unnamed(); error_number != 0) fail(error_number);
  }
  if (descriptor_ >= 0) {
    if (::close(descriptor_) != 0) fail(errno);
    descriptor_ = -1;
  }
  if (linked_new_) {
    // The file took a name that was free: nothing earlier to keep, and a failure to close it
    // takes the name away again.
    linked_new_ = false;
    if (error_number_ != 0) {
      ::unlink(final_name_.c_str());
      return error_number_;
    }
    committed_ = true;
    return 0;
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

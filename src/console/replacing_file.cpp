#include "console/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace console {

namespace {

// The permissions a newly created file gets, as a plain create would give it.
mode_t created_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666U & ~static_cast<unsigned>(mask));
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
  std::vector<char> pattern(final_name_.begin(), final_name_.end());
  for (const char c : std::string(".XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  Temporaries& list = temporaries();
  const std::lock_guard lock(list.mutex);
  if (list.closed) {
    fail(EINTR);
    return;
  }
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    fail(errno);
    return;
  }
  temporary_name_ = pattern.data();
  list.names.insert(temporary_name_);
  if (::fchmod(descriptor_, created_file_mode()) != 0) fail(errno);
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

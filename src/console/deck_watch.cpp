#include "console/deck_watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace console {

namespace {

constexpr std::chrono::seconds kPollEvery{1};

}  // namespace

DeckWatch::~DeckWatch() { stop(); }

void DeckWatch::stop() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  path_.clear();
  name_.clear();
  pending_ = false;
}

bool DeckWatch::watch(const std::string& path) {
  stop();
  if (path.empty()) return true;
  path_ = path;
  const std::size_t slash = path.rfind('/');
  name_.assign(path, slash == std::string::npos ? 0 : slash + 1);
  std::string folder(".");
  if (slash != std::string::npos) folder.assign(path, 0, slash == 0 ? 1 : slash);
#if defined(__linux__)
  descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ >= 0 && ::inotify_add_watch(descriptor_, folder.c_str(),
                                              IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE |
                                                  IN_DELETE | IN_MOVED_FROM | IN_ATTRIB) >= 0) {
    return true;
  }
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
#endif
  // Without inotify (or with its watches used up) the file is polled.
  stat_changed();
  next_poll_ = Clock::now() + kPollEvery;
  return ::access(folder.c_str(), R_OK) == 0;
}

bool DeckWatch::read_events() {
#if defined(__linux__)
  bool named = false;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof(inotify_event);
      if (event.len > 0 && std::strncmp(name, name_.c_str(), event.len) == 0 &&
          std::strlen(name) == name_.size()) {
        named = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
  return named;
#else
  return false;
#endif
}

bool DeckWatch::stat_changed() {
  struct stat info {};
  off_t size = -2;
  long long modified = -2;
  if (::stat(path_.c_str(), &info) == 0) {
    size = info.st_size;
    modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  }
  const bool differs = size != size_ || modified != modified_ns_;
  size_ = size;
  modified_ns_ = modified;
  return differs;
}

bool DeckWatch::changed(Clock::time_point now) {
  if (path_.empty()) return false;
  bool seen = false;
  if (descriptor_ >= 0) {
    seen = read_events();
  } else if (now >= next_poll_) {
    seen = stat_changed();
    next_poll_ = now + kPollEvery;
  }
  if (seen) {
    pending_ = true;
    last_change_ = now;
  }
  if (pending_ && now - last_change_ >= kDeckQuiet) {
    pending_ = false;
    return true;
  }
  return false;
}

}  // namespace console

// Watching a deck's file for the window, so that it can be read again at every save. On Linux
// the folder holding the file is watched with inotify, so that an editor that saves by writing
// a new file and renaming it over the old one is followed as well as one that rewrites it in
// place; elsewhere the file's size and modification time are looked at once a second. A change
// is reported once the file has been quiet for a while (150 ms), so that a save written in
// several pieces is read once, whole.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace console {

inline constexpr std::chrono::milliseconds kDeckQuiet{150};

class DeckWatch {
 public:
  using Clock = std::chrono::steady_clock;

  DeckWatch() = default;
  ~DeckWatch();
  DeckWatch(const DeckWatch&) = delete;
  DeckWatch& operator=(const DeckWatch&) = delete;

  // Watches the file at `path` from now on, in place of any file watched before; an empty path
  // stops watching. False when it cannot be watched (its folder cannot be read).
  bool watch(const std::string& path);

  // Looks for changes without waiting: true once, when the file has changed and then been quiet
  // for kDeckQuiet by `now`.
  bool changed(Clock::time_point now);

  bool watching() const { return !path_.empty(); }

 private:
  void stop();
  bool read_events();  // true when an event named the file
  bool stat_changed();

  std::string path_;
  std::string name_;  // the file's name in its folder
  int descriptor_ = -1;
  bool pending_ = false;
  Clock::time_point last_change_{};
  Clock::time_point next_poll_{};
  // What the poll without inotify compares.
  off_t size_ = -1;
  long long modified_ns_ = -1;
};

}  // namespace console

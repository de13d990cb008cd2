#include "console/engine_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace console {

namespace {

constexpr const char* kDeckFile = "deck.nec";
constexpr const char* kOutputFile = "output.txt";
constexpr const char* kMessagesFile = "messages.txt";

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Writes the whole text; the reason when it cannot.
std::string write_file(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return std::strerror(error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return std::strerror(errno);
  return {};
}

// Reads at most kEngineOutputLimit bytes; the reason when the file cannot be read.
std::string read_file(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::strerror(errno);
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return std::strerror(error);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() >= kEngineOutputLimit) {
      text.resize(kEngineOutputLimit);
      break;
    }
  }
  ::close(fd);
  return {};
}

// A private folder under TMPDIR (or /tmp), readable by its owner alone.
std::string make_folder(std::string& reason) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
  pattern += "/necview-engine-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    reason = "cannot make a folder " + pattern + ": " + std::strerror(errno);
    return {};
  }
  return name.data();
}

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

}  // namespace

std::string find_on_path(const std::string& name) {
  if (name.empty()) return {};
  const char* path = std::getenv("PATH");
  // As the C library's exec functions do when PATH is unset.
  const std::string dirs = path != nullptr ? path : "/bin:/usr/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = dirs.find(':', start);
    const std::string_view dir = std::string_view(dirs).substr(
        start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry stands for the current folder.
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += name;
    if (is_executable_file(candidate)) {
      // The child starts in the run's folder: a name found through a relative entry must still
      // name the same file there.
      std::error_code error;
      const auto absolute = std::filesystem::absolute(candidate, error);
      return error ? candidate : absolute.string();
    }
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

EngineRun::~EngineRun() {
  if (!over_ && pid_ > 0) cancel();
  if (pidfd_ >= 0) ::close(pidfd_);
  remove_folder();
}

bool EngineRun::start(const EngineJob& job) {
  time_limit_ = job.time_limit_seconds;
  started_ = std::chrono::steady_clock::now();
  std::string program = job.program;
  if (program.find('/') == std::string::npos) {
    program = find_on_path(job.program);
    if (program.empty()) {
      outcome_.end = EngineEnd::kNotFound;
      over_ = true;
      return false;
    }
  } else {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(program, error);
    if (!error) program = absolute.string();
  }
  const auto cannot_start = [this](std::string reason) {
    outcome_.end = EngineEnd::kCannotStart;
    outcome_.reason = std::move(reason);
    over_ = true;
    remove_folder();
    return false;
  };
  std::string reason;
  folder_ = make_folder(reason);
  if (folder_.empty()) return cannot_start(reason);
  if (std::string why = write_file(folder_ + "/" + kDeckFile, job.deck); !why.empty()) {
    return cannot_start("cannot write its deck in " + folder_ + ": " + why);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  const std::string messages = folder_ + "/" + kMessagesFile;
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Whatever else the program writes (plot files and the like) lands in the folder too.
  ::posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
  // A group of its own, so that ending the run ends whatever the program started as well; and
  // the signals as a fresh process has them.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(
      &attributes,
      static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  std::string deck_arg = kDeckFile;
  std::string output_arg = kOutputFile;
  std::string option_i = "-i";
  std::string option_o = "-o";
  char* argv[] = {program.data(),  option_i.data(),   deck_arg.data(),
                  option_o.data(), output_arg.data(), nullptr};
  const int error = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    pid_ = -1;
    return cannot_start(std::strerror(error));
  }
  pidfd_ = open_pidfd(pid_);
  return true;
}

double EngineRun::elapsed_seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void EngineRun::end_group() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int wait_status = 0;
  while (::waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
  }
}

bool EngineRun::wait_for(int milliseconds) {
  if (over_) return true;
  const double left = time_limit_ - elapsed_seconds();
  const int limit_ms = left <= 0.0 ? 0 : static_cast<int>(left * 1000.0) + 1;
  const int wait_ms = milliseconds < limit_ms ? milliseconds : limit_ms;
  if (pidfd_ >= 0 && wait_ms > 0) {
    pollfd entry{pidfd_, POLLIN, 0};
    while (::poll(&entry, 1, wait_ms) < 0 && errno == EINTR) {
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    // Looked at without reaping it, so that its group cannot be taken by another process
    // before what the program left running in it is ended.
    siginfo_t info{};
    const int looked = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (looked == 0 && info.si_pid == pid_) {
      ::kill(-pid_, SIGKILL);
      int wait_status = 0;
      while (::waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
      }
      finish(wait_status);
      return true;
    }
    if (looked < 0 && errno != EINTR) {
      outcome_.end = EngineEnd::kCannotStart;
      outcome_.reason = std::strerror(errno);
      pid_ = -1;
      over_ = true;
      remove_folder();
      return true;
    }
    if (elapsed_seconds() >= time_limit_) {
      end_group();
      pid_ = -1;
      outcome_.end = EngineEnd::kTimedOut;
      over_ = true;
      remove_folder();
      return true;
    }
    if (pidfd_ >= 0 || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void EngineRun::finish(int wait_status) {
  pid_ = -1;
  over_ = true;
  read_file(folder_ + "/" + kMessagesFile, outcome_.messages);
  if (WIFSIGNALED(wait_status)) {
    outcome_.end = EngineEnd::kSignalled;
    outcome_.status = WTERMSIG(wait_status);
  } else {
    outcome_.status = WEXITSTATUS(wait_status);
    outcome_.end = outcome_.status == 0 ? EngineEnd::kFinished : EngineEnd::kFailed;
    // A failing engine often says why in its output file alone.
    const std::string why = read_file(folder_ + "/" + kOutputFile, outcome_.output);
    if (!why.empty() && outcome_.end == EngineEnd::kFinished) {
      outcome_.end = EngineEnd::kNoOutput;
      outcome_.reason = why;
    }
  }
  remove_folder();
}

void EngineRun::cancel() {
  if (over_) return;
  end_group();
  pid_ = -1;
  over_ = true;
  outcome_ = EngineOutcome{};
  outcome_.end = EngineEnd::kCancelled;
  remove_folder();
}

EngineOutcome EngineRun::take_outcome() { return std::move(outcome_); }

void EngineRun::remove_folder() {
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
  folder_.clear();
}

EngineOutcome run_engine(const EngineJob& job) {
  EngineRun run;
  if (run.start(job)) {
    while (!run.wait_for(1000)) {
    }
  }
  return run.take_outcome();
}

}  // namespace console

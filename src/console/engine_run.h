// Running an outside program on a deck, as a child process started directly (never through a
// shell): the deck is written into a private folder made under TMPDIR, the program is started
// there as `PROGRAM -i <deck> -o <output>` with its standard input empty and its standard output
// and error caught in a file, and it is given a time limit. The run can be waited for, or polled
// while the caller keeps its window alive, and cancelled. However it ends, the program and every
// process it started in its group are ended and the folder is removed before the outcome is
// handed back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace console {

struct EngineJob {
  std::string program;  // a path (with a '/'), or a name looked up on PATH
  std::string deck;     // the text of the input file
  double time_limit_seconds = 60.0;
};

enum class EngineEnd {
  kFinished,     // ended with status 0: `output` holds its output file
  kNotFound,     // a name not found on PATH
  kCannotStart,  // the folder could not be made or written, or the program not started: `reason`
  kFailed,       // ended with a status other than 0 (`status`)
  kSignalled,    // ended by a signal (`status` is its number)
  kTimedOut,     // still running at the time limit, and ended
  kCancelled,    // ended by cancel()
  kNoOutput,     // ended with status 0 but its output file could not be read: `reason`
};

struct EngineOutcome {
  EngineEnd end = EngineEnd::kCannotStart;
  int status = 0;
  std::string output;    // the output file's text
  std::string messages;  // what the program wrote on its standard output and error
  std::string reason;    // the system's reason, for kCannotStart and kNoOutput
};

// The largest output file and message text read back; a longer file is cut there.
inline constexpr std::size_t kEngineOutputLimit = std::size_t{256} << 20;

// The full path of a program name found on PATH (an executable regular file), or empty.
std::string find_on_path(const std::string& name);

// One run of the program. start() once; then poll with wait_for() until it says the run is over,
// and take the outcome. Destroying a run that is still going cancels it.
class EngineRun {
 public:
  EngineRun() = default;
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;
  ~EngineRun();

  // Writes the deck and starts the program. False when the run is already over (nothing found,
  // nothing started): the outcome says why.
  bool start(const EngineJob& job);
  // Waits at most `milliseconds` for the program to end (0: only looks). True once the run is
  // over: ended by itself, or at the time limit (then ended here).
  bool wait_for(int milliseconds);
  // Ends the program now; the outcome is kCancelled.
  void cancel();
  // The seconds since the start.
  double elapsed_seconds() const;
  // Once the run is over: what came of it. The folder is gone by then.
  EngineOutcome take_outcome();

 private:
  void end_group();
  void finish(int wait_status);
  void remove_folder();

  pid_t pid_ = -1;
  int pidfd_ = -1;  // to wait without polling, where the kernel offers it
  bool over_ = false;
  double time_limit_ = 60.0;
  std::chrono::steady_clock::time_point started_{};
  std::string folder_;
  EngineOutcome outcome_;
};

// Starts the program and waits for it to end or reach its time limit.
EngineOutcome run_engine(const EngineJob& job);

}  // namespace console

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/engine_run.h"
#include "scratch_folder.h"

namespace {

// TMPDIR pointed at a folder of the test's own while it lives, so that what a run leaves behind
// can be seen, and nothing outside it is touched.
class PrivateTemporaryFolder {
 public:
  explicit PrivateTemporaryFolder(const std::filesystem::path& folder) {
    const char* before = std::getenv("TMPDIR");
    if (before != nullptr) before_ = before;
    had_ = before != nullptr;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~PrivateTemporaryFolder() {
    if (had_) {
      ::setenv("TMPDIR", before_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
  PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

 private:
  std::string before_;
  bool had_ = false;
};

std::string write_script(const ScratchFolder& scratch, const std::string& name,
                         const std::string& body) {
  std::string path = scratch.file(name);
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

struct EngineCase {
  const char* name;
  const char* body;  // of the fake engine, given -i DECK -o OUTPUT
  double time_limit;
  console::EngineEnd end;
  int status;
  const char* output;
  const char* messages;
};

const EngineCase kCases[] = {
    {"copies", "cat \"$2\" > \"$4\"", 60, console::EngineEnd::kFinished, 0, "GW 1\nEN\n", ""},
    {"fails", "echo said; echo told >&2; exit 3", 60, console::EngineEnd::kFailed, 3, "",
     "said\ntold\n"},
    {"sleeps", "sleep 20", 0.2, console::EngineEnd::kTimedOut, 0, "", ""},
    {"kills itself", "kill -9 $$", 60, console::EngineEnd::kSignalled, 9, "", ""},
    {"writes nothing", "exit 0", 60, console::EngineEnd::kNoOutput, 0, "", ""},
};

TEST(EngineRun, EndsAsTheProgramDoesAndLeavesNoFolder) {
  for (const EngineCase& c : kCases) {
    ScratchFolder scratch;
    const std::filesystem::path temporary = scratch.path() / "tmp";
    std::filesystem::create_directory(temporary);
    PrivateTemporaryFolder tmpdir(temporary);
    const std::string engine = write_script(scratch, "engine.sh", c.body);
    const console::EngineOutcome outcome =
        console::run_engine({engine, "GW 1\nEN\n", c.time_limit});
    EXPECT_EQ(outcome.end, c.end) << c.name;
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(outcome.output, c.output) << c.name;
    EXPECT_EQ(outcome.messages, c.messages) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(temporary)) << c.name;
  }
}

TEST(EngineRun, NameNotOnPathIsNotFound) {
  ScratchFolder scratch;
  const char* before = std::getenv("PATH");
  const std::string path = before != nullptr ? before : "";
  ::setenv("PATH", scratch.path().c_str(), 1);
  const console::EngineOutcome outcome = console::run_engine({"no-such-engine", "", 60});
  EXPECT_EQ(console::find_on_path("sh"), "");
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(outcome.end, console::EngineEnd::kNotFound);
  EXPECT_EQ(console::find_on_path("sh").empty(), false);
}

TEST(EngineRun, MissingProgramCannotStart) {
  ScratchFolder scratch;
  PrivateTemporaryFolder tmpdir(scratch.path());
  const console::EngineOutcome outcome = console::run_engine({scratch.file("missing"), "deck", 60});
  EXPECT_EQ(outcome.end, console::EngineEnd::kCannotStart);
  EXPECT_EQ(outcome.reason, "No such file or directory");
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST(EngineRun, CancelEndsTheProgramAndWhatItStarted) {
  ScratchFolder scratch;
  const std::filesystem::path temporary = scratch.path() / "tmp";
  std::filesystem::create_directory(temporary);
  PrivateTemporaryFolder tmpdir(temporary);
  // The engine starts a child of its own that would outlive it, and says so once it has.
  const std::string marker = scratch.file("started");
  const std::string engine =
      write_script(scratch, "engine.sh", "sleep 30 & echo $! > " + marker + "\nwait");
  console::EngineRun run;
  ASSERT_TRUE(run.start({engine, "deck", 60}));
  while (!std::filesystem::exists(marker) || std::filesystem::file_size(marker) == 0) {
    EXPECT_FALSE(run.wait_for(10));
  }
  int child = 0;
  std::ifstream(marker) >> child;
  run.cancel();
  EXPECT_TRUE(run.wait_for(0));
  EXPECT_EQ(run.take_outcome().end, console::EngineEnd::kCancelled);
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  // The child was sent its end with the engine: it goes (a zombie until init reaps it), however
  // long the kernel takes to deliver the signal.
  const auto alive = [child] {
    std::ifstream status("/proc/" + std::to_string(child) + "/stat");
    std::string text;
    std::getline(status, text);
    return !text.empty() && text.find(") Z") == std::string::npos;
  };
  for (int tries = 0; tries < 1000 && alive(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(alive());
}

}  // namespace

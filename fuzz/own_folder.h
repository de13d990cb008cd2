// The folder a fuzz target's files land in: one of the process's own under TMPDIR (or /tmp), made
// at the first input. Each input runs there and the process returns to the folder it started in
// afterwards, so that libFuzzer, which reads and writes its corpus after the first input has
// run, finds it by the relative names it was given: the fixed-seed run of scripts/fuzz.sh gives
// only relative names, since names lie on the stack and the fuzzer mutates with the addresses it
// sees compared. (A crash is written while an input runs: fuzz.sh places the folders so that its
// relative artifact prefix reaches the same folder from both.)
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

class InOwnFolder {
 public:
  InOwnFolder() {
    if (::fchdir(folders().own) != 0) std::abort();
  }
  ~InOwnFolder() {
    if (::fchdir(folders().start) != 0) std::abort();
  }
  InOwnFolder(const InOwnFolder&) = delete;
  InOwnFolder& operator=(const InOwnFolder&) = delete;

 private:
  struct Folders {
    int start = -1;
    int own = -1;
  };

  // The folder's name is random, but nothing of the run sees it: only the descriptor is kept.
  static const Folders& folders() {
    static const Folders kept = [] {
      Folders f;
      std::string pattern =
          (std::filesystem::temp_directory_path() / "necview_fuzz_XXXXXX").string();
      f.start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (f.start < 0 || ::mkdtemp(pattern.data()) == nullptr) std::abort();
      f.own = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (f.own < 0) std::abort();
      return f;
    }();
    return kept;
  }
};

}  // namespace fuzz

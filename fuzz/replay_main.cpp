// Replays inputs of the deck fuzzer without libFuzzer, in any build: each argument is an input
// file, or a folder whose files are all inputs. A crash or a sanitizer report ends the run; an
// input that cannot be read is a failure.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "deck_fuzzer.h"

namespace {

bool replay(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path.string() << '\n';
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  fuzz::run_deck(input.data(), input.size());
  std::cout << "replayed " << path.string() << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: deck_fuzz_replay INPUT_OR_FOLDER...\n";
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (!std::filesystem::is_directory(path)) {
      ok = replay(path) && ok;
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      std::cerr << "no inputs in " << path.string() << '\n';
      ok = false;
    }
    for (const auto& file : files) ok = replay(file) && ok;
  }
  return ok ? 0 : 1;
}

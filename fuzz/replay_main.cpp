// Replays inputs of the deck fuzzer without libFuzzer, in any build: each argument is an input
// file, or a folder whose files are all inputs. A crash or a sanitizer report ends the run; an
// input that cannot be read is a failure. With --seeds FOLDER, writes instead the seeds of each
// deck named after it into FOLDER (see seeds_of), as <deck>-<ending>.nec.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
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

bool write_seeds(const std::filesystem::path& folder, const std::filesystem::path& deck) {
  std::ifstream in(deck, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << deck.string() << '\n';
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  for (const fuzz::Seed& seed : fuzz::seeds_of(std::string_view(bytes.data(), bytes.size()))) {
    const auto path = folder / (deck.stem().string() + "-" + seed.name + ".nec");
    std::ofstream out(path, std::ios::binary);
    if (!(out << seed.bytes) || !out.flush()) {
      std::cerr << "cannot write " << path.string() << '\n';
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::string_view(argv[1]) == "--seeds" && argc < 3)) {
    std::cerr << "usage: deck_fuzz_replay INPUT_OR_FOLDER...\n"
                 "       deck_fuzz_replay --seeds FOLDER DECK...\n";
    return 2;
  }
  if (std::string_view(argv[1]) == "--seeds") {
    bool ok = true;
    for (int i = 3; i < argc; ++i) ok = write_seeds(argv[2], argv[i]) && ok;
    return ok ? 0 : 1;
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

// A benchmark deck written to a file of its own in the temporary folder, removed again when the
// benchmark ends.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class DeckFile {
 public:
  DeckFile(std::string_view name, const std::string& text) : bytes_(text.size()) {
    path_ = (std::filesystem::temp_directory_path() /
             ("deck_bench_" + std::to_string(::getpid()) + "_" + std::string(name) + ".nec"))
                .string();
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~DeckFile() { std::filesystem::remove(path_); }
  DeckFile(const DeckFile&) = delete;
  DeckFile& operator=(const DeckFile&) = delete;

  const std::string& path() const { return path_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::string path_;
  std::size_t bytes_ = 0;
};

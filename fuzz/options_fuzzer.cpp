// The command-line fuzzer: the input's bytes, split at NUL bytes, are the arguments after the
// program's name. The value of --keys-file is taken as the text of a key script file that the
// target writes into a folder of its own (own_folder.h), so that the option reads what the input
// holds and no file of the machine. Whatever the arguments, the options parsed keep their ranges
// and the refusal's message reaches the terminal without a control character of its text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_script.h"
#include "own_folder.h"
#include "shell/options.h"
#include "shell/report.h"

namespace {

constexpr std::string_view kKeysFile = "--keys-file";

// In the input's own folder (see own_folder.h): the name is the same in every run, whatever
// the folder.
constexpr const char* kKeyFile = "keys.txt";

// The value becomes the file's text; the argument names the file instead.
void write_key_file(std::string& value) {
  std::ofstream(kKeyFile, std::ios::binary | std::ios::trunc) << value;
  value = kKeyFile;
}

std::vector<std::string> arguments_of(std::string_view input) {
  std::vector<std::string> args;
  for (;;) {
    const auto end = input.find('\0');
    args.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == kKeysFile && i + 1 < args.size()) {
      write_key_file(args[++i]);
    } else if (args[i].rfind(std::string(kKeysFile) + "=", 0) == 0) {
      std::string value = args[i].substr(kKeysFile.size() + 1);
      write_key_file(value);
      args[i] = std::string(kKeysFile) + "=" + value;
    }
  }
  return args;
}

void check_keys(const console::KeyScript& script) {
  for (const std::string& key : script.keys) {
    // One character, or a zero and the scan code of an extended key.
    if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0')) std::abort();
  }
}

// The message of a refusal: its two lines, and no control character but their ends.
void check_refusal(const std::string& why) {
  std::ostringstream err;
  shell::report_usage_error(err, "fuzz", why);
  const std::string text = err.str();
  int line_ends = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      ++line_ends;
    } else if (byte < 0x20 || byte == 0x7f) {
      std::abort();
    }
  }
  if (line_ends != 2 || text.back() != '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InOwnFolder in_own_folder;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto script = console::parse_key_script(input, error)) {
    check_keys(*script);
  } else {
    check_refusal(error);
  }

  const shell::ParsedOptions parsed = shell::parse_options(arguments_of(input));
  if (!parsed.options) {
    if (parsed.error.empty()) std::abort();
    check_refusal(parsed.error);
    return 0;
  }
  const shell::Options& options = *parsed.options;
  if (options.zoom != 0 && (options.zoom < 1 || options.zoom > 16)) std::abort();
  if (options.printer.empty()) std::abort();
  if (options.keys) check_keys(*options.keys);
  if (!options.deck_name.empty() && options.deck_name.front() == ' ') std::abort();
  // The check's frequency is a number it can divide by, and its listing comes alone.
  if (options.frequency_mhz &&
      (!std::isfinite(*options.frequency_mhz) || *options.frequency_mhz <= 0.0)) {
    std::abort();
  }
  if (options.check && options.wires) std::abort();
  if (shell::usage_text("fuzz").empty()) std::abort();
  return 0;
}

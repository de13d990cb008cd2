#include "shell/options.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace shell {

namespace {

ParsedOptions refuse(std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; }

bool read_whole_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  text = content.str();
  return true;
}

// A frequency in MHz: a finite number above 0, and nothing after it.
std::optional<double> parse_frequency(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0.0) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> parse_zoom(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > 16) return std::nullopt;
  return value;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> name_parts;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      name_parts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::optional<std::string> inline_value;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    auto value = [&](std::string& out) -> bool {
      if (inline_value) {
        out = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto takes_no_value = [&]() { return !inline_value.has_value(); };

    if ((arg == "-h" || arg == "--help") && takes_no_value()) {
      options.help = true;
    } else if (arg == "--version" && takes_no_value()) {
      options.version = true;
    } else if (arg == "--wires" && takes_no_value()) {
      options.wires = true;
    } else if (arg == "--check" && takes_no_value()) {
      options.check = true;
    } else if (arg == "--freq") {
      std::string text;
      if (!value(text)) return refuse("option --freq needs a frequency in MHz");
      options.frequency_mhz = parse_frequency(text);
      if (!options.frequency_mhz) {
        return refuse("--freq takes a frequency in MHz above 0, not '" + text + "'");
      }
    } else if (arg == "--relaxed" && takes_no_value()) {
      options.relaxed = true;
    } else if (arg == "--keys" || arg == "--keys-file") {
      std::string text;
      if (!value(text)) return refuse("option " + arg + " needs a value");
      if (arg == "--keys-file") {
        const std::string path = text;
        if (!read_whole_file(path, text)) return refuse("cannot read key script file " + path);
      }
      std::string error;
      auto script = console::parse_key_script(text, error);
      if (!script) return refuse(error);
      options.keys = std::move(*script);
    } else if (arg == "--display") {
      std::string text;
      if (!value(text)) return refuse("option --display needs a value: vga, ega or none");
      if (text == "vga") {
        options.display = console::DisplayOffer::kVga;
      } else if (text == "ega") {
        options.display = console::DisplayOffer::kEga;
      } else if (text == "none") {
        options.display = console::DisplayOffer::kNone;
      } else {
        return refuse("unknown display '" + text + "': use vga, ega or none");
      }
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot) || options.screenshot.empty()) {
        return refuse("option --screenshot needs a file name");
      }
    } else if (arg == "--printer") {
      if (!value(options.printer) || options.printer.empty()) {
        return refuse("option --printer needs a file or device name");
      }
    } else if (arg == "--zoom") {
      std::string text;
      if (!value(text)) return refuse("option --zoom needs a value");
      const auto zoom = parse_zoom(text);
      if (!zoom) return refuse("--zoom takes a whole number from 1 to 16, not '" + text + "'");
      options.zoom = *zoom;
    } else {
      return refuse("unknown option " + args[i]);
    }
  }
  if (options.check && options.wires) return refuse("--check and --wires list apart: give one");
  std::string name;
  for (const auto& part : name_parts) {
    if (!name.empty()) name += ' ';
    name += part;
  }
  const auto first = name.find_first_not_of(' ');
  options.deck_name = first == std::string::npos ? std::string() : name.substr(first);
  return ParsedOptions{std::move(options), {}};
}

std::string usage_text(const std::string& program) {
  return "Usage: " + program +
         " [options] [deck name]\n"
         "Shows the wire geometry of a NEC input deck in 3-D. Options may also follow the\n"
         "deck name; every word after -- belongs to the name.\n"
         "\n"
         "  --wires               print the wire table of each structure and exit\n"
         "  --check               list the faults found in each structure and exit\n"
         "  --freq MHZ            with --check or the J key: also find segments longer\n"
         "                        than a tenth of the wavelength\n"
         "  --relaxed             read decks written by other programs: a number wider\n"
         "                        than its column is rewritten in its shortest form, and\n"
         "                        a tab separates fields like a blank\n"
         "  --keys SCRIPT         run headless, taking keys from SCRIPT\n"
         "  --keys-file FILE      run headless, taking the key script from FILE\n"
         "  --display vga|ega|none  graphics modes the display offers: vga both (the\n"
         "                        default), ega only 640 x 350, none neither\n"
         "  --screenshot FILE     save the last graphics screen as PNG at the end\n"
         "  --printer PATH        file or device print jobs are appended to\n"
         "                        (default LPT1.PRN in the current folder)\n"
         "  --zoom N              window scale factor (default: largest that fits)\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "  --                    end of options\n"
         "\n"
         "Key script: keys separated by blanks; one character is that key, longer tokens\n"
         "name keys, in any case: ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN\n"
         "HOME END INS DEL F1..F10. Once the script has run out, every key is ESC.\n"
         "\n"
         "Exit status: 0 after ESC, 1 deck error, 2 usage error, 3 no graphics mode,\n"
         "4 platform failure, 5 --check found an error.\n";
}

}  // namespace shell

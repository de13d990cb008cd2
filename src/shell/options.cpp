#include "shell/options.h"

#include <charconv>
#include <fstream>
#include <string_view>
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

std::optional<int> parse_count(const std::string& text, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > highest) return std::nullopt;
  return value;
}

constexpr int kMostJobs = 1024;

// A key that leaves the structure shown: HOME, or a capital G, whose code is HOME's scan code.
bool leaves_the_structure(const std::string& key) {
  return !key.empty() && key.back() == console::scan::kHome;
}

// What --batch allows and needs beside it.
std::string batch_refusal(const Options& options) {
  if (options.wires) return "--batch and --wires cannot go together";
  if (!options.screenshot.empty()) {
    return "--batch saves a picture of every structure; --screenshot cannot go with it";
  }
  if (options.arguments.empty()) return "--batch needs decks or folders of decks to draw";
  if (options.keys) {
    for (const std::string& key : options.keys->keys) {
      if (leaves_the_structure(key)) {
        return "the key script of --batch may not hold HOME (or G): every structure is drawn "
               "on its own";
      }
    }
  }
  return {};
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
    } else if (arg == "--relaxed" && takes_no_value()) {
      options.relaxed = true;
    } else if (arg == "--fit" && takes_no_value()) {
      options.first_picture.fit = true;
    } else if (arg == "--view") {
      std::string text;
      if (!value(text)) return refuse("option --view needs a value: PHI,THETA");
      std::string error;
      const auto angles = parse_view_angles(text, error);
      if (!angles) return refuse(error);
      options.first_picture.angles = *angles;
    } else if (arg == "--jobs") {
      std::string text;
      if (!value(text)) return refuse("option --jobs needs a value");
      const auto jobs = parse_count(text, kMostJobs);
      if (!jobs) {
        return refuse("--jobs takes a whole number from 1 to " + std::to_string(kMostJobs) +
                      ", not '" + text + "'");
      }
      options.jobs = *jobs;
    } else if (arg == "--batch") {
      if (!value(options.batch) || options.batch.empty()) {
        return refuse("option --batch needs the folder the pictures go to");
      }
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
      const auto zoom = parse_count(text, 16);
      if (!zoom) return refuse("--zoom takes a whole number from 1 to 16, not '" + text + "'");
      options.zoom = *zoom;
    } else {
      return refuse("unknown option " + args[i]);
    }
  }
  options.arguments = name_parts;
  if (options.jobs != 0 && options.batch.empty()) return refuse("--jobs goes with --batch");
  if (!options.batch.empty()) {
    if (auto why = batch_refusal(options); !why.empty()) return refuse(std::move(why));
  }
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
         "       " + program + " --batch OUTDIR [options] deck or folder...\n"
         "Shows the wire geometry of a NEC input deck in 3-D. Options may also follow the\n"
         "deck name; every word after -- belongs to the name.\n"
         "\n"
         "  --wires               print the wire table of each structure and exit\n"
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
         "  --fit                 frame the first picture of each structure on the structure\n"
         "  --view PHI,THETA      the angles of the first picture (default 320,60)\n"
         "  --batch OUTDIR        draw every structure of the decks and folders named after\n"
         "                        the options headless into OUTDIR/<deck>-<n>.png, with a\n"
         "                        page OUTDIR/index.html showing them all\n"
         "  --jobs N              decks a batch draws at once (default: one per processor)\n"
         "  -h, --help            this text\n"
         "  --version             the version\n"
         "  --                    end of options\n"
         "\n"
         "Key script: keys separated by blanks; one character is that key, longer tokens\n"
         "name keys, in any case: ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN\n"
         "HOME END INS DEL F1..F10. Once the script has run out, every key is ESC.\n"
         "\n"
         "Exit status: 0 after ESC, 1 deck error, 2 usage error, 3 no graphics mode,\n"
         "4 platform failure.\n";
}

}  // namespace shell

#include "shell/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

namespace shell {

namespace {

// Why an option's value was refused; nothing when it was taken.
using Reason = std::optional<std::string>;
// An option's value: nothing when the command line gave none.
using Value = std::optional<std::string>;

// Reads a key script file of at most kKeyScriptLimit bytes: an empty text when it could be read,
// else why not. Never more than one byte past the limit is read, whatever the file.
std::string read_key_script_file(const std::string& path, std::string& text) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::strerror(errno);
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    return std::strerror(EISDIR);
  }
  std::string content(console::kKeyScriptLimit + 1, '\0');
  std::size_t held = 0;
  while (held < content.size()) {
    const ssize_t n = ::read(descriptor, content.data() + held, content.size() - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error_number = errno;
      ::close(descriptor);
      return std::strerror(error_number);
    }
    if (n == 0) break;
    held += static_cast<std::size_t>(n);
  }
  ::close(descriptor);
  if (held > console::kKeyScriptLimit) {
    return "longer than " + std::to_string(console::kKeyScriptLimit) + " bytes";
  }
  content.resize(held);
  text = std::move(content);
  return {};
}

std::optional<int> parse_count(const std::string& text, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > highest) return std::nullopt;
  return value;
}

constexpr int kMostJobs = 1024;

// A frequency in MHz: a finite number above 0, and nothing after it; or `auto`, each
// structure's first FR card.
Reason take_frequency(Options& options, const Value& value) {
  if (!value) return "option --freq needs a frequency in MHz";
  if (*value == "auto") {
    options.frequency_from_deck = true;
    options.frequency_mhz.reset();
    return std::nullopt;
  }
  double mhz = 0.0;
  const char* end = value->data() + value->size();
  const auto [ptr, ec] = std::from_chars(value->data(), end, mhz);
  if (ec != std::errc() || ptr != end || !std::isfinite(mhz) || mhz <= 0.0) {
    return "--freq takes a frequency in MHz above 0, not '" + *value + "'";
  }
  options.frequency_mhz = mhz;
  options.frequency_from_deck = false;
  return std::nullopt;
}

// A finite number above 0, and nothing after it.
std::optional<double> positive_number(const std::string& text) {
  double number = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (ec != std::errc() || ptr != end || !std::isfinite(number) || number <= 0.0) {
    return std::nullopt;
  }
  return number;
}

Reason take_engine(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --engine needs the engine program";
  options.engine = *value;
  return std::nullopt;
}

// At most a day: a longer limit is no limit a user means.
constexpr double kLongestEngineRun = 86400.0;

Reason take_engine_timeout(Options& options, const Value& value) {
  if (!value) return "option --engine-timeout needs a number of seconds";
  const auto seconds = positive_number(*value);
  if (!seconds || *seconds > kLongestEngineRun) {
    return "--engine-timeout takes seconds above 0, up to 86400, not '" + *value + "'";
  }
  options.engine_timeout = *seconds;
  return std::nullopt;
}

Reason take_z0(Options& options, const Value& value) {
  if (!value) return "option --z0 needs an impedance in ohms";
  const auto ohms = positive_number(*value);
  if (!ohms) return "--z0 takes an impedance in ohms above 0, not '" + *value + "'";
  options.z0 = *ohms;
  return std::nullopt;
}

Reason take_key_script(Options& options, const std::string& text) {
  std::string error;
  auto script = console::parse_key_script(text, error);
  if (!script) return error;
  options.keys = std::move(*script);
  return std::nullopt;
}

Reason take_keys(Options& options, const Value& value) {
  if (!value) return "option --keys needs a value";
  return take_key_script(options, *value);
}

Reason take_keys_file(Options& options, const Value& value) {
  if (!value) return "option --keys-file needs a value";
  std::string text;
  if (const std::string why = read_key_script_file(*value, text); !why.empty()) {
    return "cannot read key script file " + *value + ": " + why;
  }
  return take_key_script(options, text);
}

Reason take_display(Options& options, const Value& value) {
  if (!value) return "option --display needs a value: vga, ega or none";
  if (*value == "vga") {
    options.display = console::DisplayOffer::kVga;
  } else if (*value == "ega") {
    options.display = console::DisplayOffer::kEga;
  } else if (*value == "none") {
    options.display = console::DisplayOffer::kNone;
  } else {
    return "unknown display '" + *value + "': use vga, ega or none";
  }
  return std::nullopt;
}

Reason take_screenshot(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --screenshot needs a file name";
  options.screenshot = *value;
  return std::nullopt;
}

Reason take_svg(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --svg needs a file name";
  options.svg = *value;
  return std::nullopt;
}

// With --batch, --svg names no file: the batch writes an SVG beside each of its pictures.
bool batch_given(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--batch" || arg.rfind("--batch=", 0) == 0) return true;
  }
  return false;
}

Reason take_printer(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --printer needs a file or device name";
  options.printer = *value;
  return std::nullopt;
}

Reason take_zoom(Options& options, const Value& value) {
  if (!value) return "option --zoom needs a value";
  const auto zoom = parse_count(*value, 16);
  if (!zoom) return "--zoom takes a whole number from 1 to 16, not '" + *value + "'";
  options.zoom = *zoom;
  return std::nullopt;
}

Reason take_view(Options& options, const Value& value) {
  if (!value) return "option --view needs a value: PHI,THETA";
  std::string error;
  const auto angles = parse_view_angles(*value, error);
  if (!angles) return error;
  options.view = *angles;
  return std::nullopt;
}

Reason take_html(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --html needs the file the page goes to";
  options.html = *value;
  return std::nullopt;
}

Reason take_batch(Options& options, const Value& value) {
  if (!value || value->empty()) return "option --batch needs the folder the pictures go to";
  options.batch = *value;
  return std::nullopt;
}

Reason take_jobs(Options& options, const Value& value) {
  if (!value) return "option --jobs needs a value";
  const auto jobs = parse_count(*value, kMostJobs);
  if (!jobs) {
    return "--jobs takes a whole number from 1 to " + std::to_string(kMostJobs) + ", not '" +
           *value + "'";
  }
  options.jobs = *jobs;
  return std::nullopt;
}

// A key that leaves the structure shown: HOME, or a capital G, whose code is HOME's scan code.
bool leaves_the_structure(const std::string& key) {
  return !key.empty() && key.back() == console::scan::kHome;
}

// What --batch allows and needs beside it, and --jobs, which goes only with it.
Reason batch_refusal(const Options& options) {
  if (!options.html.empty()) {
    if (!options.batch.empty()) {
      return "--html writes the page of one deck; --batch writes one for every structure";
    }
    if (options.wires || options.segments) return "--html cannot go with a listing";
    if (options.deck_name.empty()) return "--html needs the deck to show";
    if (options.keys) {
      for (const std::string& key : options.keys->keys) {
        if (leaves_the_structure(key)) {
          return "the key script of --html may not hold HOME (or G): the page shows the first "
                 "structure";
        }
      }
    }
  }
  if (options.batch.empty()) {
    if (options.jobs != 0) return "--jobs goes with --batch";
    return std::nullopt;
  }
  if (options.wires) return "--batch and --wires cannot go together";
  if (options.segments) return "--batch and --segments cannot go together";
  if (options.expand) return "--batch and --expand cannot go together";
  if (!options.screenshot.empty()) {
    return "--batch saves a picture of every structure; --screenshot cannot go with it";
  }
  if (!options.svg.empty()) {
    return "--batch writes an SVG beside every picture with --svg alone, without a file name";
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
  return std::nullopt;
}

// One option: its names, what it does with the command line, and its lines of the usage text.
// A flag takes no value (one given with "=" makes it unknown); any other option takes the text
// after "=", else the next argument.
struct OptionRow {
  std::string_view name;
  std::string_view short_name;  // empty for none
  bool Options::*flag;          // set by a flag; nullptr for an option with a value
  Reason (*take)(Options& options, const Value& value);
  std::string_view usage;
};

constexpr OptionRow flag(std::string_view name, bool Options::*member, std::string_view usage,
                         std::string_view short_name = {}) {
  return {name, short_name, member, nullptr, usage};
}

constexpr OptionRow valued(std::string_view name, Reason (*take)(Options&, const Value&),
                           std::string_view usage) {
  return {name, {}, nullptr, take, usage};
}

// In the order of the usage text.
constexpr OptionRow kOptionTable[] = {
    flag("--wires", &Options::wires,
         "  --wires               print the wire table of each structure and exit\n"),
    flag("--check", &Options::check,
         "  --check               list the faults found in each structure and exit\n"),
    valued("--freq", take_frequency,
           "  --freq MHZ            with --check or the J key: also find segments longer\n"
           "                        than a tenth of the wavelength (auto: the deck's FR)\n"),
    flag("--all", &Options::all_findings,
         "  --all                 with --check or the J key: every finding on its own row,\n"
         "                        not one row for the wires of one card\n"),
    flag("--relaxed", &Options::relaxed,
         "  --relaxed             read decks written by other programs: a number wider\n"
         "                        than its column is rewritten in its shortest form, and\n"
         "                        a tab separates fields like a blank\n"),
    flag("--nec2", &Options::nec2,
         "  --nec2                read the deck as NEC-2 engines read it\n"),
    flag("--segments", &Options::segments,
         "  --segments            print every segment and patch of each structure and exit\n"),
    flag("--results", &Options::results,
         "  --results             run nec2c on each structure and colour the wires by their\n"
         "                        current (R in the viewer); reads as --nec2 does\n"),
    flag("--currents", &Options::currents,
         "  --currents            run nec2c on each structure, list its currents and feeds\n"
         "                        and exit; reads as --nec2 does\n"),
    valued("--engine", take_engine,
           "  --engine PATH         the NEC-2 engine to run (default: nec2c on PATH)\n"),
    valued("--engine-timeout", take_engine_timeout,
           "  --engine-timeout SECONDS  the engine's time limit (default 60)\n"),
    valued("--z0", take_z0,
           "  --z0 OHMS             the line the SWR is reckoned on (default 50)\n"),
    flag("--expand", &Options::expand,
         "  --expand              write the deck as a plain NEC-2 deck, its symbols and\n"
         "                        expressions evaluated, and exit (implies --nec2)\n"),
    valued("--keys", take_keys, "  --keys SCRIPT         run headless, taking keys from SCRIPT\n"),
    valued("--keys-file", take_keys_file,
           "  --keys-file FILE      run headless, taking the key script from FILE\n"),
    valued("--display", take_display,
           "  --display vga|ega|none  graphics modes the display offers: vga both (the\n"
           "                        default), ega only 640 x 350, none neither\n"),
    valued("--screenshot", take_screenshot,
           "  --screenshot FILE     save the last graphics screen as PNG at the end\n"),
    valued("--svg", take_svg,
           "  --svg FILE            save the last picture as SVG at the end (with --batch,\n"
           "                        without FILE: an SVG beside each picture)\n"),
    flag("--no-watch", &Options::no_watch,
         "  --no-watch            do not read the deck again when its file changes\n"),
    valued("--printer", take_printer,
           "  --printer PATH        file or device print jobs are appended to\n"
           "                        (default LPT1.PRN in the current folder)\n"),
    valued("--zoom", take_zoom,
           "  --zoom N              window scale factor (default: largest that fits)\n"),
    flag("--fit", &Options::fit,
         "  --fit                 fit each structure's first picture to the structure (F)\n"),
    flag("--crop", &Options::crop,
         "  --crop                with --batch or --screenshot: save the picture area alone,\n"
         "                        without the side panel and the data line, and show no\n"
         "                        wire as selected\n"),
    valued("--view", take_view,
           "  --view PHI,THETA      the angles of the first picture (default 320,60)\n"),
    valued("--html", take_html,
           "  --html FILE           write a web page of the deck's first structure that\n"
           "                        turns in a browser, and exit\n"),
    valued("--batch", take_batch,
           "  --batch OUTDIR        draw every structure of the decks and folders named\n"
           "                        after the options into OUTDIR/<deck>-<n>.png, with a\n"
           "                        page OUTDIR/index.html showing them all\n"),
    valued("--jobs", take_jobs,
           "  --jobs N              decks a batch draws at once (default: one per processor)\n"),
    flag("--help", &Options::help, "  -h, --help            this text\n", "-h"),
    flag("--version", &Options::version, "  --version             the version\n"),
};

const OptionRow* find_option(std::string_view name) {
  for (const OptionRow& row : kOptionTable) {
    if (name == row.name || (!row.short_name.empty() && name == row.short_name)) return &row;
  }
  return nullptr;
}

std::string deck_name_of(const std::vector<std::string>& name_parts) {
  std::string name;
  for (const auto& part : name_parts) {
    if (!name.empty()) name += ' ';
    name += part;
  }
  const auto first = name.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first);
}

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto start = text.find_first_not_of(" \t\n", at);
    if (start == std::string_view::npos) break;
    const auto end = std::min(text.find_first_of(" \t\n", start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

std::string options_variable(std::string_view program) {
  std::string name;
  for (const char c : program) {
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name + "_OPTIONS";
}

ParsedOptions parse_options(const std::vector<std::string>& args,
                            const std::vector<std::string>& kept_options,
                            std::string_view kept_in) {
  const auto refuse = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
  Options options;
  std::vector<std::string> name_parts;
  bool options_ended = false;
  const bool batch = batch_given(kept_options) || batch_given(args);
  // Takes the options of one list; a value is looked for in the same list only. What a user
  // keeps in a variable is options alone: a refusal there names the variable.
  const auto take_list = [&](const std::vector<std::string>& list, bool kept) -> Reason {
    const auto in_list = [&](std::string why) -> Reason {
      if (!kept) return why;
      return "in " + std::string(kept_in) + ": " + why;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string arg = list[i];
      if (kept && (arg.size() < 2 || arg[0] != '-' || arg == "--")) {
        return in_list("'" + arg + "' is no option: the variable holds options only");
      }
      if (options_ended || arg.size() < 2 || arg[0] != '-') {
        name_parts.push_back(arg);
        continue;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      Value inline_value;
      if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
      }
      const OptionRow* row = find_option(arg);
      if (row == nullptr || (row->flag != nullptr && inline_value)) {
        return in_list("unknown option " + list[i]);
      }
      if (row->flag != nullptr) {
        options.*row->flag = true;
        continue;
      }
      if (batch && row->take == take_svg && !inline_value) {
        options.svg_beside = true;
        continue;
      }
      Value value = std::move(inline_value);
      if (!value && i + 1 < list.size()) value = list[++i];
      if (auto refused = row->take(options, value)) return in_list(std::move(*refused));
    }
    return std::nullopt;
  };
  if (auto refused = take_list(kept_options, true)) return refuse(std::move(*refused));
  if (auto refused = take_list(args, false)) return refuse(std::move(*refused));
  if (options.wires && options.segments) {
    return refuse("--wires and --segments cannot be given together: choose one listing");
  }
  if (options.check && (options.wires || options.segments)) {
    return refuse("--check cannot be given with --wires or --segments: choose one listing");
  }
  if (options.currents && (options.wires || options.segments || options.check)) {
    return refuse(
        "--currents cannot be given with --wires, --segments or --check: choose one "
        "listing");
  }
  if (options.currents && !options.batch.empty()) {
    return refuse("--batch and --currents cannot go together");
  }
  // The engine computes the deck as NEC-2 engines read it; its results are shown on that reading.
  if (options.results || options.currents) options.nec2 = true;
  // A listing ends before any screen is drawn: a screenshot of it would be a picture of nothing.
  if (!options.screenshot.empty() &&
      (options.wires || options.segments || options.check || options.currents)) {
    const char* listing = options.wires      ? "--wires"
                          : options.segments ? "--segments"
                          : options.check    ? "--check"
                                             : "--currents";
    return refuse(std::string("--screenshot cannot be given with ") + listing +
                  ": a listing draws no screen");
  }
  if (options.expand && (options.wires || options.segments || options.check)) {
    return refuse(
        "--expand cannot be given with --wires, --segments or --check: choose one "
        "listing");
  }
  if (options.expand && (!options.screenshot.empty() || !options.html.empty())) {
    return refuse(std::string(options.screenshot.empty() ? "--html" : "--screenshot") +
                  " cannot be given with --expand: it writes a deck and draws no screen");
  }
  if (options.crop && options.batch.empty() && options.screenshot.empty()) {
    return refuse("--crop goes with --batch or --screenshot: it shapes the pictures they save");
  }
  options.deck_name = deck_name_of(name_parts);
  options.arguments = std::move(name_parts);
  if (auto refused = batch_refusal(options)) return refuse(std::move(*refused));
  return ParsedOptions{std::move(options), {}};
}

std::string usage_text(const std::string& program) {
  std::string text = "Usage: " + program + " [options] [deck name]\n";
  text += "       " + program + " --batch OUTDIR [options] deck or folder...\n";
  text +=
      "Shows the wire geometry of a NEC input deck in 3-D. Options may also follow the\n"
      "deck name; every word after -- belongs to the name.\n"
      "\n";
  for (const OptionRow& row : kOptionTable) text += row.usage;
  text +=
      "  --                    end of options\n"
      "\n"
      "Key script: keys separated by blanks; one character is that key, longer tokens\n"
      "name keys, in any case: ESC ENTER SPACE TAB BKSP UP DOWN LEFT RIGHT PGUP PGDN\n"
      "HOME END INS DEL F1..F10; what the mouse does, in screen pixels: DRAG(dx,dy),\n"
      "RDRAG(dx,dy) (right button), WHEEL(n) (n notches away: zoom in),\n"
      "WHEEL(n,x,y) (about the pixel x,y), CLICK(x,y); RELOAD, the deck saved anew.\n"
      "Once the script has run out, every key is ESC.\n"
      "\n"
      "Options kept in " +
      options_variable(program) +
      " (split at blanks) are read before those of\n"
      "the command line, as in " +
      options_variable(program) +
      "=\"--nec2 --fit\".\n"
      "\n"
      "Exit status: 0 after ESC, 1 deck error, 2 usage error, 3 no graphics mode,\n"
      "4 platform failure, 5 --check found an error, 6 the engine gave no results\n"
      "(--currents, or headless); a batch gives 0 when every deck was drawn, 1 when\n"
      "one was refused.\n";
  return text;
}

}  // namespace shell

// The command line: options anywhere (GNU style, `--` ends them), the deck name being the
// remaining arguments joined by single blanks with leading blanks removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/front_end.h"
#include "console/key_script.h"
#include "console/printer_device.h"
#include "deck/read_settings.h"
#include "shell/first_picture.h"

namespace shell {

struct Options {
  bool wires = false;
  bool check = false;                   // --check: list the faults of each structure
  std::optional<double> frequency_mhz;  // --freq: the check measures segments in wavelengths
  bool frequency_from_deck = false;     // --freq auto: each structure's first FR card
  bool all_findings = false;            // --all: the check lists every finding on its own row
  bool relaxed = false;   // read fields wider than their columns, and tabs as separators
  bool nec2 = false;      // read the deck as NEC-2 engines read it
  bool segments = false;  // list every segment and patch of each structure and exit
  bool expand = false;    // write the deck as a plain NEC-2 deck and exit
  bool help = false;
  bool version = false;
  std::optional<console::KeyScript> keys;  // headless when set
  console::DisplayOffer display = console::DisplayOffer::kVga;
  std::string screenshot;   // empty: none
  std::string svg;          // --svg FILE: the last picture as SVG; empty: none
  bool svg_beside = false;  // --batch --svg: an SVG beside each picture of the batch
  bool no_watch = false;    // --no-watch: the window does not read the deck again when it changes
  std::string printer{console::kDefaultPrinterDevice};  // where print jobs are appended
  int zoom = 0;
  bool fit = false;   // --fit: each structure's first picture fitted to it
  bool crop = false;  // --crop: pictures of the picture area alone, no wire shown selected
  std::optional<ViewAngles> view;      // --view: the first picture's angles
  std::string batch;                   // --batch OUTDIR; empty: none
  std::string html;                    // --html FILE: the web page of the deck; empty: none
  int jobs = 0;                        // decks a batch draws at once; 0: one per processor
  bool results = false;                // --results: the engine's currents on each first picture
  bool currents = false;               // --currents: list the engine's currents and exit
  std::string engine;                  // --engine PATH; empty: nec2c on PATH
  double engine_timeout = 60;          // --engine-timeout SECONDS
  double z0 = 50;                      // --z0 OHMS: the line the SWR is reckoned on
  std::vector<std::string> arguments;  // the arguments after the options, as given
  std::string deck_name;               // the arguments joined
};

struct ParsedOptions {
  std::optional<Options> options;
  std::string error;  // why the command line was refused
};

// Parses the arguments after the program name. A key script file is read here.
// With --batch the arguments are decks and folders: the key script may not leave the structure
// (HOME), and options that name one picture or one listing (--screenshot, --wires) are refused.
// Options a user keeps (`kept_options`, from the variable named `kept_in`) come before the
// command line's: they hold options and their values only, and a refusal among them names the
// variable.
ParsedOptions parse_options(const std::vector<std::string>& args,
                            const std::vector<std::string>& kept_options = {},
                            std::string_view kept_in = {});

// The words of a variable's text, split at blanks, tabs and line ends (no quoting, as a shell
// variable such as LESS is split).
std::vector<std::string> words_of(std::string_view text);

// The variable that keeps a program's options: TOLVANE_OPTIONS for tolvane.
std::string options_variable(std::string_view program);

// The reading the options choose (deck::Reading): --nec2 wins over --relaxed, which then changes
// nothing, and so does --expand, since only the NEC-2 reading evaluates a deck's symbols; without
// any of them, the system's own.
constexpr deck::Reading reading_of(const Options& options) {
  if (options.nec2 || options.expand) return deck::Reading::kNec2;
  return options.relaxed ? deck::Reading::kRelaxed : deck::Reading::kSystem;
}

// The usage text.
std::string usage_text(const std::string& program);

}  // namespace shell

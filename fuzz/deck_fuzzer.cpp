#include "deck_fuzzer.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_script.h"
#include "console/png_writer.h"
#include "console/script_front_end.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "own_folder.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/segments_listing.h"
#include "shell/structure_cycle.h"
#include "shell/wires_listing.h"

namespace fuzz {

namespace {

// More structures than this are not visited: each can hold a full table, and a few of them show
// all that the cycle from one structure to the next can do.
constexpr int kMostStructures = 16;

constexpr const char* kPrinterDevice = "LPT1.PRN";

// The most tests the deck check may do (check::SearchSettings::most_tests): every deck of
// tests/data and examples/ needs at most 10 510, and the piles of 300 and 400 wires in
// tests/data/fuzz/ 1.7 and 1.2 million, so they are checked whole; GM piles of thousands of
// wires that all meet need up to 180 million, minutes in this build, and are cut off after about
// a second (see docs/development.md).
constexpr std::uint64_t kMostCheckTests = 2'000'000;

// One HOME for every NX card (capped), so that each structure of the deck is read and drawn.
console::KeyScript home_keys(std::string_view deck) {
  int structures = 1;
  for (std::size_t at = 0; at < deck.size() && structures < kMostStructures;) {
    if (deck.substr(at, 2) == "NX") ++structures;
    const auto end = deck.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  std::string script;
  for (int i = 1; i < structures; ++i) script += "HOME ";
  std::string error;
  return console::parse_key_script(script, error).value_or(console::KeyScript{});
}

// Every key a script can name, then every printable character: a key byte picks one.
constexpr std::array<std::string_view, 25> kNamedKeys{
    "ESC",  "ENTER", "SPACE", "TAB", "BKSP", "UP",  "DOWN", "LEFT", "RIGHT",
    "PGUP", "PGDN",  "HOME",  "END", "INS",  "DEL", "F1",   "F2",   "F3",
    "F4",   "F5",    "F6",    "F7",  "F8",   "F9",  "F10"};
static_assert(kKeyCount == static_cast<int>(kNamedKeys.size()) + ('~' - ' ' + 1));

// The byte that names a key of a script.
char key_byte(std::string_view token) {
  for (std::size_t k = 0; k < kNamedKeys.size(); ++k) {
    if (kNamedKeys[k] == token) return static_cast<char>(k);
  }
  if (token.size() != 1 || token[0] <= ' ' || token[0] > '~') std::abort();
  return static_cast<char>(kNamedKeys.size() + static_cast<std::size_t>(token[0] - ' '));
}

console::KeyScript chosen_keys(std::string_view bytes) {
  std::string script;
  for (const char byte : bytes) {
    const int key = static_cast<unsigned char>(byte) % kKeyCount;
    if (key < static_cast<int>(kNamedKeys.size())) {
      script += kNamedKeys[static_cast<std::size_t>(key)];
    } else {
      const char c = static_cast<char>(' ' + key - static_cast<int>(kNamedKeys.size()));
      // A blank separates tokens; as a key it has a name of its own.
      script += c == ' ' ? std::string("SPACE") : std::string(1, c);
    }
    script += ' ';
  }
  std::string error;
  auto keys = console::parse_key_script(script, error);
  if (!keys) std::abort();  // every token above is a key
  return std::move(*keys);
}

// The printer settings of the environment, as a user's shell would hold them.
void set_printer(std::uint8_t settings, std::uint8_t print_byte) {
  static constexpr std::array<const char*, 4> kPrinters{nullptr, "HP LaserJet 4", "EPSONLQ",
                                                        "8PIN"};
  static constexpr std::array<const char*, 8> kDpi{nullptr, "",      "150",   "300dpi",
                                                   "-5",    "40000", "150.5", "x"};
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  };
  set("PRINTER", kPrinters[(settings >> kPrinterShift) & 3U]);
  set("DPI", kDpi[print_byte & 7U]);
  set("TYPE", (print_byte & 8U) != 0 ? " ibm " : nullptr);
}

// The print jobs of one run are removed before the next, so the folder stays small.
void remove_print_jobs() { ::unlink(kPrinterDevice); }

// Whatever the deck, the table the run leaves holds at most its capacity, and every entry of it
// finite values: a handler that refuses a card leaves the entries as they were.
void check_table(const geometry::WireTable& table) {
  if (table.wire_count < 0 || table.wire_count > geometry::kTableCapacity) std::abort();
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& wire = table.wires[static_cast<std::size_t>(i)];
    if (!geometry::has_finite_ends(wire) || !std::isfinite(wire.rad)) std::abort();
  }
}

// The NEC-2 structure keeps within its limits, and every wire's segments lie in it.
void check_nec2_structure(const geometry::Nec2Structure& structure) {
  if (structure.segments.size() > geometry::kMostNec2Segments ||
      structure.patches.size() > geometry::kMostPatches ||
      structure.wires.size() > static_cast<std::size_t>(geometry::kTableCapacity)) {
    std::abort();
  }
  for (const geometry::Nec2Wire& wire : structure.wires) {
    if (wire.segment_count < 1 ||
        wire.first_segment + static_cast<std::size_t>(wire.segment_count) >
            structure.segments.size()) {
      std::abort();
    }
  }
}

}  // namespace

std::vector<Seed> seeds_of(std::string_view deck) {
  std::vector<Seed> seeds;
  const auto add = [&](std::string name, std::string head) {
    seeds.push_back({std::move(name), std::move(head) + std::string(deck)});
  };
  const auto byte = [](unsigned value) { return std::string(1, static_cast<char>(value)); };
  for (const unsigned settings : {0U, unsigned{kRelaxedBit}, unsigned{kMirrorBit | kEgaBit},
                                  unsigned{kWiresBit}, unsigned{kWiresBit | kRelaxedBit}}) {
    add(std::to_string(settings), byte(settings));
  }
  std::string keys;
  for (const std::string_view token : {"PGUP", "n", "1", "2", "BKSP", "3", "ENTER", "+", "-", "c",
                                       "t", "o", "B", "L", "RIGHT", "UP", "4", "HOME", "O"}) {
    keys += key_byte(token);
  }
  constexpr unsigned kDpi150 = 2;
  constexpr unsigned kIbmType = 8;
  for (unsigned printer = 0; printer < 4; ++printer) {
    const unsigned settings =
        kKeysBit | printer << kPrinterShift | (printer == 1 ? kScreenshotBit : 0U);
    const unsigned print = kDpi150 | (printer == 3 ? kIbmType : 0U);
    add("keys-" + std::to_string(printer),
        byte(settings) + byte(static_cast<unsigned>(keys.size())) + byte(print) + keys);
  }
  for (const auto& [settings, print] :
       {std::pair{unsigned{kKeysBit}, unsigned{kNec2PrintBit}},
        std::pair{unsigned{kKeysBit | kWiresBit}, unsigned{kNec2PrintBit}},
        std::pair{unsigned{kKeysBit | kWiresBit}, unsigned{kSegmentsPrintBit}}}) {
    add("nec2-" + std::to_string(settings) + "-" + std::to_string(print),
        byte(settings) + byte(0) + byte(print));
  }
  return seeds;
}

void run_deck(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::uint8_t settings = input.empty() ? 0 : static_cast<std::uint8_t>(input[0]);
  input.remove_prefix(input.empty() ? 0 : 1);
  std::string_view key_bytes;
  std::uint8_t print_byte = 0;
  if ((settings & kKeysBit) != 0 && input.size() >= 2) {
    const std::size_t count = static_cast<unsigned char>(input[0]) % (kMostKeys + 1);
    print_byte = static_cast<std::uint8_t>(input[1]);
    input.remove_prefix(2);
    key_bytes = input.substr(0, count);
    input.remove_prefix(key_bytes.size());
  }
  const std::string_view deck = input;

  const InOwnFolder in_own_folder;
  remove_print_jobs();
  set_printer(settings, print_byte);
  const shell::ProgramInfo info{
      "fuzz", (settings & kMirrorBit) != 0 ? shell::Mirror::kX : shell::Mirror::kNone};
  auto state = std::make_unique<shell::ProgramState>();
  state->deck_name = "fuzz.nec";
  shell::Options options;
  options.relaxed = (settings & kRelaxedBit) != 0;
  options.nec2 = (print_byte & kNec2PrintBit) != 0;
  state->read_settings.reading = shell::reading_of(options);
  state->mirror = info.mirror;
  state->session.printer_device = kPrinterDevice;
  // R (and INS) starts no program from the fuzzer: an engine of no name is never found, and the
  // results' failure row is drawn instead.
  state->engine.program.clear();
  // The deck check (J, a web page) ends past a bound on its work, as ESC ends it in a window.
  state->check_settings.search.most_tests = kMostCheckTests;
  shell::open_deck_bytes(*state, std::string(deck));
  std::ostringstream messages;
  if ((settings & kWiresBit) != 0) {
    std::ostringstream listing;
    if (state->read_settings.reading == deck::Reading::kNec2 ||
        (print_byte & kSegmentsPrintBit) != 0) {
      shell::list_segments(*state, info.name, listing, messages);
    } else {
      shell::list_wires(*state, info.name, listing, messages);
    }
    check_table(state->table);
    check_nec2_structure(state->nec2_structure);
    return;
  }
  // A settings byte without key bytes visits every structure, as no settings byte does.
  console::ScriptFrontEnd front(
      !key_bytes.empty() ? chosen_keys(key_bytes) : home_keys(deck),
      (settings & kEgaBit) != 0 ? console::DisplayOffer::kEga : console::DisplayOffer::kVga);
  console::Console console;
  console.front = &front;
  shell::run_display(*state, console, info, messages);
  check_table(state->table);
  check_nec2_structure(state->nec2_structure);
  if ((settings & kScreenshotBit) != 0 && console.screen.mode() != console::ScreenMode::kText) {
    if (console::write_png(console.screen, "shot.png")) std::abort();
  }
}

}  // namespace fuzz

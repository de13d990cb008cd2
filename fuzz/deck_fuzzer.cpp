#include "deck_fuzzer.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_script.h"
#include "console/script_front_end.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell/segments_listing.h"
#include "shell/structure_cycle.h"

namespace fuzz {

namespace {

// More structures than this are not visited: each can hold a full table, and a few of them show
// all that the cycle from one structure to the next can do.
constexpr int kMostStructures = 16;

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

void run_deck(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t settings = size > 0 ? data[0] : 0;
  const std::string_view deck =
      size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
               : std::string_view{};
  const shell::ProgramInfo info{
      "fuzz", (settings & kMirrorBit) != 0 ? shell::Mirror::kX : shell::Mirror::kNone};
  auto state = std::make_unique<shell::ProgramState>();
  state->deck_name = "fuzz.nec";
  state->read_settings.relaxed = (settings & kRelaxedBit) != 0;
  state->read_settings.nec2 = (settings & kNec2Bit) != 0;
  state->mirror = info.mirror;
  shell::open_deck_bytes(*state, std::string(deck));
  console::ScriptFrontEnd front(home_keys(deck), (settings & kEgaBit) != 0
                                                     ? console::DisplayOffer::kEga
                                                     : console::DisplayOffer::kVga);
  console::Console console;
  console.front = &front;
  std::ostringstream messages;
  shell::run_display(*state, console, info, messages);
  check_table(state->table);
  check_nec2_structure(state->nec2_structure);
  // The listing of the same deck, read again from its start.
  auto listed = std::make_unique<shell::ProgramState>();
  listed->deck_name = state->deck_name;
  listed->read_settings = state->read_settings;
  shell::open_deck_bytes(*listed, std::string(deck));
  std::ostringstream listing;
  shell::list_segments(*listed, info.name, listing, messages);
  check_table(listed->table);
}

}  // namespace fuzz

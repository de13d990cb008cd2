#include "shell/structure_cycle.h"

#include <utility>

#include "console/text_file.h"

namespace shell {

std::string deck_file_name(const ProgramState& state) {
  // The file test trims the name; the file opened must be the one it tested.
  return console::trim_blanks(state.deck_name);
}

namespace {

void start_reading(ProgramState& state) {
  state.position = deck::DeckPosition{};
  state.position.file = &state.deck_file;
}

}  // namespace

bool open_deck(ProgramState& state) {
  if (!state.deck_file.open(deck_file_name(state))) return false;
  start_reading(state);
  return true;
}

void open_deck_bytes(ProgramState& state, std::string bytes) {
  state.deck_file.open_bytes(std::move(bytes));
  start_reading(state);
}

std::optional<deck::DeckError> read_next_structure(ProgramState& state) {
  state.end_of_deck_flag = false;
  state.table.wire_count = 0;
  geometry::BuildContext context{state.table, state.next_structure_flag, state.deg_to_rad,
                                 &state.nec2_structure};
  auto result = deck::read_structure(state.position, context, state.read_settings);
  if (result.error) return result.error;
  state.end_of_deck_flag = result.end_of_deck;
  state.program_cards = std::move(result.program_cards);
  ++state.structure_number;
  // Patches alone make a structure too, when the deck is read as NEC-2 engines read it.
  if (state.table.wire_count == 0 && state.nec2_structure.patches.empty()) {
    return deck::DeckError{deck::DeckErrorKind::kNoWires, 0, {}, {}};
  }
  if (result.ended_at_nx) state.next_structure_flag = true;
  return std::nullopt;
}

bool prepare_next_structure(ProgramState& state) {
  if (!state.end_of_deck_flag) return true;
  state.structure_number = 0;
  return deck::rewind_deck(state.position);
}

}  // namespace shell

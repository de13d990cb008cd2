#include "shell/structure_cycle.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/text_file.h"

namespace shell {

std::string deck_file_name(const ProgramState& state) {
  // The file test trims the name; the file opened must be the one it tested.
  return std::string(console::trim_blanks(state.deck_name));
}

namespace {

void start_reading(ProgramState& state) {
  state.position = deck::DeckPosition{};
  state.position.file = &state.deck_file;
}

}  // namespace

std::optional<console::PlatformFailure> open_deck(ProgramState& state) {
  const std::string name = deck_file_name(state);
  if (!state.deck_file.open(name)) {
    return console::PlatformFailure{"open deck", name, std::strerror(errno)};
  }
  start_reading(state);
  return std::nullopt;
}

void open_deck_bytes(ProgramState& state, std::string bytes) {
  state.deck_file.open_bytes(std::move(bytes));
  start_reading(state);
}

std::optional<ReadStop> read_next_structure(ProgramState& state) {
  state.end_of_deck_flag = false;
  state.table.wire_count = 0;
  geometry::BuildContext context{state.table, state.next_structure_flag};
  auto result = deck::read_structure(state.position, context, state.read_settings);
  if (result.refusal) return std::move(*result.refusal);
  if (result.failure) {
    result.failure->file = deck_file_name(state);
    return std::move(*result.failure);
  }
  state.end_of_deck_flag = result.end_of_deck;
  ++state.structure_number;
  if (state.table.wire_count == 0) {
    return geometry::Refusal{geometry::RefusalKind::kNoWires, {}, 0, {}};
  }
  if (result.ended_at_nx) state.next_structure_flag = true;
  return std::nullopt;
}

std::optional<console::PlatformFailure> prepare_next_structure(ProgramState& state) {
  if (!state.end_of_deck_flag) return std::nullopt;
  state.structure_number = 0;
  if (deck::rewind_deck(state.position)) return std::nullopt;
  return console::PlatformFailure{"rewind deck", deck_file_name(state), std::strerror(errno)};
}

}  // namespace shell

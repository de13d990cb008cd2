#include "shell/deck_reload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace shell {

namespace {

// Everything the reading of structures writes, kept while the new reading is tried.
struct Reading {
  geometry::WireTable table;
  geometry::Nec2Structure nec2_structure;
  std::vector<deck::ProgramCard> program_cards;
  deck::CardNotes card_notes;
  deck::ControlCards control_cards;
  deck::DeckPosition position;
  bool next_structure_flag = false;
  bool end_of_deck_flag = false;
  int structure_number = 0;
};

void keep(const ProgramState& state, Reading& r) {
  r.table = state.table;
  r.nec2_structure = state.nec2_structure;
  r.program_cards = state.program_cards;
  r.card_notes = state.card_notes;
  r.control_cards = state.control_cards;
  r.position = state.position;
  r.next_structure_flag = state.next_structure_flag;
  r.end_of_deck_flag = state.end_of_deck_flag;
  r.structure_number = state.structure_number;
}

void restore(ProgramState& state, Reading& r) {
  state.table = std::move(r.table);
  state.nec2_structure = std::move(r.nec2_structure);
  state.program_cards = std::move(r.program_cards);
  state.card_notes = std::move(r.card_notes);
  state.control_cards = std::move(r.control_cards);
  state.position = std::move(r.position);
  state.next_structure_flag = r.next_structure_flag;
  state.end_of_deck_flag = r.end_of_deck_flag;
  state.structure_number = r.structure_number;
}

}  // namespace

std::optional<ReadStop> reload_deck(ProgramState& state) {
  const std::string path = deck_file_name(state);
  console::TextFile file;
  if (!file.open(path)) return console::PlatformFailure{"open deck", path, std::strerror(errno)};
  const int shown = std::max(state.structure_number, 1);
  auto kept = std::make_unique<Reading>();
  keep(state, *kept);
  state.deck_file.swap(file);  // `file` now holds the deck as it was, open at its place
  state.position = deck::DeckPosition{};
  state.position.file = &state.deck_file;
  state.next_structure_flag = false;
  state.structure_number = 0;
  for (;;) {
    if (auto stop = read_next_structure(state)) {
      state.deck_file.swap(file);
      restore(state, *kept);
      state.position.file = &state.deck_file;
      return stop;
    }
    if (state.structure_number >= shown || state.end_of_deck_flag) return std::nullopt;
  }
}

}  // namespace shell

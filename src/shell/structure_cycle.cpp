#include "shell/structure_cycle.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <variant>

#include "console/text_file.h"
#include "deck/maa_model.h"
#include "shell/report.h"

namespace shell {

std::string deck_file_name(const ProgramState& state) {
  // The file test trims the name; the file opened must be the one it tested.
  return std::string(console::trim_blanks(state.deck_name));
}

namespace {

void start_reading(ProgramState& state) {
  state.position = deck::DeckPosition{};
  state.position.file = &state.deck_file;
  state.told_through_line = 0;
}

}  // namespace

namespace {

// When the file at `path` is a model of the MININEC modeller: reads it as the NEC-2 deck it stands
// for (or keeps why it cannot be read, for the first structure's reading to report) in place of
// the file opened, and gives true. The NEC-2 reading is the model's; the run's own comes back for
// the next deck that is no model.
bool take_model(ProgramState& state, const std::string& path,
                std::optional<console::PlatformFailure>& failure) {
  state.model_refusal.reset();
  state.model_lines.clear();
  if (state.reading_before_model) {
    state.read_settings.reading = *state.reading_before_model;
    state.reading_before_model.reset();
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(4096, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad() || !deck::is_maa_model(path, bytes)) return false;
  std::array<char, 65536> buffer{};
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    failure = console::PlatformFailure{"read deck", path, std::strerror(errno)};
    return true;
  }
  // The model's numbers are the NEC-2 reading's.
  state.reading_before_model = state.read_settings.reading;
  state.read_settings.reading = deck::Reading::kNec2;
  const std::string base = std::filesystem::path(path).filename().string();
  auto converted = deck::convert_maa(bytes, base);
  if (const auto* refused = std::get_if<deck::MaaRefusal>(&converted)) {
    state.model_refusal =
        geometry::Refusal{geometry::RefusalKind::kRefused, {}, refused->line, refused->message};
    state.deck_file.open_bytes({});
  } else {
    auto& model = std::get<deck::MaaDeck>(converted);
    state.model_lines = std::move(model.model_lines);
    state.deck_file.open_bytes(std::move(model.text));
  }
  start_reading(state);
  return true;
}

}  // namespace

std::optional<console::PlatformFailure> open_deck(ProgramState& state) {
  return open_deck_file(state, deck_file_name(state));
}

std::optional<console::PlatformFailure> open_deck_file(ProgramState& state,
                                                       const std::string& path) {
  if (!state.deck_file.open(path)) {
    return console::PlatformFailure{"open deck", path, std::strerror(errno)};
  }
  start_reading(state);
  // A second look: a model of the MININEC modeller is read as the NEC-2 deck it stands for, and
  // a symbol deck read without --nec2 is warned of. A pipe would lose what it read.
  std::optional<console::PlatformFailure> failure;
  if (take_model(state, path, failure)) return failure;
  // The scan is made as the reading goes, and finished when its answer is wanted.
  std::error_code error;
  if (state.read_settings.reading != deck::Reading::kNec2 &&
      std::filesystem::is_regular_file(path, error)) {
    state.symbol_use.reset();
    deck::SymbolWatch& watch = state.position.symbol_watch;
    watch.active = true;
    watch.path = path;
  }
  return std::nullopt;
}

void open_deck_bytes(ProgramState& state, std::string bytes) {
  if (state.read_settings.reading != deck::Reading::kNec2) {
    console::TextFile scan;
    scan.open_bytes(bytes);
    state.symbol_use = deck::find_symbol_use(scan);
  }
  state.deck_file.open_bytes(std::move(bytes));
  start_reading(state);
}

void finish_symbol_scan(ProgramState& state) {
  deck::SymbolWatch& watch = state.position.symbol_watch;
  if (!watch.active) return;
  deck::finish_symbol_scan(watch);
  state.symbol_use = watch.use;
}

void warn_of_symbols(ProgramState& state, const std::string& program, std::ostream& err) {
  finish_symbol_scan(state);
  if (!state.symbol_use) return;
  err << program << ": " << printable(deck_file_name(state)) << ", line " << state.symbol_use->line
      << ", " << deck::symbol_use_message(*state.symbol_use) << '\n';
}

std::optional<ReadStop> read_next_structure(ProgramState& state) {
  state.end_of_deck_flag = false;
  state.table.wire_count = 0;
  geometry::BuildContext context{state.table, state.next_structure_flag, &state.nec2_structure};
  if (state.model_refusal) return *state.model_refusal;
  auto result = deck::read_structure(state.position, context, state.read_settings);
  state.skipped_cards = std::move(result.skipped_cards);
  if (result.refusal) {
    // A model's deck is refused at the line of the model the card came from.
    const auto line = static_cast<std::size_t>(result.refusal->line);
    if (line < state.model_lines.size() && state.model_lines[line] != 0) {
      result.refusal->line = state.model_lines[line];
    }
    return std::move(*result.refusal);
  }
  if (result.failure) {
    result.failure->file = deck_file_name(state);
    return std::move(*result.failure);
  }
  state.end_of_deck_flag = result.end_of_deck;
  state.program_cards = std::move(result.program_cards);
  state.geometry_cards = std::move(result.geometry_cards);
  state.expanded = std::move(result.expanded);
  state.control_cards = std::move(result.control_cards);
  ++state.structure_number;
  // Patches alone make a structure too, when the deck is read as NEC-2 engines read it.
  if (state.table.wire_count == 0 && state.nec2_structure.patches.empty()) {
    return geometry::Refusal{geometry::RefusalKind::kNoWires, {}, 0, {}};
  }
  if (result.ended_at_nx) state.next_structure_flag = true;
  return std::nullopt;
}

namespace {

// What belongs to the deck shown, beside its file and name, set aside while another is tried:
// everything the reading of a structure writes, so that a deck refused halfway leaves nothing.
struct DeckSetAside {
  geometry::WireTable table;
  geometry::Nec2Structure nec2_structure;
  deck::CardNotes card_notes;
  deck::DeckPosition position;
  bool next_structure_flag = false;
  bool end_of_deck_flag = false;
  int structure_number = 0;
  int told_through_line = 0;
  deck::Reading reading = deck::Reading::kSystem;
  std::optional<deck::Reading> reading_before_model;
  std::optional<geometry::Refusal> model_refusal;
  std::vector<int> model_lines;
};

void trade(ProgramState& state, DeckSetAside& other, console::TextFile& file, std::string& name) {
  state.deck_file.swap(file);
  std::swap(state.deck_name, name);
  std::swap(state.table, other.table);
  std::swap(state.nec2_structure, other.nec2_structure);
  std::swap(state.card_notes, other.card_notes);
  std::swap(state.position, other.position);
  std::swap(state.next_structure_flag, other.next_structure_flag);
  std::swap(state.end_of_deck_flag, other.end_of_deck_flag);
  std::swap(state.structure_number, other.structure_number);
  std::swap(state.told_through_line, other.told_through_line);
  std::swap(state.read_settings.reading, other.reading);
  std::swap(state.reading_before_model, other.reading_before_model);
  std::swap(state.model_refusal, other.model_refusal);
  std::swap(state.model_lines, other.model_lines);
  // Each position reads the file that went with it.
  if (state.position.file != nullptr) state.position.file = &state.deck_file;
  if (other.position.file != nullptr) other.position.file = &file;
}

}  // namespace

std::optional<ReadStop> read_other_deck(ProgramState& state, console::TextFile& file,
                                        std::string deck_name) {
  auto other = std::make_unique<DeckSetAside>();
  // The other deck is read by the run's own reading, unless it is a model.
  other->reading = state.reading_before_model.value_or(state.read_settings.reading);
  const std::string path = deck_name;
  trade(state, *other, file, deck_name);
  start_reading(state);
  std::optional<console::PlatformFailure> failure;
  if (take_model(state, path, failure) && failure) {
    trade(state, *other, file, deck_name);
    return std::move(*failure);
  }
  if (auto error = read_next_structure(state)) {
    trade(state, *other, file, deck_name);
    return error;
  }
  return std::nullopt;
}

std::optional<console::PlatformFailure> prepare_next_structure(ProgramState& state) {
  if (!state.end_of_deck_flag) return std::nullopt;
  state.structure_number = 0;
  if (deck::rewind_deck(state.position)) return std::nullopt;
  return console::PlatformFailure{"rewind deck", deck_file_name(state), std::strerror(errno)};
}

}  // namespace shell

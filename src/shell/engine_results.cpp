#include "shell/engine_results.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "console/engine_run.h"
#include "console/text_file.h"
#include "deck/deck_reader.h"
#include "deck/engine_deck.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"
#include "shell/wires_listing.h"
#include "viewer/results_view.h"

namespace shell {

namespace {

// The last line of the text that holds more than blanks, its blanks trimmed.
std::string last_line(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = text.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(from, end - from);
    const auto first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos) {
      const auto last = line.find_last_not_of(" \t\r");
      return line.substr(first, last - first + 1);
    }
    if (start == std::string::npos) break;
    end = start;
  }
  return {};
}

std::string seconds_text(double seconds) {
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), seconds);
  return std::string(digits.data(), end.ptr);
}

std::string why_it_failed(const console::EngineOutcome& outcome, const std::string& label,
                          const EngineSettings& settings) {
  using console::EngineEnd;
  switch (outcome.end) {
    case EngineEnd::kNotFound:
      return label + " not found on PATH (see --engine)";
    case EngineEnd::kCannotStart:
      return "cannot run " + label + ": " + outcome.reason;
    case EngineEnd::kFailed: {
      std::string said = last_line(outcome.messages);
      if (said.empty()) said = last_line(outcome.output);
      return label + " ended with status " + std::to_string(outcome.status) +
             (said.empty() ? std::string() : ": " + printable(said.substr(0, 200)));
    }
    case EngineEnd::kSignalled:
      return label + " was ended by signal " + std::to_string(outcome.status);
    case EngineEnd::kTimedOut:
      return label + " did not end within " + seconds_text(settings.time_limit_seconds) +
             " seconds (see --engine-timeout)";
    case EngineEnd::kNoOutput:
      return label + " left no output to read: " + outcome.reason;
    case EngineEnd::kCancelled:
    case EngineEnd::kFinished:
      break;
  }
  return {};
}

std::string capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

viewer::TakenRows taken_rows(const ProgramState& state) {
  const viewer::ViewerSession& v = state.session;
  return {v.annotations.distance_from != 0 || v.data_line_length > console::kTextColumns,
          v.finding_walk.row_written};
}

// The structure shown, read again from the deck's file as NEC-2 engines read it.
struct Nec2Reading {
  geometry::Nec2Structure structure;
  std::vector<deck::ProgramCard> geometry_cards;
  std::vector<deck::ProgramCard> program_cards;
  std::vector<deck::SkippedCard> skipped_cards;
};

bool same_value(float shown, float read) {
  return std::fabs(static_cast<double>(shown) - static_cast<double>(read)) <=
         1e-6 * std::fmax(std::fabs(static_cast<double>(shown)), 1.0);
}

// Whether the reading gives the wires shown (`mirror`ed in X), each as its card made it.
bool gives_the_wires_shown(const geometry::WireTable& read, const geometry::WireTable& shown,
                           bool mirror) {
  if (read.wire_count != shown.wire_count) return false;
  const float sign = mirror ? -1.0F : 1.0F;
  for (int i = 1; i <= shown.wire_count; ++i) {
    const geometry::Wire& a = shown.wires[static_cast<std::size_t>(i)];
    const geometry::Wire& b = read.wires[static_cast<std::size_t>(i)];
    if (a.tag != b.tag || a.segs != b.segs || !same_value(a.x1, sign * b.x1) ||
        !same_value(a.y1, b.y1) || !same_value(a.z1, b.z1) || !same_value(a.x2, sign * b.x2) ||
        !same_value(a.y2, b.y2) || !same_value(a.z2, b.z2) || !same_value(a.rad, b.rad)) {
      return false;
    }
  }
  return true;
}

constexpr const char* kOtherWires =
    "the deck read as NEC-2 engines read it gives other wires than those shown (start with "
    "--nec2)";

// Reads the structure shown again, as NEC-2 engines read it; nothing, with the reason in `why`,
// when the deck cannot be read so or gives other wires.
std::optional<Nec2Reading> read_again_as_nec2(const ProgramState& state, std::string& why) {
  console::TextFile file;
  if (!file.open(deck_file_name(state))) {
    why = "the deck cannot be read again as NEC-2 engines read it (start with --nec2)";
    return std::nullopt;
  }
  deck::DeckPosition position;
  position.file = &file;
  auto table = std::make_unique<geometry::WireTable>();
  Nec2Reading reading;
  deck::ReadSettings settings;
  settings.reading = deck::Reading::kNec2;
  for (int n = 1; n <= state.structure_number; ++n) {
    table->wire_count = 0;
    geometry::BuildContext context{*table, true, &reading.structure};
    deck::StructureResult result = deck::read_structure(position, context, settings);
    if (result.stopped() || (result.end_of_deck && n < state.structure_number)) {
      why = kOtherWires;
      return std::nullopt;
    }
    reading.geometry_cards = std::move(result.geometry_cards);
    reading.program_cards = std::move(result.program_cards);
    reading.skipped_cards = std::move(result.skipped_cards);
  }
  if (!gives_the_wires_shown(*table, state.table, state.mirror == Mirror::kX)) {
    why = kOtherWires;
    return std::nullopt;
  }
  return reading;
}

}  // namespace

std::string engine_label(const EngineSettings& settings) {
  return settings.named ? printable(settings.program) : std::string("nec2c");
}

EngineAnswer compute_results(const ProgramState& state, const EngineWait& wait) {
  const EngineSettings& settings = state.engine;
  const std::string label = engine_label(settings);
  EngineAnswer answer;
  // The engine computes the deck as NEC-2 engines read it: shown in the system's reading, the
  // structure is read again so, and its results shown where it gives the very same wires.
  std::optional<Nec2Reading> again;
  if (state.read_settings.reading != deck::Reading::kNec2) {
    again = read_again_as_nec2(state, answer.message);
    if (!again) return answer;
  }
  const auto& geometry_cards = again ? again->geometry_cards : state.geometry_cards;
  const auto& program_cards = again ? again->program_cards : state.program_cards;
  const auto& skipped_cards = again ? again->skipped_cards : state.skipped_cards;
  const geometry::Nec2Structure& structure = again ? again->structure : state.nec2_structure;
  // A card the engine stops at would end its run before it computes what follows: the results
  // would be of another deck than the one shown.
  if (!skipped_cards.empty()) {
    const deck::SkippedCard& card = skipped_cards.front();
    answer.message = label + " would stop at the " + printable(card.name) + " card on line " +
                     std::to_string(card.line) + " (" + card.reason + ")";
    return answer;
  }
  const deck::EngineDeck deck =
      deck::write_engine_deck(geometry_cards, program_cards, settings.frequency_mhz);
  answer.print_card_left_out = deck.print_card_left_out;
  if (!deck.has_excitation) {
    answer.message = label + ": no EX card in structure " + std::to_string(state.structure_number) +
                     ": nothing to compute";
    return answer;
  }
  console::EngineRun run;
  if (run.start({settings.program, deck.text, settings.time_limit_seconds})) {
    while (!run.wait_for(wait ? 100 : 1000)) {
      if (wait && !wait(run.elapsed_seconds())) run.cancel();
    }
  }
  const console::EngineOutcome outcome = run.take_outcome();
  if (outcome.end == console::EngineEnd::kCancelled) {
    answer.cancelled = true;
    return answer;
  }
  if (outcome.end != console::EngineEnd::kFinished) {
    answer.message = why_it_failed(outcome, label, settings);
    return answer;
  }
  std::string error;
  auto results = deck::read_engine_output(outcome.output, error);
  if (!results) {
    answer.message = label + " printed something this program cannot read: " + error;
    return answer;
  }
  if (std::string mismatch = deck::match_currents(*results, structure); !mismatch.empty()) {
    answer.message = label + "'s results do not match structure " +
                     std::to_string(state.structure_number) + ": " + mismatch;
    return answer;
  }
  answer.results = std::move(results);
  if (again) answer.structure = std::move(again->structure);
  return answer;
}

void rewrite_results_rows(ProgramState& state, console::Console& console) {
  const viewer::ResultsView& results = state.session.results;
  if (!results.shown && results.status_text.empty()) return;
  viewer::write_results_rows(console.screen, state.display.values, results,
                             state.session.selected_wire, taken_rows(state));
}

void forget_results(ProgramState& state, console::Console& console) {
  viewer::ResultsView& results = state.session.results;
  if (!results.shown && results.status_text.empty()) return;
  viewer::clear_results_rows(console.screen, state.display.values, taken_rows(state));
  results = {};
}

viewer::KeyOutcome toggle_results(ProgramState& state, console::Console& console,
                                  const std::string& program, std::ostream& err, bool live) {
  viewer::ResultsView& results = state.session.results;
  if (results.shown) {
    forget_results(state, console);
    return viewer::KeyOutcome::kRedraw;
  }
  forget_results(state, console);
  // The row names the engine by its file name: a long folder would push the count off the row.
  const std::string label =
      capitals(printable(std::filesystem::path(state.engine.program).filename().string()));
  EngineWait wait;
  if (live) {
    wait = [&](double seconds) {
      results.status_text = "RUNNING " + label + "... " +
                            std::to_string(static_cast<long long>(seconds)) + " S  (ESC CANCELS)";
      rewrite_results_rows(state, console);
      console.front->show(console.screen);
      for (;;) {
        const std::string key = console.front->read_key();
        if (key.empty()) return true;
        if (key == std::string(1, console::kEscKey)) return false;
      }
    };
  }
  EngineAnswer answer = compute_results(state, wait);
  viewer::clear_results_rows(console.screen, state.display.values, taken_rows(state));
  results.status_text.clear();
  if (answer.results) {
    const double z0 = state.engine.z0;
    results = viewer::make_results_view(*answer.results,
                                        answer.structure ? *answer.structure : state.nec2_structure,
                                        state.mirror == Mirror::kX, z0, answer.print_card_left_out);
  } else if (answer.cancelled) {
    results.status_text = label + " CANCELLED";
  } else {
    err << program << ": " << answer.message << '\n';
    results.status_text = capitals(answer.message);
    if (!live) state.engine_failed = true;
  }
  rewrite_results_rows(state, console);
  return viewer::KeyOutcome::kRedraw;
}

namespace {

void write_currents(std::ostream& out, const ProgramState& state,
                    const deck::EngineResults& results) {
  out << "# structure " << state.structure_number << '\n' << "SEG\tTAG\tMAG\tPHASE\tREAL\tIMAG\n";
  for (const deck::SegmentCurrent& row : results.currents) {
    out << row.segment << '\t' << row.tag << '\t' << row.magnitude.text << '\t' << row.phase.text
        << '\t' << row.real.text << '\t' << row.imaginary.text << '\n';
  }
  if (!state.nec2_structure.patches.empty()) out << "# patch currents left out\n";
  out << "# feed\n"
      << "TAG\tSEG\tZREAL\tZIMAG\tSWR\n";
  for (const deck::FeedPoint& feed : results.feeds) {
    const double swr = deck::standing_wave_ratio(feed.impedance_real.value,
                                                 feed.impedance_imaginary.value, state.engine.z0);
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), swr,
                                   std::chars_format::general, 6);
    out << feed.tag << '\t' << feed.segment << '\t' << feed.impedance_real.text << '\t'
        << feed.impedance_imaginary.text << '\t' << std::string(digits.data(), end.ptr) << '\n';
  }
}

}  // namespace

ExitStatus list_currents(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err) {
  return list_each_structure(
      state, program, out, err,
      [&program](std::ostream& o, std::ostream& e, ProgramState& s) -> std::optional<ExitStatus> {
        const EngineAnswer answer = compute_results(s);
        if (!answer.results) {
          if (finish_output(o, e, program) != ExitStatus::kOk) return ExitStatus::kPlatformFailure;
          e << program << ": " << answer.message << '\n';
          return ExitStatus::kEngineFailure;
        }
        write_currents(o, s, *answer.results);
        return std::nullopt;
      });
}

}  // namespace shell

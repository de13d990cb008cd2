#include "shell/check_listing.h"

#include <algorithm>

#include "check/deck_check.h"
#include "check/listing.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"

namespace shell {

void write_check_listing(std::ostream& out, int structure_number,
                         const std::vector<check::Finding>& findings) {
  out << "# structure " << structure_number << '\n' << check::kListingHeader << '\n';
  for (const check::Finding& finding : findings) out << check::listing_row(finding) << '\n';
}

ExitStatus list_findings(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err) {
  state.read_settings.notes = &state.card_notes;
  bool error_found = false;
  for (;;) {
    const auto stop = read_next_structure(state);
    report_skipped_cards(err, program, state);
    if (stop) {
      // The rows before the error go out first, as --wires writes them.
      if (finish_output(out, err, program) != ExitStatus::kOk) return ExitStatus::kPlatformFailure;
      return report_read_stop(err, program, deck_file_name(state), *stop, state.read_settings);
    }
    // A symbol deck read as plain numbers is told of once, with its first structure.
    if (state.symbol_use && state.structure_number == 1) {
      auto& notes = state.card_notes.notes;
      deck::CardNote& note = notes.emplace_back();
      note.kind = deck::CardNoteKind::kSymbols;
      note.line = state.symbol_use->line;
      note.card = state.symbol_use->card;
      note.text = deck::symbol_use_message(*state.symbol_use);
      std::rotate(notes.begin(), notes.end() - 1, notes.end());
    }
    const auto findings = check::check_structure(
        state.table, state.card_notes, state.check_settings, state.nec2_structure.patches);
    write_check_listing(out, state.structure_number, findings);
    error_found = error_found || check::has_error(findings);
    if (!out) return finish_output(out, err, program);
    if (state.end_of_deck_flag) break;
  }
  return finish_output(out, err, program, error_found ? ExitStatus::kFindings : ExitStatus::kOk);
}

}  // namespace shell

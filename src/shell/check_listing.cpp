#include "shell/check_listing.h"

#include <algorithm>
#include <optional>

#include "check/deck_check.h"
#include "check/listing.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"
#include "shell/wires_listing.h"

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
  const ExitStatus status = list_each_structure(
      state, program, out, err,
      [&error_found](std::ostream& o, std::ostream&, ProgramState& s) -> std::optional<ExitStatus> {
        // A symbol deck read as plain numbers is told of once, with its first structure.
        if (s.symbol_use && s.structure_number == 1) {
          auto& notes = s.card_notes.notes;
          deck::CardNote& note = notes.emplace_back();
          note.kind = deck::CardNoteKind::kSymbols;
          note.line = s.symbol_use->line;
          note.card = s.symbol_use->card;
          note.text = deck::symbol_use_message(*s.symbol_use);
          std::rotate(notes.begin(), notes.end() - 1, notes.end());
        }
        const auto findings = check::check_structure(s.table, s.card_notes, s.check_settings,
                                                     s.nec2_structure.patches);
        write_check_listing(o, s.structure_number, findings);
        error_found = error_found || check::has_error(findings);
        return std::nullopt;
      });
  return status == ExitStatus::kOk && error_found ? ExitStatus::kFindings : status;
}

}  // namespace shell

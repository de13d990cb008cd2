#include "shell/check_listing.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "check/deck_check.h"
#include "check/listing.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"
#include "shell/wires_listing.h"

namespace shell {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif
#else
constexpr bool kOwnHeap = true;
#endif

// The check of a large structure asks for a few megabytes in many pieces, and the system maps
// each 4 kB page of them on its first touch: for 12000 wires a thousand faults, more time than
// the rules. The heap is grown here once by a room that is then advised into huge pages (one
// fault per 2 MB) and kept (nothing below 32 MB goes to a mapping of its own or back to the
// system), so that what one step of the check gives back the next one takes again. Advice only:
// without huge pages the heap is the same.
void grow_heap_in_huge_pages() {
  static void* held = nullptr;
  // The sanitizers' allocator keeps no heap of the system's break; once is enough.
  if (!kOwnHeap || held != nullptr) return;
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most it takes
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  ::mallopt(M_TOP_PAD, 32 << 20);
  // The break moved up to a huge page's edge first (the pages skipped are never touched).
  const auto now = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t first = (now + kHugePage - 1) / kHugePage * kHugePage;
  if (first > now &&
      reinterpret_cast<std::intptr_t>(::sbrk(static_cast<std::intptr_t>(first - now))) == -1) {
    return;
  }
  // The heap grows from there by a block of nearly a huge page and the room. The block is kept,
  // untouched: the system has mapped its first page already (malloc writes its size there), so
  // that huge page can no longer be one; the room after it is advised while no page of it is.
  held = std::malloc(kHugePage - 4096);
  char* const end = static_cast<char*>(::sbrk(0));
  const auto after = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t room = first + kHugePage;
  const std::uintptr_t last = after / kHugePage * kHugePage;
  if (held != nullptr && last > room) {
    ::madvise(end - (after - room), last - room, MADV_HUGEPAGE);
  }
}

}  // namespace

void write_check_listing(std::ostream& out, int structure_number,
                         const std::vector<check::Finding>& findings) {
  out << "# structure " << structure_number << '\n' << check::kListingHeader << '\n';
  for (const check::Finding& finding : findings) out << check::listing_row(finding) << '\n';
}

ExitStatus list_findings(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err) {
  state.read_settings.notes = &state.card_notes;
  grow_heap_in_huge_pages();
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

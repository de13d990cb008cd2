#include "shell/wires_listing.h"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "fieldtext/float_chars.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"

namespace shell {

namespace {

// The rows go out in pieces of about this size rather than one by one.
constexpr std::size_t kPiece = 1 << 16;
// The longest row: two 16-bit integers, seven floats, nine separators.
constexpr std::size_t kLongestRow =
    std::size_t{2} * fieldtext::kShortCharsRoom + std::size_t{7} * fieldtext::kFloatCharsRoom + 9;

}  // namespace

void write_structure_listing(std::ostream& out, int structure_number,
                             const geometry::WireTable& table) {
  out << "# structure " << structure_number << '\n' << "TAG\tSEGS\tX1\tY1\tZ1\tX2\tY2\tZ2\tRAD\n";
  // Left unset: only what is written is touched.
  const std::unique_ptr<char[]> piece(new char[kPiece + kLongestRow]);
  char* const begin = piece.get();
  char* p = begin;
  fieldtext::RecentFloatTexts recent;
  for (int i = 1; i <= table.wire_count; ++i) {
    const auto& wire = table.wires[static_cast<std::size_t>(i)];
    p = fieldtext::short_chars(p, wire.tag);
    *p++ = '\t';
    p = fieldtext::short_chars(p, wire.segs);
    for (const float value : {wire.x1, wire.y1, wire.z1, wire.x2, wire.y2, wire.z2, wire.rad}) {
      *p++ = '\t';
      p = recent.write(p, value);
    }
    *p++ = '\n';
    if (static_cast<std::size_t>(p - begin) >= kPiece) {
      out.write(begin, p - begin);
      p = begin;
    }
  }
  out.write(begin, p - begin);
}

ExitStatus list_each_structure(ProgramState& state, const std::string& program, std::ostream& out,
                               std::ostream& err, const StructureWriter& write) {
  for (bool first = true;; first = false) {
    const auto stop = read_next_structure(state);
    if (first) {
      finish_symbol_scan(state);
      if (std::exchange(state.warn_of_symbols_when_read, false)) {
        warn_of_symbols(state, program, err);
      }
    }
    report_skipped_cards(err, program, state);
    if (stop) {
      // The rows before the error go out first; a listing that could not be written is the
      // failure that came first.
      if (finish_output(out, err, program) != ExitStatus::kOk) return ExitStatus::kPlatformFailure;
      return report_read_stop(err, program, deck_file_name(state), *stop, state.read_settings);
    }
    if (const auto end = write(out, err, state)) return *end;
    // A listing that cannot be written (a full disk) stops the reading at once.
    if (!out) return finish_output(out, err, program);
    if (state.end_of_deck_flag) break;
  }
  return finish_output(out, err, program);
}

ExitStatus list_expanded(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err) {
  return list_each_structure(state, program, out, err,
                             [](std::ostream& o, std::ostream&, const ProgramState& s) {
                               for (const std::string& line : s.expanded) o << line << '\n';
                               return std::optional<ExitStatus>();
                             });
}

ExitStatus list_wires(ProgramState& state, const std::string& program, std::ostream& out,
                      std::ostream& err) {
  // The listing shows the wire table alone.
  state.read_settings.wire_table_only = true;
  return list_each_structure(state, program, out, err,
                             [](std::ostream& o, std::ostream&, const ProgramState& s) {
                               write_structure_listing(o, s.structure_number, s.table);
                               return std::optional<ExitStatus>();
                             });
}

}  // namespace shell

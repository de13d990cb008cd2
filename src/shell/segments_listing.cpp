#include "shell/segments_listing.h"

#include <array>
#include <charconv>
#include <vector>

#include "geometry/degrees.h"
#include "geometry/segment_rows.h"
#include "shell/wires_listing.h"

namespace shell {

namespace {

// Numbers in the bits of the reading: 64 under --nec2, else the 32 of the wire table.
struct RowText {
  bool wide = false;
  std::string text;

  void number(double value) {
    std::array<char, 32> digits{};
    const auto end = wide ? std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr
                          : std::to_chars(digits.data(), digits.data() + digits.size(),
                                          static_cast<float>(value))
                                .ptr;
    text += '\t';
    text.append(digits.data(), end);
  }
  void start(long long count) { text = std::to_string(count); }
};

}  // namespace

void write_segment_listing(std::ostream& out, const ProgramState& state) {
  const bool nec2 = state.read_settings.reading == deck::Reading::kNec2;
  const double degrees = nec2 ? geometry::kNec2RadianInDegrees : 1.0 / geometry::kDegToRad;
  std::vector<geometry::SegmentRow> rows;
  if (nec2) {
    rows.reserve(state.nec2_structure.segments.size());
    for (const auto& s : state.nec2_structure.segments) {
      rows.push_back(geometry::segment_row(s, degrees));
    }
  } else {
    for (int i = 1; i <= state.table.wire_count; ++i) {
      geometry::append_equal_segments(state.table.wires[static_cast<std::size_t>(i)], degrees,
                                      rows);
    }
  }
  out << "# structure " << state.structure_number << '\n'
      << "SEG\tTAG\tX\tY\tZ\tLEN\tALPHA\tBETA\tRAD\n";
  RowText row{nec2, {}};
  long long number = 0;
  for (const geometry::SegmentRow& r : rows) {
    row.start(++number);
    row.text += '\t' + std::to_string(r.tag);
    for (const double v : {r.x, r.y, r.z, r.length, r.alpha, r.beta, r.rad}) row.number(v);
    row.text += '\n';
    out << row.text;
  }
  out << "PATCH\tX\tY\tZ\tALPHA\tBETA\tAREA\n";
  number = 0;
  for (const geometry::Patch& patch : state.nec2_structure.patches) {
    const geometry::PatchRow p = geometry::patch_row(patch, degrees);
    row.start(++number);
    for (const double v : {p.x, p.y, p.z, p.alpha, p.beta, p.area}) row.number(v);
    row.text += '\n';
    out << row.text;
  }
}

ExitStatus list_segments(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err) {
  return list_each_structure(state, program, out, err,
                             [](std::ostream& o, std::ostream&, const ProgramState& s) {
                               write_segment_listing(o, s);
                               return std::optional<ExitStatus>();
                             });
}

}  // namespace shell

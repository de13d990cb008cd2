#include "shell/segments_listing.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "geometry/degrees.h"
#include "geometry/segment_rows.h"
#include "shell/wires_listing.h"

namespace shell {

namespace {

// The rows go out in pieces of about this size, each row made where it is written, so that a
// structure of a million segments needs no row kept.
constexpr std::size_t kPiece = 1 << 16;
// The longest row: two integers of up to 20 characters, seven numbers, nine separators.
constexpr std::size_t kLongestRow = std::size_t{2} * 20 + std::size_t{7} * 32 + 9;

// Rows with numbers in the bits of the reading: 64 under --nec2, else the 32 of the wire table.
class RowWriter {
 public:
  RowWriter(std::ostream& out, bool wide) : out_(out), wide_(wide), piece_(kPiece + kLongestRow) {}
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  ~RowWriter() { flush(); }

  void start(long long count) { at_ = std::to_chars(at_, at_ + 20, count).ptr; }
  void integer(long long value) {
    *at_++ = '\t';
    at_ = std::to_chars(at_, at_ + 20, value).ptr;
  }
  void number(double value) {
    *at_++ = '\t';
    at_ = wide_ ? std::to_chars(at_, at_ + 32, value).ptr
                : std::to_chars(at_, at_ + 32, static_cast<float>(value)).ptr;
  }
  void end() {
    *at_++ = '\n';
    if (static_cast<std::size_t>(at_ - piece_.data()) >= kPiece) flush();
  }
  void text(const std::string& line) {
    flush();
    out_ << line;
  }

 private:
  void flush() {
    out_.write(piece_.data(), at_ - piece_.data());
    at_ = piece_.data();
  }

  std::ostream& out_;
  bool wide_;
  std::vector<char> piece_;
  char* at_ = piece_.data();
};

void write_segment_row(RowWriter& row, long long number, const geometry::SegmentRow& r) {
  row.start(number);
  row.integer(r.tag);
  for (const double v : {r.x, r.y, r.z, r.length, r.alpha, r.beta, r.rad}) row.number(v);
  row.end();
}

}  // namespace

void write_segment_listing(std::ostream& out, const ProgramState& state) {
  const bool nec2 = state.read_settings.reading == deck::Reading::kNec2;
  const double degrees = nec2 ? geometry::kNec2RadianInDegrees : 1.0 / geometry::kDegToRad;
  RowWriter row(out, nec2);
  row.text("# structure " + std::to_string(state.structure_number) + '\n' +
           "SEG\tTAG\tX\tY\tZ\tLEN\tALPHA\tBETA\tRAD\n");
  long long number = 0;
  if (nec2) {
    for (const auto& s : state.nec2_structure.segments) {
      write_segment_row(row, ++number, geometry::segment_row(s, degrees));
    }
  } else {
    std::vector<geometry::SegmentRow> rows;
    for (int i = 1; i <= state.table.wire_count; ++i) {
      rows.clear();
      geometry::append_equal_segments(state.table.wires[static_cast<std::size_t>(i)], degrees,
                                      rows);
      for (const geometry::SegmentRow& r : rows) write_segment_row(row, ++number, r);
    }
  }
  row.text("PATCH\tX\tY\tZ\tALPHA\tBETA\tAREA\n");
  number = 0;
  for (const geometry::Patch& patch : state.nec2_structure.patches) {
    const geometry::PatchRow p = geometry::patch_row(patch, degrees);
    row.start(++number);
    for (const double v : {p.x, p.y, p.z, p.alpha, p.beta, p.area}) row.number(v);
    row.end();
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

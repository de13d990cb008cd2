/*
 * Writes one finding as a line of ten tab-separated cells, in the order of kListingHeader, with a
 * dash where a cell is empty.
 */
#include "check/listing.h"

#include <array>
#include <charconv>

namespace check {

namespace {

// The tab goes before the cell, so calls can simply follow one another.
void put_cell(std::string& row, int number) {
  row += '\t';
  if (number == 0) {
    row += '-';
  } else {
    row += std::to_string(number);
  }
}

}  // namespace

const char* severity_name(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

std::string value_text(double value) {
  constexpr int kSignificantDigits = 6;
  std::array<char, 40> text{};
  // General format turns to an exponent for large values: 1234567 becomes 1.23457e+06.
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::general, kSignificantDigits);
  return std::string(text.data(), result.ptr);
}

std::string listing_row(const Finding& f) {
  std::string row = severity_name(severity_of(f.kind));
  row += '\t';
  row += kind_name(f.kind);
  put_cell(row, f.wire);
  put_cell(row, f.seg);
  put_cell(row, f.line);
  put_cell(row, f.other_wire);
  put_cell(row, f.other_seg);
  put_cell(row, f.other_line);
  row += '\t';
  // Tested for presence, so a value of 0 is still written as 0.
  row += f.value ? value_text(*f.value) : "-";
  row += '\t';
  row += f.note.empty() ? "-" : f.note;
  return row;
}

}  // namespace check

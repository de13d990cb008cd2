#include "viewer/finding_walk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "check/listing.h"
#include "console/text_overlay.h"
#include "viewer/info_rows.h"

namespace viewer {

namespace {

// A finding's text is cut at column 79, so that it never wraps into the row below.
constexpr std::size_t kRowWidth = 79;
// In 640 x 480 the row is the screen's last, whose columns from 58 on the side panel may hold.
constexpr std::size_t kRowWidthBesidePanel = 57;

std::size_t row_width(const ModeValues& mode, const FindingWalk& walk) {
  return is_vga(mode) && walk.beside_home_line ? kRowWidthBesidePanel : kRowWidth;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A value for the row, where room is short: three significant figures, as 9.43E-11 or 0.0254.
std::string short_value(double value) {
  constexpr int kSignificantDigits = 3;
  std::array<char, 40> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::general, kSignificantDigits);
  return upper(std::string_view(text.data(), static_cast<std::size_t>(result.ptr - text.data())));
}

}  // namespace

void order_for_walk(std::vector<check::Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const check::Finding& a, const check::Finding& b) {
                     return check::severity_of(a.kind) == check::Severity::kError &&
                            check::severity_of(b.kind) != check::Severity::kError;
                   });
}

int finding_row(const ModeValues& mode) { return row_below_data_line(mode, kFindingLine); }

std::string finding_text(const check::Finding& f, std::size_t number, std::size_t count) {
  std::string text = std::to_string(number) + "/" + std::to_string(count) + " " +
                     upper(check::severity_name(check::severity_of(f.kind)));
  if (check::is_card_kind(f.kind)) {
    text += " LINE " + std::to_string(f.line);
  } else if (f.seg != 0) {
    text += " SEG " + std::to_string(f.seg);
  }
  text += ": " + upper(check::kind_name(f.kind));
  if (f.other_wire != 0) {
    text += " WITH WIRE " + std::to_string(f.other_wire) + " SEG " + std::to_string(f.other_seg);
  }
  if (f.value) text += " (" + short_value(*f.value) + ")";
  if (!f.note.empty()) text += " " + f.note;
  if (text.size() > kRowWidth) text.resize(kRowWidth);
  return text;
}

void write_finding_row(console::Screen& screen, FindingWalk& walk, const ModeValues& mode,
                       const std::string& text) {
  const std::size_t width = row_width(mode, walk);
  std::string row = text.substr(0, width);
  row.resize(width, ' ');
  console::locate(screen, finding_row(mode), 1);
  console::write_text(screen, row);
  walk.row_written = true;
}

void clear_finding_row(console::Screen& screen, FindingWalk& walk, const ModeValues& mode) {
  walk.other_wire = 0;
  if (!walk.row_written) return;
  write_finding_row(screen, walk, mode, "");
  walk.row_written = false;
}

void forget_findings(console::Screen& screen, FindingWalk& walk, const ModeValues& mode) {
  clear_finding_row(screen, walk, mode);
  walk = FindingWalk{};
}

}  // namespace viewer

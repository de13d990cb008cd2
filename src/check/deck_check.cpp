#include "check/deck_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "check/segments.h"

namespace check {

namespace {

constexpr double kThinRatio = 8.0;           // segments shorter than this many radii
constexpr double kWavelengthFraction = 0.1;  // segments longer than this part of a wavelength
constexpr double kLightMetresMicroseconds = 299.792458;
constexpr double kJoiningFraction = 1e-3;

// The deck's text in double quotes, with the quote, the backslash and every byte outside
// printable ASCII escaped, so that a note never holds a tab or a line end.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 32 || byte > 126) {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

template <typename T>
std::string number_text(T value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

std::string value_read(const deck::CardNote& note) {
  if (note.integer) return number_text(static_cast<long long>(note.value));
  return number_text(static_cast<float>(note.value));
}

Finding card_finding(const deck::CardNote& note) {
  Finding f;
  f.line = note.line;
  switch (note.kind) {
    case deck::CardNoteKind::kFieldText:
      f.kind = FindingKind::kFieldText;
      f.note =
          note.card + " " + note.field + " " + quoted(note.text) + " read as " + value_read(note);
      break;
    case deck::CardNoteKind::kFraction:
      f.kind = FindingKind::kFraction;
      f.note = note.card + " " + note.field + " " + quoted(note.text) + " rounded to " +
               value_read(note);
      break;
    case deck::CardNoteKind::kUnknownCard:
      f.kind = FindingKind::kUnknownCard;
      f.note = "card " + quoted(note.text) + " is not read";
      break;
    case deck::CardNoteKind::kAfterGs:
      f.kind = FindingKind::kAfterGs;
      f.note =
          note.text + " card after GS on line " + std::to_string(note.gs_line) + " is not read";
      break;
    case deck::CardNoteKind::kGsScale:
      f.kind = FindingKind::kGsScale;
      f.value = note.value;
      f.note = "scale " + quoted(note.text) + " not applied: wires shown in the deck's unit";
      break;
    case deck::CardNoteKind::kMarker:
      f.kind = FindingKind::kMarker;
      f.note = note.card + " card marks nothing: " + note.text;
      break;
    case deck::CardNoteKind::kSymbols:
      f.kind = FindingKind::kSymbols;
      f.note = note.text;
      break;
  }
  return f;
}

Finding wire_finding(FindingKind kind, const CheckedWire& wire, int seg = 0) {
  Finding f;
  f.kind = kind;
  f.wire = wire.number;
  f.seg = seg;
  return f;
}

void check_wire(const CheckedWire& wire, const geometry::Wire& stored, const deck::CardNotes& notes,
                const CheckSettings& settings, std::vector<Finding>& findings) {
  if (wire.zero_length) findings.push_back(wire_finding(FindingKind::kZeroLength, wire));
  if (stored.segs < 1) findings.push_back(wire_finding(FindingKind::kSegments, wire));
  const double s = wire.length;
  if (wire.rad <= 0.0) {
    findings.push_back(wire_finding(FindingKind::kRadius, wire));
  } else if (s > 0.0 && s < kThinRatio * wire.rad) {
    Finding f = wire_finding(FindingKind::kThin, wire);
    f.value = s / wire.rad;
    findings.push_back(f);
  }
  if (settings.frequency_mhz) {
    const double wavelength = kLightMetresMicroseconds / *settings.frequency_mhz;
    if (s > kWavelengthFraction * wavelength) {
      Finding f = wire_finding(FindingKind::kWavelength, wire);
      f.value = s / wavelength;
      findings.push_back(f);
    }
  }
  if (notes.ground) {
    const double below = -kJoiningFraction * s;
    if (wire.p1.z < below || wire.p2.z < below) {
      findings.push_back(
          wire_finding(FindingKind::kBelowGround, wire, wire.p1.z < below ? 1 : wire.segs));
    }
  }
}

auto wire_order(const Finding& f) {
  return std::tuple(f.wire, f.seg, kind_name(f.kind), f.other_wire, f.other_seg);
}

}  // namespace

std::vector<Finding> check_structure(const geometry::WireTable& table, const deck::CardNotes& notes,
                                     const CheckSettings& settings) {
  std::vector<Finding> findings;
  for (const deck::CardNote& note : notes.notes) findings.push_back(card_finding(note));
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& l, const Finding& r) { return l.line < r.line; });
  const std::size_t card_rows = findings.size();

  const std::vector<CheckedWire> wires = checked_wires(table);
  for (const CheckedWire& wire : wires) {
    check_wire(wire, table.wires[static_cast<std::size_t>(wire.number)], notes, settings, findings);
  }
  for (Finding& pair : search_pairs(wires, settings.search)) findings.push_back(std::move(pair));
  for (std::size_t k = card_rows; k < findings.size(); ++k) {
    Finding& f = findings[k];
    f.line = table.lines[static_cast<std::size_t>(f.wire)];
    if (f.other_wire != 0) f.other_line = table.lines[static_cast<std::size_t>(f.other_wire)];
  }
  std::sort(findings.begin() + static_cast<std::ptrdiff_t>(card_rows), findings.end(),
            [](const Finding& l, const Finding& r) { return wire_order(l) < wire_order(r); });
  return findings;
}

bool has_error(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return severity_of(f.kind) == Severity::kError; });
}

}  // namespace check

#include "check/deck_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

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

// Whether a smaller value is the worse fault of the kind: a thinner segment, axes closer.
bool smaller_is_worse(FindingKind kind) {
  return kind == FindingKind::kThin || kind == FindingKind::kCrossing;
}

// The rows of a structure's wires. Without `all`, a kind's findings on the wires of one card, or
// on the pairs of wires of the same two cards, make one row: the first of them, the worst value
// and the count of the others in its note, so that the rows held grow with the cards, not with
// the wires (stacked copies) nor with their pairs.
class Rows {
 public:
  explicit Rows(bool all) : all_(all) {}

  void add(const Finding& f, std::int64_t count = 1) {
    if (all_) {
      for (std::int64_t k = 0; k < count; ++k) listed_.push_back(f);
      return;
    }
    const Key key{f.kind, f.line, f.other_wire != 0 ? f.other_line : -1};
    const auto [at, made] = groups_.try_emplace(key, Group{f, f.value, 0});
    Group& g = at->second;
    g.count += count;
    if (made) return;
    if (wire_order(f) < wire_order(g.first)) g.first = f;
    if (f.value && (!g.worst || (smaller_is_worse(f.kind) ? *f.value < *g.worst
                                                          : *f.value > *g.worst))) {
      g.worst = f.value;
    }
  }

  std::vector<Finding> take() {
    std::vector<Finding> rows = std::move(listed_);
    for (auto& [key, g] : groups_) {
      Finding row = g.first;
      row.value = g.worst;
      if (g.count > 1) {
        std::string more = "and " + std::to_string(g.count - 1) + " more ";
        if (row.other_wire == 0) {
          more += "wires of the same card";
        } else {
          more += row.line == row.other_line ? "pairs of wires of the same card"
                                             : "pairs of wires of the same cards";
        }
        row.note = row.note.empty() ? more : row.note + "; " + more;
      }
      rows.push_back(std::move(row));
    }
    groups_.clear();
    std::sort(rows.begin(), rows.end(),
              [](const Finding& l, const Finding& r) { return wire_order(l) < wire_order(r); });
    return rows;
  }

 private:
  struct Key {
    FindingKind kind;
    int line;
    int other_line;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(k.kind) << 56U) ^
                                        (static_cast<std::uint64_t>(
                                             static_cast<std::uint32_t>(k.line))
                                         << 24U) ^
                                        static_cast<std::uint64_t>(
                                            static_cast<std::uint32_t>(k.other_line)) *
                                            0x9E3779B97F4A7C15ULL);
    }
  };
  struct Group {
    Finding first;
    std::optional<double> worst;
    std::int64_t count = 0;
  };
  bool all_;
  std::vector<Finding> listed_;
  std::unordered_map<Key, Group, KeyHash> groups_;
};

// The members of a class of wires of one geometry, split by the line of the card that made them.
struct LineRun {
  int line = 0;
  std::vector<int> numbers;  // ascending
};

std::vector<LineRun> runs_by_line(const std::vector<std::uint32_t>& members,
                                  std::span<const CheckedWire> wires,
                                  const geometry::WireTable& table) {
  std::vector<LineRun> runs;
  for (const std::uint32_t m : members) {
    const int number = wires[m].number;
    const int line = table.lines[static_cast<std::size_t>(number)];
    auto run = std::find_if(runs.begin(), runs.end(), [line](const LineRun& r) {
      return r.line == line;
    });
    if (run == runs.end()) run = runs.insert(runs.end(), LineRun{line, {}});
    run->numbers.push_back(number);
  }
  return runs;
}

// The pairs (a, b) with a from `low` before b from `high`, both ascending: how many, and the
// first of them (lowest a, then b).
struct PairCount {
  std::int64_t count = 0;
  int a = 0;
  int b = 0;
};

PairCount ordered_pairs(const std::vector<int>& low, const std::vector<int>& high) {
  PairCount out;
  if (low.empty() || high.empty()) return out;
  const auto after_first = std::upper_bound(high.begin(), high.end(), low.front());
  if (after_first == high.end()) return out;
  out.a = low.front();
  out.b = *after_first;
  std::size_t below = 0;  // members of low before the current member of high
  for (const int b : high) {
    while (below < low.size() && low[below] < b) ++below;
    out.count += static_cast<std::int64_t>(below);
  }
  return out;
}

void add_pairs(Rows& rows, const LineRun& low, const LineRun& high,
               const std::vector<PairHitAt>& hits, bool all) {
  if (hits.empty()) return;
  const auto add = [&](int a, int b, std::int64_t count) {
    for (const PairHitAt& hit : hits) {
      Finding f;
      f.kind = hit.kind;
      f.wire = a;
      f.seg = hit.seg;
      f.line = low.line;
      f.other_wire = b;
      f.other_seg = hit.other_seg;
      f.other_line = high.line;
      f.value = hit.value;
      rows.add(f, count);
    }
  };
  if (all) {
    for (const int a : low.numbers) {
      for (const int b : high.numbers) {
        if (a < b) add(a, b, 1);
      }
    }
    return;
  }
  const PairCount pairs = ordered_pairs(low.numbers, high.numbers);
  if (pairs.count > 0) add(pairs.a, pairs.b, pairs.count);
}

}  // namespace

std::vector<Finding> check_structure(const geometry::WireTable& table, const deck::CardNotes& notes,
                                     const CheckSettings& settings) {
  std::vector<Finding> findings;
  for (const deck::CardNote& note : notes.notes) findings.push_back(card_finding(note));
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& l, const Finding& r) { return l.line < r.line; });

  Rows rows(settings.all);
  const std::vector<CheckedWire> wires = checked_wires(table);
  std::vector<Finding> of_wire;
  for (const CheckedWire& wire : wires) {
    of_wire.clear();
    check_wire(wire, table.wires[static_cast<std::size_t>(wire.number)], notes, settings, of_wire);
    for (Finding& f : of_wire) {
      f.line = table.lines[static_cast<std::size_t>(f.wire)];
      rows.add(f);
    }
  }
  const WireClasses classes = classes_of(wires);
  std::vector<std::optional<std::vector<LineRun>>> runs(classes.members.size());
  const auto runs_of = [&](std::uint32_t c) -> const std::vector<LineRun>& {
    if (!runs[c]) runs[c] = runs_by_line(classes.members[c], wires, table);
    return *runs[c];
  };
  for_each_class_pair(wires, classes, settings.search,
                      [&](std::uint32_t c, std::uint32_t d, const std::vector<PairHitAt>& hits,
                          const std::function<std::vector<PairHitAt>()>& reversed) {
                        const std::vector<LineRun>& cs = runs_of(c);
                        const std::vector<LineRun>& ds = runs_of(d);
                        std::optional<std::vector<PairHitAt>> back;
                        for (const LineRun& low : cs) {
                          for (const LineRun& high : ds) {
                            add_pairs(rows, low, high, hits, settings.all);
                            if (c == d || high.numbers.front() > low.numbers.back()) continue;
                            if (!back) back = reversed();
                            add_pairs(rows, high, low, *back, settings.all);
                          }
                        }
                      });
  for (Finding& row : rows.take()) findings.push_back(std::move(row));
  return findings;
}

bool has_error(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return severity_of(f.kind) == Severity::kError; });
}

}  // namespace check

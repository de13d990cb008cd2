#include "check/deck_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "check/pair_rules.h"
#include "check/segments.h"

namespace check {

namespace {

constexpr double kThinRatio = 8.0;                // segments shorter than this many radii
constexpr double kThinRatioExtendedKernel = 2.0;  // the same under the extended kernel (EK)
constexpr double kShortWireRadii = 2.0;           // wires shorter than this many radii
constexpr double kRadiusWavelengthLimit = 0.1;    // 2 pi RAD / wavelength
constexpr double kWavelengthFraction = 0.1;       // segments longer than this part of a wavelength
constexpr double kLightMetresMicroseconds = 299.792458;

// The deck's text in double quotes, with the quote, the backslash and every byte outside
// printable ASCII escaped, so that a note never holds a tab or a line end.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 is negative; as unsigned it compares as 233 and
    // splits into two valid hex digits.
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

// Shortest text that reads back as the same value, whatever the locale. No terminator is written,
// so the end pointer sets the length.
template <typename T>
std::string number_text(T value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

std::string value_read(const deck::CardNote& note) {
  if (note.integer) return number_text(static_cast<long long>(note.value));
  // Narrowing keeps the text short: 0.1 held as a float and widened would print as
  // 0.10000000149011612.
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

// A seg of 0 makes the finding about the whole wire.
Finding wire_finding(FindingKind kind, const CheckedWire& wire, int seg = 0) {
  Finding f;
  f.kind = kind;
  f.wire = wire.number;
  f.seg = seg;
  return f;
}

void check_wire(const CheckedWire& wire, const geometry::Wire& stored, const deck::CardNotes& notes,
                double frequency_mhz, std::vector<Finding>& findings) {
  if (wire.zero_length) findings.push_back(wire_finding(FindingKind::kZeroLength, wire));
  if (stored.segs < 1) findings.push_back(wire_finding(FindingKind::kSegments, wire));
  const double s = wire.length;
  if (wire.rad <= 0.0) {
    findings.push_back(wire_finding(FindingKind::kRadius, wire));
  } else {
    const double thin = notes.extended_kernel ? kThinRatioExtendedKernel : kThinRatio;
    if (s > 0.0 && s < thin * wire.rad) {
      Finding f = wire_finding(FindingKind::kThin, wire);
      f.value = s / wire.rad;
      if (notes.extended_kernel) f.note = "extended thin-wire kernel (EK): thin below 2 radii";
      findings.push_back(f);
    }
    const double length = s * wire.segs;
    if (length > 0.0 && length < kShortWireRadii * wire.rad) {
      Finding f = wire_finding(FindingKind::kShortWire, wire);
      f.value = length / wire.rad;
      findings.push_back(f);
    }
  }
  if (frequency_mhz > 0.0) {
    // The wavelength in the deck's unit: GS's scale, where the reading leaves it unapplied,
    // turns the deck's lengths into metres.
    const double wavelength = kLightMetresMicroseconds / frequency_mhz / notes.scale;
    if (s > kWavelengthFraction * wavelength) {
      Finding f = wire_finding(FindingKind::kWavelength, wire);
      f.value = s / wavelength;
      findings.push_back(f);
    }
    const double around = 2.0 * std::numbers::pi * wire.rad / wavelength;
    if (around > kRadiusWavelengthLimit) {
      Finding f = wire_finding(FindingKind::kRadiusWavelength, wire);
      f.value = around;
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

// A wire end on a patch's face, away from its centre, where the engines would join it.
void check_patch_ends(std::span<const CheckedWire> wires, std::span<const geometry::Patch> patches,
                      std::vector<Finding>& findings) {
  if (patches.empty()) return;
  // The patches in cells as wide as the widest patch: an end meets those of its cell and the
  // cells around it.
  double widest = 0.0;
  for (const geometry::Patch& patch : patches) widest = std::max(widest, std::sqrt(patch.area));
  if (!(widest > 0.0) || !std::isfinite(widest)) return;
  // Cell numbers held within 2^60, so that a far point (or one not a number) still has one.
  const auto cell_number = [widest](double v) {
    constexpr double kHold = 1152921504606846976.0;
    const double q = std::floor(v / widest);
    return static_cast<long long>(q >= -kHold && q <= kHold ? q : (q > 0.0 ? kHold : -kHold));
  };
  const auto cell_of = [&cell_number](double x, double y, double z) {
    return std::array<long long, 3>{cell_number(x), cell_number(y), cell_number(z)};
  };
  struct CellHash {
    std::size_t operator()(const std::array<long long, 3>& c) const {
      const auto bits = [](long long v) { return static_cast<std::uint64_t>(v); };
      return std::hash<std::uint64_t>{}(bits(c[0]) * 73856093U ^ bits(c[1]) * 19349663U ^
                                        bits(c[2]) * 83492791U);
    }
  };
  std::unordered_map<std::array<long long, 3>, std::vector<std::uint32_t>, CellHash> cells;
  for (std::uint32_t k = 0; k < patches.size(); ++k) {
    cells[cell_of(patches[k].x, patches[k].y, patches[k].z)].push_back(k);
  }
  for (const CheckedWire& wire : wires) {
    if (!pairs_with_others(wire)) continue;
    for (const int end : {0, wire.segs}) {
      const Vec3 p = segment_end(wire, end);
      const auto home = cell_of(p.x, p.y, p.z);
      double nearest = std::numeric_limits<double>::infinity();
      std::uint32_t on = 0;
      for (long long dx = -1; dx <= 1; ++dx) {
        for (long long dy = -1; dy <= 1; ++dy) {
          for (long long dz = -1; dz <= 1; ++dz) {
            const auto found = cells.find({home[0] + dx, home[1] + dy, home[2] + dz});
            if (found == cells.end()) continue;
            for (const std::uint32_t k : found->second) {
              const geometry::Patch& patch = patches[k];
              const Vec3 d{p.x - patch.x, p.y - patch.y, p.z - patch.z};
              const Vec3 t1{patch.t1[0], patch.t1[1], patch.t1[2]};
              const Vec3 t2{patch.t2[0], patch.t2[1], patch.t2[2]};
              const std::array<double, 3> n = geometry::normal_of(patch);
              const double half = std::sqrt(patch.area) / 2.0;
              const double joining = kJoiningFraction * std::min(wire.length, 2.0 * half);
              const double across = std::fabs(dot(d, {n[0], n[1], n[2]}));
              const double u = dot(d, t1);
              const double v = dot(d, t2);
              const double from_centre = std::sqrt(u * u + v * v);
              // At the corner the quarters of a patch share, the end is where the engine joined
              // it to the patch it quartered.
              const bool corner = half - std::fabs(u) <= joining && half - std::fabs(v) <= joining;
              if (across <= joining && std::fabs(u) <= half && std::fabs(v) <= half &&
                  from_centre > joining && !corner && from_centre < nearest) {
                nearest = from_centre;
                on = k + 1;
              }
            }
          }
        }
      }
      if (on != 0) {
        Finding f = wire_finding(FindingKind::kPatchEnd, wire, end == 0 ? 1 : wire.segs);
        f.value = nearest;
        f.note =
            "on patch " + std::to_string(on) + " away from its centre, where it would be joined";
        findings.push_back(f);
      }
    }
  }
}

// Kinds compare by their listed names, so they sort alphabetically and not in enum order.
auto wire_order(const Finding& f) {
  return std::tuple(f.wire, f.seg, kind_name(f.kind), f.other_wire, f.other_seg);
}

// Whether a smaller value is the worse fault of the kind: a thinner segment, axes closer.
bool smaller_is_worse(FindingKind kind) {
  return kind == FindingKind::kThin || kind == FindingKind::kCrossing ||
         kind == FindingKind::kShortWire || kind == FindingKind::kJunctionAngle ||
         kind == FindingKind::kEndOnWire;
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
    if (f.value &&
        (!g.worst || (smaller_is_worse(f.kind) ? *f.value < *g.worst : *f.value > *g.worst))) {
      g.worst = f.value;
    }
  }

  // A pair's hit, made into a finding (its note written) only where it is listed.
  void add_hit(const PairHitAt& hit, int a, int line, int b, int other_line, std::int64_t count) {
    const auto finding = [&] {
      Finding f;
      f.kind = hit.kind;
      f.wire = a;
      f.seg = hit.seg;
      f.line = line;
      f.other_wire = b;
      f.other_seg = hit.other_seg;
      f.other_line = other_line;
      f.value = hit.value;
      f.note = hit_note({hit.kind, hit.value, hit.limit});
      return f;
    };
    if (all_) {
      add(finding(), count);
      return;
    }
    const auto [at, made] = groups_.try_emplace(Key{hit.kind, line, other_line});
    Group& g = at->second;
    g.count += count;
    if (made) {
      g.first = finding();
      g.worst = hit.value;
      return;
    }
    if (std::tuple(a, hit.seg, kind_name(hit.kind), b, hit.other_seg) < wire_order(g.first)) {
      g.first = finding();
    }
    if (!g.worst || (smaller_is_worse(hit.kind) ? hit.value < *g.worst : hit.value > *g.worst)) {
      g.worst = hit.value;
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
      return std::hash<std::uint64_t>{}(
          (static_cast<std::uint64_t>(k.kind) << 56U) ^
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.line)) << 24U) ^
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.other_line)) *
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

std::vector<LineRun> runs_by_line(std::span<const std::uint32_t> members,
                                  std::span<const CheckedWire> wires,
                                  const geometry::WireTable& table) {
  std::vector<LineRun> runs;
  for (const std::uint32_t m : members) {
    const int number = wires[m].number;
    const int line = table.lines[static_cast<std::size_t>(number)];
    auto run =
        std::find_if(runs.begin(), runs.end(), [line](const LineRun& r) { return r.line == line; });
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

// The hits of wire a (from the card on `line`) against wire b, for `count` such pairs.
void add_hits(Rows& rows, int a, int line, int b, int other_line,
              const std::vector<PairHitAt>& hits, std::int64_t count) {
  for (const PairHitAt& hit : hits) rows.add_hit(hit, a, line, b, other_line, count);
}

void add_pairs(Rows& rows, const LineRun& low, const LineRun& high,
               const std::vector<PairHitAt>& hits, bool all) {
  if (hits.empty()) return;
  const auto add = [&](int a, int b, std::int64_t count) {
    add_hits(rows, a, low.line, b, high.line, hits, count);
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
                                     const CheckSettings& settings,
                                     std::span<const geometry::Patch> patches) {
  std::vector<Finding> findings;
  for (const deck::CardNote& note : notes.notes) findings.push_back(card_finding(note));
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& l, const Finding& r) { return l.line < r.line; });

  Rows rows(settings.all);
  const std::vector<CheckedWire> wires = checked_wires(table);
  // 0 for none.
  const double frequency_mhz = settings.frequency_mhz.value_or(
      settings.frequency_from_deck ? notes.frequency_mhz.value_or(0.0) : 0.0);
  std::vector<Finding> of_wire;
  for (const CheckedWire& wire : wires) {
    of_wire.clear();
    check_wire(wire, table.wires[static_cast<std::size_t>(wire.number)], notes, frequency_mhz,
               of_wire);
    for (Finding& f : of_wire) {
      f.line = table.lines[static_cast<std::size_t>(f.wire)];
      rows.add(f);
    }
  }
  of_wire.clear();
  check_patch_ends(wires, patches, of_wire);
  for (Finding& f : of_wire) {
    f.line = table.lines[static_cast<std::size_t>(f.wire)];
    rows.add(f);
  }
  const WireClasses classes = classes_of(wires);
  // Classes of more than one wire, split by line when first needed.
  std::unordered_map<std::uint32_t, std::vector<LineRun>> runs;
  const auto runs_of = [&](std::uint32_t c) -> const std::vector<LineRun>& {
    const auto [at, made] = runs.try_emplace(c);
    if (made) at->second = runs_by_line(classes.members(c), wires, table);
    return at->second;
  };
  const auto end = for_each_class_pair(wires, classes, settings.search, [&](const ClassPair& pair) {
    const std::uint32_t c = pair.c;
    const std::uint32_t d = pair.d;
    const std::vector<PairHitAt>& hits = *pair.hits;
    if (hits.empty() && c == d) return;
    // Two wires alone: their one pair, as the hits give it.
    if (c != d && classes.members(c).size() == 1 && classes.members(d).size() == 1) {
      const int a = wires[classes.members(c)[0]].number;
      const int b = wires[classes.members(d)[0]].number;
      add_hits(rows, a, table.lines[static_cast<std::size_t>(a)], b,
               table.lines[static_cast<std::size_t>(b)], hits, 1);
      return;
    }
    const std::vector<LineRun>& cs = runs_of(c);
    const std::vector<LineRun>& ds = runs_of(d);
    std::optional<std::vector<PairHitAt>> back;
    for (const LineRun& low : cs) {
      for (const LineRun& high : ds) {
        if (pair.tick()) return;
        add_pairs(rows, low, high, hits, settings.all);
        if (c == d || high.numbers.front() > low.numbers.back()) continue;
        if (!back) back = pair.reversed();
        add_pairs(rows, high, low, *back, settings.all);
      }
    }
  });
  // Stopped, or past its bound, what was found is incomplete: nothing is listed.
  if (!end.whole || (settings.search.stop != nullptr && settings.search.stop->load())) return {};
  for (Finding& row : rows.take()) findings.push_back(std::move(row));
  return findings;
}

bool has_error(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return severity_of(f.kind) == Severity::kError; });
}

}  // namespace check

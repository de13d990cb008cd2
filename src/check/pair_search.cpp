#include "check/pair_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace check {

// The tests a search has done, and whether it is to end: stopped from outside, or asked for a
// test past its bound. Once it is to end, no test more is done: each step that would do one
// asks first, and the loops end at their next look.
class SearchWork {
 public:
  explicit SearchWork(const SearchSettings& settings)
      : stop_(settings.stop), most_(settings.most_tests) {}

  // One more test, counted; true (and not counted) when the search is to end instead.
  bool tick() {
    if (stopped()) return true;
    if (most_ != 0 && done_ == most_) {
      past_bound_ = true;
      return true;
    }
    ++done_;
    return false;
  }
  bool stopped() const {
    return past_bound_ || (stop_ != nullptr && stop_->load(std::memory_order_relaxed));
  }
  SearchEnd end() const { return {!stopped(), done_}; }

 private:
  const std::atomic<bool>* stop_;
  std::uint64_t most_;
  std::uint64_t done_ = 0;
  bool past_bound_ = false;
};

namespace {

// Boxes are grown a little beyond the reach, so that no rounding of a distance can let a pair
// that shows a rule fall outside them.
constexpr double kReachSlack = 1e-6;
constexpr double kRoundingSlack = 1e-12;
// Cell numbers are held within +-2^30, well inside 32 bits. Holding keeps their order, so no
// pair is lost: only pieces far beyond a structure 2^30 cells wide share the cells at its edge.
constexpr double kCellHold = 1073741824.0;

struct Box {
  Vec3 lo;
  Vec3 hi;
};

void take_in(Box& box, const Vec3& p) {
  box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
  box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
}

void grow(double& lo, double& hi, double margin) {
  lo -= margin + std::fabs(lo) * kRoundingSlack;
  hi += margin + std::fabs(hi) * kRoundingSlack;
}

Box box_of(const Vec3& a, const Vec3& b, double margin) {
  Box box{a, a};
  take_in(box, b);
  grow(box.lo.x, box.hi.x, margin);
  grow(box.lo.y, box.hi.y, margin);
  grow(box.lo.z, box.hi.z, margin);
  return box;
}

bool overlap(const Box& a, const Box& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
         a.lo.z <= b.hi.z && b.lo.z <= a.hi.z;
}

double margin_of(const CheckedWire& wire) { return reach_of(wire) * (1.0 + kReachSlack); }

struct CellKey {
  std::int32_t level = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;

  bool operator==(const CellKey&) const = default;
};

struct Piece {
  Box box;
  double per_unit = 1.0;   // cells of its level per unit of length
  std::uint32_t wire = 0;  // index into the wires
  int first_seg = 1;
  int last_seg = 1;
  int level = 0;
  CellKey low_cell;       // the cell of its level that holds the box's lowest corner
  bool one_cell = false;  // the box lies in that cell alone
};

// The level whose cells, 2^level wide, are at least as wide as the box: the box then lies in at
// most two cells along each axis.
int level_of(const Box& box) {
  const double extent = std::max({box.hi.x - box.lo.x, box.hi.y - box.lo.y, box.hi.z - box.lo.z});
  int exponent = 0;
  std::frexp(extent, &exponent);
  return exponent;
}

// The width of a cell of the level, inverted: a power of two, so that scaling by it is exact.
double cells_per_unit(int level) { return std::ldexp(1.0, -level); }

// Decks put their wires on round numbers, which are the cells' edges at every level: the cells
// are shifted by an odd part of their width, so that a box seldom lies across an edge.
constexpr double kCellShift = 0.3819660112501051;

std::int32_t cell_number(double coordinate, double per_unit) {
  // Rounded down by truncation (std::floor is a call where the processor has no rounding
  // instruction), after the hold that keeps the value an integer's.
  const double q = std::clamp(coordinate * per_unit + kCellShift, -kCellHold, kCellHold);
  const auto whole = static_cast<std::int32_t>(q);
  return static_cast<double>(whole) > q ? whole - 1 : whole;
}

CellKey cell_of(const Vec3& point, int level, double per_unit) {
  return {level, cell_number(point.x, per_unit), cell_number(point.y, per_unit),
          cell_number(point.z, per_unit)};
}

// Calls `visit` with every cell of the level that the box lies in.
template <typename Visit>
void for_each_cell(const Box& box, int level, double per_unit, Visit&& visit) {
  const CellKey lo = cell_of(box.lo, level, per_unit);
  const CellKey hi = cell_of(box.hi, level, per_unit);
  for (std::int32_t x = lo.x; x <= hi.x; ++x) {
    for (std::int32_t y = lo.y; y <= hi.y; ++y) {
      for (std::int32_t z = lo.z; z <= hi.z; ++z) visit(CellKey{level, x, y, z});
    }
  }
}

// Two pieces whose boxes meet are paired in one cell only: the cell, at the level of the coarser
// piece q, of the lowest corner of the boxes' common part, which both boxes reach into. Cell
// numbers keep the order of the coordinates, so its numbers are the larger of the two boxes'
// lowest cells.
bool is_meeting_cell(const Piece& p, const Piece& q, const CellKey& cell) {
  const CellKey p_low = p.level == q.level ? p.low_cell : cell_of(p.box.lo, q.level, q.per_unit);
  return std::max(p_low.x, q.low_cell.x) == cell.x && std::max(p_low.y, q.low_cell.y) == cell.y &&
         std::max(p_low.z, q.low_cell.z) == cell.z;
}

std::uint64_t hash_of(const CellKey& key) {
  // Each number weighted by its own odd constant, then the splitmix64 finaliser, so that cells
  // next to each other land far apart in the table.
  constexpr std::array<std::uint64_t, 6> kOdd{0x9E3779B97F4A7C15U, 0xC2B2AE3D27D4EB4FU,
                                              0x165667B19E3779F9U, 0x27D4EB2F165667C5U,
                                              0xBF58476D1CE4E5B9U, 0x94D049BB133111EBU};
  std::uint64_t h = static_cast<std::uint64_t>(key.level) * kOdd[0] +
                    static_cast<std::uint64_t>(key.x) * kOdd[1] +
                    static_cast<std::uint64_t>(key.y) * kOdd[2] +
                    static_cast<std::uint64_t>(key.z) * kOdd[3];
  h = (h ^ (h >> 30U)) * kOdd[4];
  h = (h ^ (h >> 27U)) * kOdd[5];
  return h ^ (h >> 31U);
}

// Each piece entered in every cell of its own level that its box lies in; the cells found by
// key through an open-addressed table. The pieces are grouped by cell in two passes over the
// entries, without sorting them.
class Grid {
 public:
  explicit Grid(const std::vector<Piece>& pieces) {
    grow_table(4 * pieces.size());
    // Each entry's cell, found or made; then the cells' places in the order of entries.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // cell, piece
    entries.reserve(2 * pieces.size());
    cells_.reserve(2 * pieces.size());
    for (std::uint32_t k = 0; k < pieces.size(); ++k) {
      for_each_cell(pieces[k].box, pieces[k].level, pieces[k].per_unit, [&](const CellKey& key) {
        const std::uint32_t c = find_or_add(key);
        ++cells_[c].end;
        entries.emplace_back(c, k);
      });
    }
    std::uint32_t begin = 0;
    for (Cell& cell : cells_) {
      cell.begin = begin;
      begin += cell.end;
      cell.end = cell.begin;
    }
    order_.assign(entries.size(), 0);
    for (const auto& [c, k] : entries) order_[cells_[c].end++] = k;
    for (const Cell& cell : cells_) {
      if (std::find_if(levels_.begin(), levels_.end(), [&cell](const Level& l) {
            return l.level == cell.key.level;
          }) == levels_.end()) {
        levels_.push_back({cell.key.level, cells_per_unit(cell.key.level)});
      }
    }
  }

  struct Cell {
    CellKey key;
    std::uint32_t begin;
    std::uint32_t end;
  };

  const std::vector<Cell>& cells() const { return cells_; }

  // The pieces entered in the cell, as indices into the pieces.
  std::span<const std::uint32_t> pieces_in(const Cell& c) const {
    return std::span(order_).subspan(c.begin, c.end - c.begin);
  }

  std::span<const std::uint32_t> pieces_in(const CellKey& key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash_of(key) & mask; slots_[at] != 0; at = (at + 1) & mask) {
      const Cell& c = cells_[slots_[at] - 1];
      if (c.key == key) return pieces_in(c);
    }
    return {};
  }

  // The levels that hold a piece, with the widths of their cells inverted.
  struct Level {
    int level;
    double per_unit;
  };
  const std::vector<Level>& levels() const { return levels_; }

 private:
  std::vector<std::uint32_t> order_;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> slots_;  // cell index + 1; 0 is a free slot
  std::vector<Level> levels_;

  // An empty table of at least `wanted` slots holding the cells made so far.
  void grow_table(std::size_t wanted) {
    std::size_t size = 16;
    while (size < wanted) size *= 2;
    slots_.assign(size, 0);
    for (std::uint32_t c = 0; c < cells_.size(); ++c) {
      std::size_t at = hash_of(cells_[c].key) & (size - 1);
      while (slots_[at] != 0) at = (at + 1) & (size - 1);
      slots_[at] = c + 1;
    }
  }

  std::uint32_t find_or_add(const CellKey& key) {
    if (2 * (cells_.size() + 1) > slots_.size()) grow_table(2 * slots_.size());
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash_of(key) & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      if (cells_[slots_[at] - 1].key == key) return slots_[at] - 1;
    }
    cells_.push_back({key, 0, 0});
    slots_[at] = static_cast<std::uint32_t>(cells_.size());
    return slots_[at] - 1;
  }
};

// A wire that is not along an axis has a box far larger than itself: it is cut into pieces a
// few reaches wide across, so that its boxes meet only the wires near it. A wire along an axis
// (a mesh, a grid of radials) stays whole.
constexpr double kPieceWidthReaches = 8.0;
constexpr int kMostPiecesPerWire = 32;

int pieces_per_wire(const CheckedWire& wire, const SearchSettings& settings) {
  if (settings.segments_per_piece > 0) {
    return (wire.segs + settings.segments_per_piece - 1) / settings.segments_per_piece;
  }
  std::array<double, 3> extent{std::fabs(wire.p2.x - wire.p1.x), std::fabs(wire.p2.y - wire.p1.y),
                               std::fabs(wire.p2.z - wire.p1.z)};
  std::sort(extent.begin(), extent.end());
  const double across = extent[1] / (kPieceWidthReaches * std::max(reach_of(wire), 1e-300));
  const int most = std::min(wire.segs, kMostPiecesPerWire);
  if (!(across < most)) return most;
  return std::max(1, static_cast<int>(std::ceil(across)));
}

struct Pieces {
  std::vector<Piece> pieces;
  std::vector<std::uint32_t> first_of_wire;  // index of each wire's first piece
  std::vector<std::uint32_t> count_of_wire;
};

Pieces pieces_of(std::span<const CheckedWire> wires, const SearchSettings& settings) {
  Pieces out;
  out.first_of_wire.assign(wires.size(), 0);
  out.count_of_wire.assign(wires.size(), 0);
  // Counted first, so that the pieces are made in place, not moved as they grow.
  std::size_t total = 0;
  for (std::uint32_t w = 0; w < wires.size(); ++w) {
    if (!pairs_with_others(wires[w])) continue;
    out.count_of_wire[w] = static_cast<std::uint32_t>(pieces_per_wire(wires[w], settings));
    total += out.count_of_wire[w];
  }
  out.pieces.reserve(total);
  // Most pieces of a structure are of one level or a few: its width is worked out once a run.
  int last_level = 0;
  double last_per_unit = cells_per_unit(0);
  for (std::uint32_t w = 0; w < wires.size(); ++w) {
    const CheckedWire& wire = wires[w];
    out.first_of_wire[w] = static_cast<std::uint32_t>(out.pieces.size());
    if (!pairs_with_others(wire)) continue;
    const auto count = static_cast<int>(out.count_of_wire[w]);
    const double margin = margin_of(wire);
    for (int k = 0; k < count; ++k) {
      Piece piece;
      piece.wire = w;
      piece.first_seg = static_cast<int>(static_cast<std::int64_t>(k) * wire.segs / count) + 1;
      piece.last_seg = static_cast<int>(static_cast<std::int64_t>(k + 1) * wire.segs / count);
      piece.box =
          box_of(segment_end(wire, piece.first_seg - 1), segment_end(wire, piece.last_seg), margin);
      piece.level = level_of(piece.box);
      if (piece.level != last_level) {
        last_level = piece.level;
        last_per_unit = cells_per_unit(last_level);
      }
      piece.per_unit = last_per_unit;
      piece.low_cell = cell_of(piece.box.lo, piece.level, piece.per_unit);
      piece.one_cell = piece.low_cell == cell_of(piece.box.hi, piece.level, piece.per_unit);
      out.pieces.push_back(piece);
    }
  }
  return out;
}

// Whether the two pieces are the first pair of pieces of their wires whose boxes meet (in the
// order of the first wire's pieces, then the other's): the wires are paired there only.
bool is_first_meeting(const Pieces& all, std::uint32_t p, std::uint32_t q) {
  const std::uint32_t wire_p = all.pieces[p].wire;
  const std::uint32_t wire_q = all.pieces[q].wire;
  const std::uint32_t first_q = all.first_of_wire[wire_q];
  const std::uint32_t end_q = first_q + all.count_of_wire[wire_q];
  for (std::uint32_t a = all.first_of_wire[wire_p]; a <= p; ++a) {
    for (std::uint32_t b = first_q; b < (a == p ? q : end_q); ++b) {
      if (overlap(all.pieces[a].box, all.pieces[b].box)) return false;
    }
  }
  return true;
}

}  // namespace

namespace {

// Where the line p + t u comes within `reach` of the piece x0-x1 (a capsule: the balls about its
// ends and the cylinder about it between them): the least and greatest t, or none. Rounding is
// not allowed for here; segments_near makes sure of what it takes from this.
std::optional<std::pair<double, double>> capsule_meets(const Vec3& p, const Vec3& u, const Vec3& x0,
                                                       const Vec3& x1, double reach) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  // |q0 + t q1| <= reach, for t within [from, to].
  const auto take = [&](const Vec3& q0, const Vec3& q1, double from, double to) {
    const double a = dot(q1, q1);
    const double b = dot(q0, q1);
    const double c = dot(q0, q0) - reach * reach;
    double low = from;
    double high = to;
    if (a > 0.0) {
      const double discriminant = b * b - a * c;
      if (!(discriminant >= 0.0)) return;
      const double root = std::sqrt(discriminant);
      low = std::max(low, (-b - root) / a);
      high = std::min(high, (-b + root) / a);
    } else if (!(c <= 0.0)) {
      return;
    }
    if (!(low <= high)) return;
    lo = std::min(lo, low);
    hi = std::max(hi, high);
  };
  const double infinity = std::numeric_limits<double>::infinity();
  take(p - x0, u, -infinity, infinity);
  const Vec3 v = x1 - x0;
  const double e = dot(v, v);
  if (e > 0.0) {
    take(p - x1, u, -infinity, infinity);
    // Across the axis, where the line's point lies between the ends along it.
    const Vec3 r = p - x0;
    const double along_r = dot(r, v) / e;
    const double along_u = dot(u, v) / e;
    double from = -infinity;
    double to = infinity;
    if (along_u != 0.0) {
      from = -along_r / along_u;
      to = (1.0 - along_r) / along_u;
      if (from > to) std::swap(from, to);
    } else if (!(along_r >= 0.0 && along_r <= 1.0)) {
      from = infinity;
    }
    if (from <= to) take(r - v * along_r, u - v * along_u, from, to);
  }
  if (!(lo <= hi)) return std::nullopt;
  return std::pair(lo, hi);
}

}  // namespace

SegmentRange segments_near(const CheckedWire& wire, const Vec3& x0, const Vec3& x1,
                           double distance) {
  const Vec3 u = wire.p2 - wire.p1;
  const Vec3 v = x1 - x0;
  const double scale = std::max({std::fabs(wire.p1.x), std::fabs(wire.p1.y), std::fabs(wire.p1.z),
                                 std::fabs(wire.p2.x), std::fabs(wire.p2.y), std::fabs(wire.p2.z),
                                 std::fabs(x0.x), std::fabs(x0.y), std::fabs(x0.z), std::fabs(x1.x),
                                 std::fabs(x1.y), std::fabs(x1.z)});
  // Grown so that no rounding of a distance measured by the rules can fall outside.
  const double reach = distance * (1.0 + kReachSlack) + scale * 1e-9;
  const double reach_squared = reach * reach;
  const auto away = [&](double t) {
    return point_segment_squared_distance(wire.p1 + u * t, x0, x1);
  };
  // The parameter along the wire that comes closest to the piece x0-x1.
  const Vec3 r = wire.p1 - x0;
  const double a = dot(u, u);
  const double e = dot(v, v);
  const double b = dot(u, v);
  const double c = dot(u, r);
  const double f = dot(v, r);
  double t = 0.0;
  if (a > 0.0) {
    if (e <= 0.0) {
      t = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double denominator = a * e - b * b;
      t = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
      const double s = (b * t + f) / e;
      if (s < 0.0) {
        t = std::clamp(-c / a, 0.0, 1.0);
      } else if (s > 1.0) {
        t = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  double best = away(t);
  const double at_start = away(0.0);
  const double at_end = away(1.0);
  for (const auto& [end, d] : {std::pair(0.0, at_start), std::pair(1.0, at_end)}) {
    if (d < best) {
      best = d;
      t = end;
    }
  }
  if (!(best <= reach_squared)) return {1, 0};
  // A wire of a few segments is taken whole: its segments are tried one by one.
  constexpr int kFewSegments = 4;
  if (wire.segs <= kFewSegments) return {1, wire.segs};
  // The distance along the wire is convex: the part within reach is one interval about t. Each
  // bound is found to a quarter of a segment, and then widened by a segment: where the line meets
  // the capsule about the piece, when the distances an eighth of a segment either side of that
  // place show the bound between them (rounding may have moved it), else by halving.
  const double eighth = 0.125 / wire.segs;
  const std::optional<std::pair<double, double>> meets = capsule_meets(wire.p1, u, x0, x1, reach);
  // The bound between the end and t: a point outside reach, within a quarter of a segment of it.
  const auto bound = [&](double end, double at_end_squared, double guess) {
    if (at_end_squared <= reach_squared) return end;
    if (std::isfinite(guess)) {
      const bool low_end = end < t;
      const double outside = low_end ? guess - eighth : guess + eighth;
      // t itself is within reach.
      const double inside = low_end ? std::min(guess + eighth, t) : std::max(guess - eighth, t);
      const bool past_end = low_end ? outside <= end : outside >= end;
      if ((low_end ? outside < inside : outside > inside) &&
          (inside == t || away(inside) <= reach_squared) &&
          (past_end || away(outside) > reach_squared)) {
        return past_end ? end : outside;
      }
    }
    const int halvings = static_cast<int>(std::bit_width(static_cast<unsigned>(wire.segs))) + 2;
    double outside = end;
    double inside = t;
    for (int k = 0; k < halvings; ++k) {
      const double mid = 0.5 * (outside + inside);
      (away(mid) <= reach_squared ? inside : outside) = mid;
    }
    return outside;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double low = bound(0.0, at_start, meets ? meets->first : nan);
  const double high = bound(1.0, at_end, meets ? meets->second : nan);
  const double n = wire.segs;
  const auto first = static_cast<int>(std::clamp(std::floor(low * n), 1.0, n));
  const auto last = static_cast<int>(std::clamp(std::floor(high * n) + 2.0, 1.0, n));
  return {first, last};
}

namespace {

// Joins, in the junctions, end `end` of wire w to each segment end of the other wire within the
// joining distance of it, as the pair rules measure them; the other's wire ends too unless
// `other_ends_done`.
void join_end(const CheckedWire& w, std::uint32_t iw, int end, const CheckedWire& other,
              std::uint32_t io, bool other_ends_done, Junctions& junctions) {
  constexpr int kFewSegments = 4;
  const double joining = kJoiningFraction * std::min(w.length, other.length);
  const Vec3 point = segment_end(w, end);
  // A segment end lies on the other's axis: an end farther from that is joined to none.
  const double scale =
      std::max({std::fabs(other.p1.x), std::fabs(other.p1.y), std::fabs(other.p1.z),
                std::fabs(other.p2.x), std::fabs(other.p2.y), std::fabs(other.p2.z),
                std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
  const double reach = joining * (1.0 + kReachSlack) + scale * 1e-9;
  if (point_segment_squared_distance(point, other.p1, other.p2) > reach * reach) return;
  SegmentRange near = other.segs <= kFewSegments ? SegmentRange{1, other.segs} : SegmentRange{};
  // The joining distance is at most a thousandth of the other's segments: only the segment end
  // nearest the point's foot on the other wire can lie within it (one more on either side is
  // tried, for rounding).
  const Vec3 along = other.p2 - other.p1;
  const double foot = dot(point - other.p1, along) / dot(along, along);
  if (other.segs > kFewSegments && std::isfinite(foot)) {
    const double nearest = std::round(std::clamp(foot, -1.0, 2.0) * other.segs);
    const int k = static_cast<int>(std::clamp(nearest, 0.0, static_cast<double>(other.segs)));
    near = {k, std::min(k + 1, other.segs)};
  } else if (other.segs > kFewSegments) {
    near = segments_near(other, point, point, joining);
  }
  for (int k = near.first - 1; k <= near.last; ++k) {
    if (other_ends_done && (k == 0 || k == other.segs)) continue;
    if (k >= 0 && squared_distance(point, segment_end(other, k)) <= joining * joining) {
      junctions.join(iw, end, io, k);
    }
  }
}

}  // namespace

namespace {

// The segments of the wire that may lie within `distance` of one segment of another: those whose
// stretch along the wire meets the segment's foot on it, widened by the distance, and one more
// on either side (for rounding). Where that is more than a few segments, because the other's
// segment is long beside this wire's or crosses it at a slant, segments_near finds fewer.
SegmentRange segments_beside(const CheckedWire& wire, const Segment& s, double distance) {
  constexpr int kMostBeside = 8;
  const Vec3 u = wire.p2 - wire.p1;
  const double squared_length = dot(u, u);
  const double scale = std::max({std::fabs(wire.p1.x), std::fabs(wire.p1.y), std::fabs(wire.p1.z),
                                 std::fabs(wire.p2.x), std::fabs(wire.p2.y), std::fabs(wire.p2.z),
                                 std::fabs(s.a.x), std::fabs(s.a.y), std::fabs(s.a.z),
                                 std::fabs(s.b.x), std::fabs(s.b.y), std::fabs(s.b.z)});
  const double reach = distance * (1.0 + kReachSlack) + scale * 1e-9;
  const double foot_a = dot(s.a - wire.p1, u) / squared_length;
  const double foot_b = dot(s.b - wire.p1, u) / squared_length;
  const double widen = reach / std::sqrt(squared_length);
  const double low = std::min(foot_a, foot_b) - widen;
  const double high = std::max(foot_a, foot_b) + widen;
  const double n = wire.segs;
  if (std::isfinite(low) && std::isfinite(high)) {
    if (high < 0.0 || low > 1.0) return {1, 0};
    const SegmentRange range{static_cast<int>(std::clamp(std::floor(low * n), 1.0, n)),
                             static_cast<int>(std::clamp(std::floor(high * n) + 2.0, 1.0, n))};
    if (range.last - range.first < kMostBeside) return range;
  }
  return segments_near(wire, s.a, s.b, distance);
}

// With `work`, the pair of wires, each segment of one tried against the other and each pair of
// segments put to the rules count as tests; when the search is to end the hits stop short
// (incomplete, but the search then ends and lists nothing).
void hits_into(const CheckedWire& a, std::uint32_t ia, const CheckedWire& b, std::uint32_t ib,
               const Junctions* junctions, std::vector<PairHitAt>& first,
               SearchWork* work = nullptr) {
  first.clear();
  const auto ended = [work] { return work != nullptr && work->tick(); };
  if (ended()) return;
  const auto add = [&first](int i, int j, const PairHits& hits) {
    for (int k = 0; k < hits.count; ++k) {
      const PairHit& hit = hits.hits[static_cast<std::size_t>(k)];
      const auto same = std::find_if(first.begin(), first.end(),
                                     [&hit](const PairHitAt& h) { return h.kind == hit.kind; });
      if (same == first.end()) {
        first.push_back({hit.kind, i, j, hit.value, hit.limit});
      } else if (is_earlier(hit.kind, hit.value, i, j, same->value, same->seg, same->other_seg)) {
        *same = {hit.kind, i, j, hit.value, hit.limit};
      }
    }
  };
  if (!pairs_with_others(a) || !pairs_with_others(b)) return;
  const auto classify = [&](int i, int j, const Segment& sa) {
    if (work != nullptr && work->tick()) return PairHits{};
    const Segment sb = segment_of(b, j);
    return junctions == nullptr ? classify_pair(sa, sb)
                                : classify_pair(sa, sb, junctions->context(ia, i, ib, j));
  };
  const double shorter = std::min(a.length, b.length);
  // Within `near` of each other two segments may be joined, overlap or leave a gap; farther
  // apart they can only cross, or miss each other by an open end.
  const double near = kGapFraction * shorter;
  const double radii = std::max(a.rad, 0.0) + std::max(b.rad, 0.0);
  const double touching = radii > 0.0 ? radii : kJoiningFraction * shorter;
  const double missing = std::max(near, radii);
  // Wires that come nowhere within any of these distances show no rule: most of the pairs in a
  // pile of wires that only their boxes bring together.
  const double widest = std::max({near, touching, junctions != nullptr ? missing : near});
  // Two wires of one segment each: their one pair, unless their boxes lie farther apart than
  // any rule reaches (as segments_near measures it, allowing for rounding).
  if (a.segs == 1 && b.segs == 1) {
    const double scale =
        std::max({std::fabs(a.p1.x), std::fabs(a.p1.y), std::fabs(a.p1.z), std::fabs(a.p2.x),
                  std::fabs(a.p2.y), std::fabs(a.p2.z), std::fabs(b.p1.x), std::fabs(b.p1.y),
                  std::fabs(b.p1.z), std::fabs(b.p2.x), std::fabs(b.p2.y), std::fabs(b.p2.z)});
    const double reach = widest * (1.0 + kReachSlack) + scale * 1e-9;
    const auto apart = [](double a1, double a2, double b1, double b2) {
      return std::max(
          {0.0, std::min(a1, a2) - std::max(b1, b2), std::min(b1, b2) - std::max(a1, a2)});
    };
    const double x = apart(a.p1.x, a.p2.x, b.p1.x, b.p2.x);
    const double y = apart(a.p1.y, a.p2.y, b.p1.y, b.p2.y);
    const double z = apart(a.p1.z, a.p2.z, b.p1.z, b.p2.z);
    const double gap_squared = x * x + y * y + z * z;
    if (std::isfinite(gap_squared) && std::isfinite(reach)) {
      if (gap_squared > reach * reach) return;
      // Joined at their ends (a mesh's wires at its nodes), the rules ask nothing of the
      // junctions.
      const Segment sa = segment_of(a, 1);
      const Segment sb = segment_of(b, 1);
      if (junctions == nullptr || !ends_joined(sa, sb)) {
        add(1, 1, classify(1, 1, sa));
      } else if (work == nullptr || !work->tick()) {
        add(1, 1, classify_pair(sa, sb));
      }
      std::sort(first.begin(), first.end(),
                [](const PairHitAt& l, const PairHitAt& r) { return l.kind < r.kind; });
      return;
    }
  }
  const SegmentRange any = segments_near(a, b.p1, b.p2, widest);
  if (any.last < any.first) return;
  // Wires of few segments: every pair of their segments, as quickly as finding the near ones.
  constexpr int kFewPairs = 16;
  if (a.segs * b.segs <= kFewPairs) {
    for (int i = any.first; i <= any.last; ++i) {
      if (ended()) return;
      const Segment sa = segment_of(a, i);
      for (int j = 1; j <= b.segs; ++j) add(i, j, classify(i, j, sa));
    }
    std::sort(first.begin(), first.end(),
              [](const PairHitAt& l, const PairHitAt& r) { return l.kind < r.kind; });
    return;
  }

  const SegmentRange near_a = segments_near(a, b.p1, b.p2, near);
  for (int i = near_a.first; i <= near_a.last; ++i) {
    if (ended()) return;
    const Segment sa = segment_of(a, i);
    const SegmentRange near_b = segments_beside(b, sa, near);
    for (int j = near_b.first; j <= near_b.last; ++j) add(i, j, classify(i, j, sa));
  }
  // The segments at open ends, against every segment an open end can miss.
  if (junctions != nullptr && missing > near) {
    for (const int end : {0, a.segs}) {
      if (!junctions->open(ia, end)) continue;
      const int i = end == 0 ? 1 : a.segs;
      const Segment sa = segment_of(a, i);
      const SegmentRange range = segments_beside(b, sa, missing);
      for (int j = range.first; j <= range.last; ++j) add(i, j, classify(i, j, sa));
    }
    for (const int end : {0, b.segs}) {
      if (!junctions->open(ib, end)) continue;
      const int j = end == 0 ? 1 : b.segs;
      const Segment sb = segment_of(b, j);
      const SegmentRange range = segments_beside(a, sb, missing);
      for (int i = range.first; i <= range.last; ++i) add(i, j, classify(i, j, segment_of(a, i)));
    }
    if (work != nullptr && work->stopped()) return;
  }
  // The first crossing farther apart than `near`: at the lowest segment of a, then of b.
  if (touching > near) {
    const SegmentRange touching_a = segments_near(a, b.p1, b.p2, touching);
    for (int i = touching_a.first; i <= touching_a.last; ++i) {
      if (ended()) return;
      const auto crossing = std::find_if(first.begin(), first.end(), [](const PairHitAt& h) {
        return h.kind == FindingKind::kCrossing;
      });
      if (crossing != first.end() && crossing->seg < i) break;
      const Segment sa = segment_of(a, i);
      const SegmentRange touching_b = segments_beside(b, sa, touching);
      const bool searched_near = i >= near_a.first && i <= near_a.last;
      const SegmentRange near_b = searched_near ? segments_beside(b, sa, near) : SegmentRange{};
      bool found = false;
      for (int j = touching_b.first; j <= touching_b.last && !found; ++j) {
        if (searched_near && j >= near_b.first && j <= near_b.last) {
          j = near_b.last;
          continue;
        }
        const PairHits hits = classify(i, j, sa);
        for (int k = 0; k < hits.count; ++k) {
          if (hits.hits[static_cast<std::size_t>(k)].kind == FindingKind::kCrossing) found = true;
        }
        if (found) add(i, j, hits);
      }
      if (found) break;
    }
  }
  std::sort(first.begin(), first.end(),
            [](const PairHitAt& l, const PairHitAt& r) { return l.kind < r.kind; });
}

}  // namespace

std::vector<PairHitAt> wire_pair_hits(const CheckedWire& a, std::uint32_t ia, const CheckedWire& b,
                                      std::uint32_t ib, const Junctions* junctions) {
  std::vector<PairHitAt> first;
  hits_into(a, ia, b, ib, junctions, first);
  return first;
}

std::vector<PairHitAt> ClassPair::reversed() const {
  if (c == d) return {};
  std::vector<PairHitAt> back;
  hits_into(*first_d, d, *first_c, c, junctions, back, work);
  return back;
}

bool ClassPair::tick() const { return work != nullptr && work->tick(); }

std::vector<PairHitAt> wire_pair_hits(const CheckedWire& a, const CheckedWire& b) {
  return wire_pair_hits(a, 0, b, 0, nullptr);
}

WireClasses classes_of(std::span<const CheckedWire> wires) {
  const auto bits_of = [](double v) {
    const double canonical = v == 0.0 ? 0.0 : v;  // -0 and 0 are one point
    std::uint64_t bits = 0;
    std::memcpy(&bits, &canonical, sizeof bits);
    return bits;
  };
  const auto hash_of_wire = [&bits_of](const CheckedWire& wire) {
    std::uint64_t h = std::uint64_t{static_cast<std::uint32_t>(wire.segs)} * 0x9E3779B97F4A7C15ULL;
    for (const double v :
         {wire.p1.x, wire.p1.y, wire.p1.z, wire.p2.x, wire.p2.y, wire.p2.z, wire.rad}) {
      h = (h ^ bits_of(v)) * 0x100000001B3ULL;
      h ^= h >> 29U;
    }
    return h;
  };
  const auto same = [](const CheckedWire& a, const CheckedWire& b) {
    return a.p1.x == b.p1.x && a.p1.y == b.p1.y && a.p1.z == b.p1.z && a.p2.x == b.p2.x &&
           a.p2.y == b.p2.y && a.p2.z == b.p2.z && a.segs == b.segs && a.rad == b.rad;
  };
  // The wires in order, each looked up among the classes made so far by its geometry's hash
  // (an open-addressed table, twice as large as the wires): classes are numbered in the order of
  // their first members, in one pass and without sorting.
  WireClasses out;
  out.class_of.resize(wires.size());
  std::size_t size = 16;
  while (size < 2 * wires.size()) size *= 2;
  const std::size_t mask = size - 1;
  std::vector<std::uint32_t> slots(size, 0);  // class + 1; 0 is a free slot
  std::vector<std::uint64_t> class_hash;
  std::vector<std::uint32_t> first_member;
  std::vector<std::uint32_t> counts;
  for (std::uint32_t w = 0; w < wires.size(); ++w) {
    const std::uint64_t h = hash_of_wire(wires[w]);
    std::size_t at = h & mask;
    std::uint32_t c = 0;
    for (; slots[at] != 0; at = (at + 1) & mask) {
      const std::uint32_t k = slots[at] - 1;
      if (class_hash[k] == h && same(wires[first_member[k]], wires[w])) break;
    }
    if (slots[at] != 0) {
      c = slots[at] - 1;
    } else {
      c = static_cast<std::uint32_t>(counts.size());
      slots[at] = c + 1;
      class_hash.push_back(h);
      first_member.push_back(w);
      counts.push_back(0);
    }
    out.class_of[w] = c;
    ++counts[c];
  }
  out.start.assign(counts.size() + 1, 0);
  for (std::size_t c = 0; c < counts.size(); ++c) out.start[c + 1] = out.start[c] + counts[c];
  out.order.resize(wires.size());
  if (counts.size() == wires.size()) {
    // No two alike: each wire is its own class, in order.
    for (std::uint32_t w = 0; w < wires.size(); ++w) out.order[w] = w;
    return out;
  }
  std::vector<std::uint32_t>& next = counts;  // reused: where each class's next member goes
  std::copy(out.start.begin(), out.start.end() - 1, next.begin());
  for (std::uint32_t w = 0; w < wires.size(); ++w) out.order[next[out.class_of[w]]++] = w;
  return out;
}

namespace {

// The pieces of the wires in their grid: the pairs of wires whose boxes meet, and the wires whose
// boxes hold a point.
class NearSearch {
 public:
  NearSearch(std::span<const CheckedWire> wires, const SearchSettings& settings)
      : wires_(wires), all_(pieces_of(wires, settings)), grid_(all_.pieces) {}

  // Calls `visit(low, high)` once for each pair of wires whose boxes meet, while it returns true
  // and until the work is to end (false then); each pair of pieces tried counts as a test.
  template <typename Visit>
  bool for_each_pair(SearchWork& work, Visit&& visit) const {
    const std::vector<Piece>& pieces = all_.pieces;
    bool ended = false;
    // q is the coarser piece, or one of p's level: the cell is of q's level. Two pieces that
    // each lie in one cell meet only there.
    const auto meet = [&](std::uint32_t k, std::uint32_t other, const CellKey& cell) {
      if (work.tick()) return;
      const Piece& p = pieces[k];
      const Piece& q = pieces[other];
      if (q.wire == p.wire || !overlap(p.box, q.box)) return;
      if (!(p.one_cell && q.one_cell && p.level == q.level) && !is_meeting_cell(p, q, cell)) {
        return;
      }
      const bool in_order = wires_[p.wire].number < wires_[q.wire].number;
      const std::uint32_t low = in_order ? k : other;
      const std::uint32_t high = in_order ? other : k;
      if (is_first_meeting(all_, low, high)) ended = !visit(pieces[low].wire, pieces[high].wire);
    };
    // Pieces of one level meet in the cells they share.
    for (const Grid::Cell& cell : grid_.cells()) {
      const std::span<const std::uint32_t> in_cell = grid_.pieces_in(cell);
      for (std::size_t i = 0; i < in_cell.size(); ++i) {
        if (ended || work.stopped()) return false;
        for (std::size_t j = i + 1; j < in_cell.size() && !ended; ++j) {
          meet(in_cell[i], in_cell[j], cell.key);
        }
      }
    }
    // A piece meets the coarser ones in the cells of their level that its box lies in.
    if (grid_.levels().size() > 1) {
      for (std::uint32_t k = 0; k < pieces.size(); ++k) {
        if (ended || work.stopped()) return false;
        for (const auto& [level, per_unit] : grid_.levels()) {
          if (level <= pieces[k].level) continue;
          for_each_cell(pieces[k].box, level, per_unit, [&](const CellKey& cell) {
            for (const std::uint32_t other : grid_.pieces_in(cell)) {
              if (!ended) meet(k, other, cell);
            }
          });
        }
      }
    }
    return !ended && !work.stopped();
  }

  // Calls `visit(wire)` for each wire with a box that holds the point (once or more).
  template <typename Visit>
  void for_each_holding(const Vec3& point, Visit&& visit) const {
    const Box at{point, point};
    for (const auto& [level, per_unit] : grid_.levels()) {
      for (const std::uint32_t k : grid_.pieces_in(cell_of(point, level, per_unit))) {
        if (overlap(all_.pieces[k].box, at)) visit(all_.pieces[k].wire);
      }
    }
  }

  // Whether a box of the wire holds the point.
  bool holds(std::uint32_t wire, const Vec3& point) const {
    const Box at{point, point};
    const std::uint32_t first = all_.first_of_wire[wire];
    for (std::uint32_t k = first; k < first + all_.count_of_wire[wire]; ++k) {
      if (overlap(all_.pieces[k].box, at)) return true;
    }
    return false;
  }

 private:
  std::span<const CheckedWire> wires_;
  Pieces all_;
  Grid grid_;
};

}  // namespace

void for_each_near_pair(std::span<const CheckedWire> wires, const SearchSettings& settings,
                        const std::function<void(std::uint32_t, std::uint32_t)>& visit) {
  SearchWork work(settings);
  NearSearch(wires, settings).for_each_pair(work, [&visit](std::uint32_t a, std::uint32_t b) {
    visit(a, b);
    return true;
  });
}

SearchEnd for_each_class_pair(std::span<const CheckedWire> wires, const WireClasses& classes,
                              const SearchSettings& settings, const ClassPairVisit& visit) {
  // Each class's first wire; the wires themselves when no two are alike (the classes are then
  // the wires in order).
  std::vector<CheckedWire> copied_firsts;
  if (classes.size() != wires.size()) {
    copied_firsts.reserve(classes.size());
    for (std::uint32_t c = 0; c < classes.size(); ++c) {
      copied_firsts.push_back(wires[classes.members(c)[0]]);
    }
  }
  const std::span<const CheckedWire> firsts =
      classes.size() == wires.size() ? wires : std::span<const CheckedWire>(copied_firsts);
  SearchWork work(settings);
  // The junctions first: each wire end against the wires whose boxes hold it (a wire it joins
  // lies within its reach of the end), which are among the wires whose boxes meet its own; then
  // the rules over those pairs. The pairs are kept from the one pass to the other up to a bound;
  // beyond it (a pile of wires that all meet) each end is looked up in the grid instead and the
  // grid finds the pairs again, so that the memory held does not grow with the pairs.
  const NearSearch near(firsts, settings);
  Junctions junctions(firsts);
  for (std::uint32_t c = 0; c < classes.size(); ++c) {
    if (classes.members(c).size() > 1 && pairs_with_others(firsts[c])) junctions.join_to_copies(c);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> kept;
  // Each end of c against d where a box of d holds it counts as a test.
  const auto join_ends = [&](std::uint32_t c, std::uint32_t d) {
    for (const int end : {0, firsts[c].segs}) {
      if (near.holds(d, segment_end(firsts[c], end))) {
        if (work.tick()) return;
        join_end(firsts[c], c, end, firsts[d], d, false, junctions);
      }
    }
  };
  const bool all_kept = near.for_each_pair(work, [&](std::uint32_t c, std::uint32_t d) {
    if (kept.size() >= settings.pairs_kept) return false;
    join_ends(c, d);
    join_ends(d, c);
    kept.emplace_back(c, d);
    return true;
  });
  if (work.stopped()) return work.end();
  if (!all_kept) {
    // More pairs than are kept (a pile of wires that all meet): each wire end against the wires
    // whose boxes hold it, found in the grid, which is quicker than the pairs there are then.
    kept = {};
    constexpr std::uint32_t kNone = 0xFFFFFFFFU;
    std::vector<std::uint32_t> tried(firsts.size(), kNone);  // by the end numbered here
    for (std::uint32_t c = 0; c < firsts.size(); ++c) {
      if (work.stopped()) return work.end();
      if (!pairs_with_others(firsts[c])) continue;
      for (const int end : {0, firsts[c].segs}) {
        const std::uint32_t stamp = 2 * c + (end == 0 ? 0U : 1U);
        near.for_each_holding(segment_end(firsts[c], end), [&](std::uint32_t d) {
          if (work.tick()) return;
          if (d == c || tried[d] == stamp || !pairs_with_others(firsts[d])) return;
          tried[d] = stamp;
          join_end(firsts[c], c, end, firsts[d], d, false, junctions);
        });
      }
    }
    if (work.stopped()) return work.end();
  }
  std::vector<PairHitAt> hits;
  ClassPair pair;
  pair.hits = &hits;
  pair.junctions = &junctions;
  pair.work = &work;
  const auto visit_pair = [&](std::uint32_t c, std::uint32_t d) {
    hits_into(firsts[c], c, firsts[d], d, &junctions, hits, &work);
    if (work.stopped()) return false;
    pair.c = c;
    pair.d = d;
    pair.first_c = &firsts[c];
    pair.first_d = &firsts[d];
    visit(pair);
    return true;
  };
  for (std::uint32_t c = 0; c < classes.size(); ++c) {
    if (work.stopped()) return work.end();
    if (classes.members(c).size() > 1) visit_pair(c, c);
  }
  if (!all_kept) {
    near.for_each_pair(work, visit_pair);
    return work.end();
  }
  for (const auto& [c, d] : kept) {
    if (!visit_pair(c, d)) break;
  }
  return work.end();
}

std::vector<Finding> search_pairs(std::span<const CheckedWire> wires,
                                  const SearchSettings& settings) {
  const WireClasses classes = classes_of(wires);
  PairReducer reducer;
  const auto add = [&](std::uint32_t a, std::uint32_t b, const std::vector<PairHitAt>& hits) {
    for (const PairHitAt& hit : hits) {
      PairHits one;
      one.hits[0] = {hit.kind, hit.value, hit.limit};
      one.count = 1;
      reducer.add(wires[a].number, hit.seg, wires[b].number, hit.other_seg, one);
    }
  };
  for_each_class_pair(wires, classes, settings, [&](const ClassPair& pair) {
    const std::uint32_t c = pair.c;
    const std::uint32_t d = pair.d;
    const std::vector<PairHitAt>& hits = *pair.hits;
    const std::span<const std::uint32_t> cs = classes.members(c);
    const std::span<const std::uint32_t> ds = classes.members(d);
    std::optional<std::vector<PairHitAt>> back;
    for (const std::uint32_t a : cs) {
      for (const std::uint32_t b : ds) {
        if (wires[a].number < wires[b].number) {
          add(a, b, hits);
        } else if (c != d && wires[b].number < wires[a].number) {
          if (!back) back = pair.reversed();
          add(b, a, *back);
        }
      }
    }
  });
  return reducer.findings();
}

}  // namespace check

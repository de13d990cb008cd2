#include "check/pair_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace check {

namespace {

constexpr std::int64_t kPieceBudget = std::int64_t{1} << 19;
// Boxes are grown a little beyond the reach, so that no rounding of a distance can let a pair
// that shows a rule fall outside them.
constexpr double kReachSlack = 1e-6;
constexpr double kRoundingSlack = 1e-12;
constexpr double kCellHold = 1152921504606846976.0;  // 2^60: cell numbers are held within it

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

struct Piece {
  Box box;
  std::uint32_t wire = 0;  // index into the wires
  int first_seg = 1;
  int last_seg = 1;
  int level = 0;
};

struct CellKey {
  int level = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t z = 0;

  auto tied() const { return std::tie(level, x, y, z); }
  bool operator==(const CellKey& o) const { return tied() == o.tied(); }
  bool operator<(const CellKey& o) const { return tied() < o.tied(); }
};

// The level whose cells, 2^level wide, are at least as wide as the box.
int level_of(const Box& box) {
  const double extent = std::max({box.hi.x - box.lo.x, box.hi.y - box.lo.y, box.hi.z - box.lo.z});
  int exponent = 0;
  std::frexp(extent, &exponent);
  return exponent;
}

std::int64_t cell_number(double coordinate, int level) {
  const double q = std::floor(std::ldexp(coordinate, -level));
  return static_cast<std::int64_t>(std::clamp(q, -kCellHold, kCellHold));
}

CellKey cell_of(const Box& box, int level) {
  return {level, cell_number((box.lo.x + box.hi.x) / 2.0, level),
          cell_number((box.lo.y + box.hi.y) / 2.0, level),
          cell_number((box.lo.z + box.hi.z) / 2.0, level)};
}

std::uint64_t mixed(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 29);
}

std::uint64_t hash_of(const CellKey& key) {
  std::uint64_t h = mixed(0, static_cast<std::uint64_t>(key.level));
  h = mixed(h, static_cast<std::uint64_t>(key.x));
  h = mixed(h, static_cast<std::uint64_t>(key.y));
  return mixed(h, static_cast<std::uint64_t>(key.z));
}

// The pieces sorted by cell, and the cells found by key through an open-addressed table.
class Grid {
 public:
  explicit Grid(const std::vector<Piece>& pieces) {
    std::vector<std::pair<CellKey, std::uint32_t>> entries;
    entries.reserve(pieces.size());
    for (std::uint32_t k = 0; k < pieces.size(); ++k) {
      entries.emplace_back(cell_of(pieces[k].box, pieces[k].level), k);
    }
    std::sort(entries.begin(), entries.end());
    order_.reserve(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (k == 0 || !(entries[k].first == entries[k - 1].first)) {
        cells_.push_back({entries[k].first, static_cast<std::uint32_t>(k), 0});
        if (levels_.empty() || levels_.back() != entries[k].first.level) {
          levels_.push_back(entries[k].first.level);
        }
      }
      order_.push_back(entries[k].second);
      cells_.back().end = static_cast<std::uint32_t>(k + 1);
    }
    std::sort(levels_.begin(), levels_.end());
    levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
    std::size_t size = 16;
    while (size < 2 * cells_.size()) size *= 2;
    slots_.assign(size, 0);
    for (std::uint32_t c = 0; c < cells_.size(); ++c) {
      std::size_t at = hash_of(cells_[c].key) & (size - 1);
      while (slots_[at] != 0) at = (at + 1) & (size - 1);
      slots_[at] = c + 1;
    }
  }

  // The pieces of the cell, as indices into the pieces.
  std::span<const std::uint32_t> cell(const CellKey& key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash_of(key) & mask; slots_[at] != 0; at = (at + 1) & mask) {
      const Cell& c = cells_[slots_[at] - 1];
      if (c.key == key) return std::span(order_).subspan(c.begin, c.end - c.begin);
    }
    return {};
  }

  const std::vector<int>& levels() const { return levels_; }

 private:
  struct Cell {
    CellKey key;
    std::uint32_t begin;
    std::uint32_t end;
  };
  std::vector<std::uint32_t> order_;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> slots_;  // cell index + 1; 0 is a free slot
  std::vector<int> levels_;
};

int segments_per_piece(std::span<const CheckedWire> wires, const SearchSettings& settings) {
  if (settings.segments_per_piece > 0) return settings.segments_per_piece;
  std::int64_t total = 0;
  for (const CheckedWire& wire : wires) total += wire.segs;
  return static_cast<int>(std::max<std::int64_t>(1, (total + kPieceBudget - 1) / kPieceBudget));
}

std::vector<Piece> pieces_of(std::span<const CheckedWire> wires, int per_piece) {
  std::vector<Piece> pieces;
  for (std::uint32_t w = 0; w < wires.size(); ++w) {
    const CheckedWire& wire = wires[w];
    if (!pairs_with_others(wire)) continue;
    const double margin = margin_of(wire);
    for (int first = 1; first <= wire.segs; first += per_piece) {
      Piece piece;
      piece.wire = w;
      piece.first_seg = first;
      piece.last_seg = std::min(wire.segs, first + per_piece - 1);
      piece.box = box_of(segment_end(wire, first - 1), segment_end(wire, piece.last_seg), margin);
      piece.level = level_of(piece.box);
      pieces.push_back(piece);
    }
  }
  return pieces;
}

// Every pair of segments of the two pieces whose grown boxes meet, the lower-numbered wire first.
void pair_pieces(std::span<const CheckedWire> wires, const Piece& p, const Piece& q,
                 PairReducer& reducer) {
  const bool in_order = wires[p.wire].number < wires[q.wire].number;
  const Piece& low = in_order ? p : q;
  const Piece& high = in_order ? q : p;
  const CheckedWire& a = wires[low.wire];
  const CheckedWire& b = wires[high.wire];
  const double margin_a = margin_of(a);
  const double margin_b = margin_of(b);
  const bool single = low.first_seg == low.last_seg && high.first_seg == high.last_seg;
  for (int i = low.first_seg; i <= low.last_seg; ++i) {
    const Segment sa = segment_of(a, i);
    const Box box_a = box_of(sa.a, sa.b, margin_a);
    for (int j = high.first_seg; j <= high.last_seg; ++j) {
      const Segment sb = segment_of(b, j);
      if (!single && !overlap(box_a, box_of(sb.a, sb.b, margin_b))) continue;
      const PairHits hits = classify_pair(sa, sb);
      if (hits.count > 0) reducer.add(a.number, i, b.number, j, hits);
    }
  }
}

}  // namespace

std::vector<PairFinding> search_pairs(std::span<const CheckedWire> wires,
                                      const SearchSettings& settings) {
  std::vector<Piece> pieces = pieces_of(wires, segments_per_piece(wires, settings));
  const Grid grid(pieces);
  PairReducer reducer;
  for (std::uint32_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    for (const int level : grid.levels()) {
      if (level < p.level) continue;
      // A piece at this level whose box meets p's has its centre within half a cell of p's box.
      const double half = std::ldexp(0.5, level);
      const auto range = [&](double lo, double hi) {
        const double slack = (std::fabs(lo) + std::fabs(hi) + 2.0 * half) * kRoundingSlack;
        return std::pair{cell_number(lo - half - slack, level),
                         cell_number(hi + half + slack, level)};
      };
      const auto [x0, x1] = range(p.box.lo.x, p.box.hi.x);
      const auto [y0, y1] = range(p.box.lo.y, p.box.hi.y);
      const auto [z0, z1] = range(p.box.lo.z, p.box.hi.z);
      for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
          for (std::int64_t z = z0; z <= z1; ++z) {
            for (const std::uint32_t other : grid.cell({level, x, y, z})) {
              const Piece& q = pieces[other];
              // Pieces of one level meet once, from the lower index; a finer piece meets a
              // coarser one from its own side only.
              if (q.level == p.level && other <= k) continue;
              if (q.wire == p.wire || !overlap(p.box, q.box)) continue;
              pair_pieces(wires, p, q, reducer);
            }
          }
        }
      }
    }
  }
  return reducer.findings();
}

}  // namespace check

#include "check/pair_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace check {

namespace {

constexpr std::int64_t kPieceBudget = std::int64_t{1} << 19;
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

std::int32_t cell_number(double coordinate, double per_unit) {
  // Rounded down by truncation (std::floor is a call where the processor has no rounding
  // instruction), after the hold that keeps the value an integer's.
  const double q = std::clamp(coordinate * per_unit, -kCellHold, kCellHold);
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
      if (std::find(levels_.begin(), levels_.end(), cell.key.level) == levels_.end()) {
        levels_.push_back(cell.key.level);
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

  // The levels that hold a piece.
  const std::vector<int>& levels() const { return levels_; }

 private:
  std::vector<std::uint32_t> order_;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> slots_;  // cell index + 1; 0 is a free slot
  std::vector<int> levels_;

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

int segments_per_piece(std::span<const CheckedWire> wires, const SearchSettings& settings) {
  if (settings.segments_per_piece > 0) return settings.segments_per_piece;
  std::int64_t total = 0;
  for (const CheckedWire& wire : wires) total += wire.segs;
  return static_cast<int>(std::max<std::int64_t>(1, (total + kPieceBudget - 1) / kPieceBudget));
}

std::vector<Piece> pieces_of(std::span<const CheckedWire> wires, int per_piece) {
  std::size_t count = 0;
  for (const CheckedWire& wire : wires) {
    if (pairs_with_others(wire))
      count += static_cast<std::size_t>((wire.segs + per_piece - 1) / per_piece);
  }
  std::vector<Piece> pieces;
  pieces.reserve(count);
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
      piece.per_unit = cells_per_unit(piece.level);
      piece.low_cell = cell_of(piece.box.lo, piece.level, piece.per_unit);
      piece.one_cell = piece.low_cell == cell_of(piece.box.hi, piece.level, piece.per_unit);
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
  const auto pair = [&](const Segment& sa, int i, const Segment& sb, int j) {
    const PairHits hits = classify_pair(sa, sb);
    if (hits.count > 0) reducer.add(a.number, i, b.number, j, hits);
  };
  if (low.first_seg == low.last_seg && high.first_seg == high.last_seg) {
    // The pieces' boxes are the segments' boxes, and they meet.
    pair(segment_of(a, low.first_seg), low.first_seg, segment_of(b, high.first_seg),
         high.first_seg);
    return;
  }
  const double margin_a = margin_of(a);
  const double margin_b = margin_of(b);
  for (int i = low.first_seg; i <= low.last_seg; ++i) {
    const Segment sa = segment_of(a, i);
    const Box box_a = box_of(sa.a, sa.b, margin_a);
    for (int j = high.first_seg; j <= high.last_seg; ++j) {
      const Segment sb = segment_of(b, j);
      if (overlap(box_a, box_of(sb.a, sb.b, margin_b))) pair(sa, i, sb, j);
    }
  }
}

}  // namespace

std::vector<Finding> search_pairs(std::span<const CheckedWire> wires,
                                  const SearchSettings& settings) {
  const std::vector<Piece> pieces = pieces_of(wires, segments_per_piece(wires, settings));
  const Grid grid(pieces);
  PairReducer reducer;
  // q is the coarser piece, or one of p's level: the cell is of q's level. Two pieces that each
  // lie in one cell meet only there.
  const auto meet = [&](std::uint32_t k, std::uint32_t other, const CellKey& cell) {
    const Piece& p = pieces[k];
    const Piece& q = pieces[other];
    if (q.wire == p.wire || !overlap(p.box, q.box)) return;
    if (!(p.one_cell && q.one_cell && p.level == q.level) && !is_meeting_cell(p, q, cell)) {
      return;
    }
    pair_pieces(wires, p, q, reducer);
  };
  // Pieces of one level meet in the cells they share.
  for (const Grid::Cell& cell : grid.cells()) {
    const std::span<const std::uint32_t> in_cell = grid.pieces_in(cell);
    for (std::size_t i = 0; i < in_cell.size(); ++i) {
      for (std::size_t j = i + 1; j < in_cell.size(); ++j) meet(in_cell[i], in_cell[j], cell.key);
    }
  }
  // A piece meets the coarser ones in the cells of their level that its box lies in.
  if (grid.levels().size() > 1) {
    for (std::uint32_t k = 0; k < pieces.size(); ++k) {
      for (const int level : grid.levels()) {
        if (level <= pieces[k].level) continue;
        for_each_cell(pieces[k].box, level, cells_per_unit(level), [&](const CellKey& cell) {
          for (const std::uint32_t other : grid.pieces_in(cell)) meet(k, other, cell);
        });
      }
    }
  }
  return reducer.findings();
}

}  // namespace check

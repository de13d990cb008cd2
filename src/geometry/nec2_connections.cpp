#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/nec2_builders.h"
#include "geometry/vec3.h"

namespace geometry {

namespace {

// Ends meet within this fraction of a segment's length.
constexpr double kTouching = 1.0e-3;

// An end of a segment: the segment's index times 2, plus 1 for its second end.
using End = std::size_t;

End end_of(std::size_t segment, bool second) { return segment * 2 + (second ? 1 : 0); }
std::size_t segment_of(End end) { return end / 2; }
bool is_second(End end) { return end % 2 == 1; }

using Point = Vec3;

Point position(const std::vector<Nec2Segment>& segments, End end) {
  const Nec2Segment& s = segments[segment_of(end)];
  return is_second(end) ? Point{s.x2, s.y2, s.z2} : Point{s.x1, s.y1, s.z1};
}

double manhattan(const Point& a, const Point& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

// The segment's reach: how near another end must come to its ends to be joined to them.
double reach_of(const Nec2Segment& s) {
  return (std::fabs(s.x2 - s.x1) + std::fabs(s.y2 - s.y1) + std::fabs(s.z2 - s.z1)) * kTouching;
}

// The segment ends in their order, in buckets of a few consecutive ends, under a binary tree
// whose every node holds the box around its ends and the widest reach of their segments. The
// first end from a place in the order that lies near a point is found by going down the tree in
// order past every node whose box lies too far from the point; since the ends of a wire, and of
// the wires a card makes, follow one another in space as in order, few nodes are gone into. It
// serves the searches over distances that span too many cubes of the grid, or cubes too full.
class OrderTree {
 public:
  explicit OrderTree(const std::vector<Nec2Segment>& segments)
      : segments_(segments), ends_(segments.size() * 2) {
    buckets_ = 1;
    while (buckets_ * kBucket < ends_) buckets_ *= 2;
    nodes_.assign(2 * buckets_, Node{});
    for (std::size_t b = 0; b < buckets_; ++b) refresh(b);
  }

  // The end has moved to where the segments now hold it.
  void moved(End end) { refresh(end / kBucket); }

  // The first end that `fits` from `from` to the last and then from the first, among those that
  // lie within `distance` of the point (along the axes) or, with `own_reach`, within the reach
  // of their own segments.
  template <typename Fits>
  std::optional<End> first_from(const Point& p, double distance, bool own_reach, End from,
                                Fits fits) const {
    if (auto e = first_in(1, 0, buckets_ * kBucket, p, distance, own_reach, from, ends_, fits)) {
      return e;
    }
    return first_in(1, 0, buckets_ * kBucket, p, distance, own_reach, 0, from, fits);
  }

 private:
  static constexpr std::size_t kBucket = 8;

  struct Node {
    // An empty box (no ends) lies infinitely far from every point.
    std::array<double, 3> low{std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::infinity()};
    std::array<double, 3> high{-std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    double reach = 0.0;
    bool empty() const { return low[0] > high[0]; }
  };

  void refresh(std::size_t bucket) {
    Node node;
    for (End e = bucket * kBucket; e < std::min(ends_, (bucket + 1) * kBucket); ++e) {
      const Point q = position(segments_, e);
      const std::array<double, 3> v{q.x, q.y, q.z};
      for (std::size_t a = 0; a < 3; ++a) {
        node.low[a] = std::min(node.low[a], v[a]);
        node.high[a] = std::max(node.high[a], v[a]);
      }
      node.reach = std::max(node.reach, reach_of(segments_[segment_of(e)]));
    }
    std::size_t at = buckets_ + bucket;
    nodes_[at] = node;
    for (at /= 2; at >= 1; at /= 2) {
      const Node& l = nodes_[2 * at];
      const Node& r = nodes_[2 * at + 1];
      Node& n = nodes_[at];
      for (std::size_t a = 0; a < 3; ++a) {
        n.low[a] = std::min(l.low[a], r.low[a]);
        n.high[a] = std::max(l.high[a], r.high[a]);
      }
      n.reach = std::max(l.reach, r.reach);
    }
  }

  // No end of the node can be within the distance: the distance from the point to its box,
  // summed along the axes as the ends' distances are (so that rounding keeps it no larger than
  // any of theirs), is greater.
  bool too_far(const Node& node, const Point& p, double distance, bool own_reach) const {
    if (node.empty()) return true;
    const std::array<double, 3> v{p.x, p.y, p.z};
    std::array<double, 3> gap{};
    for (std::size_t a = 0; a < 3; ++a) {
      gap[a] = v[a] < node.low[a]    ? node.low[a] - v[a]
               : v[a] > node.high[a] ? v[a] - node.high[a]
                                     : 0.0;
    }
    return gap[0] + gap[1] + gap[2] > (own_reach ? node.reach : distance);
  }

  // The first end that fits among ends [from, to) of the node covering [low, high).
  template <typename Fits>
  std::optional<End> first_in(std::size_t node, End low, End high, const Point& p, double distance,
                              bool own_reach, End from, End to, Fits& fits) const {
    if (high <= from || low >= to || too_far(nodes_[node], p, distance, own_reach)) {
      return std::nullopt;
    }
    if (node >= buckets_) {
      for (End e = std::max(low, from); e < std::min({high, to, ends_}); ++e) {
        if (fits(e)) return e;
      }
      return std::nullopt;
    }
    const End middle = low + (high - low) / 2;
    if (auto e = first_in(2 * node, low, middle, p, distance, own_reach, from, to, fits)) return e;
    return first_in(2 * node + 1, middle, high, p, distance, own_reach, from, to, fits);
  }

  const std::vector<Nec2Segment>& segments_;
  End ends_;
  std::size_t buckets_ = 1;
  std::vector<Node> nodes_;  // from 1: node k's children are 2k and 2k + 1, the buckets last
};

// The segment ends in cubes of one size, so that the first end near a point is found without
// going through all of them. The ends are held sorted by the mixed index of their cube and then
// by their order; ends that move after that (put on the ground) are held apart. Cubes whose
// indices mix alike share their ends, which the caller's exact test tells apart.
class EndGrid {
 public:
  EndGrid(const std::vector<Nec2Segment>& segments, double cell)
      : segments_(segments), ends_(segments.size() * 2), cell_(cell), moved_away_(ends_) {
    entries_.reserve(ends_);
    for (End e = 0; e < ends_; ++e) entries_.push_back({cube_of(position(segments, e)), e});
    std::sort(entries_.begin(), entries_.end());
    // Each cube's run of entries, found through a table addressed by the cube's mixed index.
    std::size_t slots = 2;
    while (slots < 2 * ends_) slots *= 2;
    runs_.assign(slots, Run{});
    for (std::size_t begin = 0; begin < entries_.size();) {
      std::size_t end = begin;
      while (end < entries_.size() && entries_[end].cube == entries_[begin].cube) ++end;
      std::size_t slot = entries_[begin].cube & (slots - 1);
      while (runs_[slot].count != 0) slot = (slot + 1) & (slots - 1);
      runs_[slot] = {entries_[begin].cube, begin, end - begin};
      begin = end;
    }
  }

  // The end has moved to where the segments now hold it.
  void moved(End end) {
    if (tree_) tree_->moved(end);
    moved_away_[end] = true;
    const Entry entry{cube_of(position(segments_, end)), end};
    moved_.insert(std::upper_bound(moved_.begin(), moved_.end(), entry), entry);
  }

  // The first end that `fits` among those that may lie within `distance` of the point, going
  // through the ends from `from` to the last and then from the first; nothing when none fits.
  // With `own_reach` the ends that fit lie within the reach of their own segments, and the
  // distance is the widest of those reaches.
  template <typename Fits>
  std::optional<End> first_from(const Point& p, double distance, End from, Fits fits,
                                bool own_reach = false) const {
    const Index low = index_of({p.x - distance, p.y - distance, p.z - distance});
    const Index high = index_of({p.x + distance, p.y + distance, p.z + distance});
    // A distance that spans many cubes, or cubes that hold many ends, is served by the tree,
    // which finds the same end.
    const double cubes = (static_cast<double>(high.x - low.x) + 1.0) *
                         (static_cast<double>(high.y - low.y) + 1.0) *
                         (static_cast<double>(high.z - low.z) + 1.0);
    const auto use_tree = [&] {
      if (!tree_) tree_ = std::make_unique<OrderTree>(segments_);
      return tree_->first_from(p, distance, own_reach, from, fits);
    };
    if (cubes > kMostCubes) return use_tree();
    std::size_t held = 0;
    for (std::int64_t x = low.x; x <= high.x; ++x) {
      for (std::int64_t y = low.y; y <= high.y; ++y) {
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          const std::uint64_t cube = mixed({x, y, z});
          held += run_of(cube).size();
          if (!moved_.empty()) held += moved_run_of(cube).size();
        }
      }
    }
    if (held > kMostHeld) return use_tree();
    std::optional<End> best;
    End best_place = ends_;
    const auto consider = [&](std::span<const Entry> entries, bool all) {
      const auto fits_here = [&](End e) { return (all || !moved_away_[e]) && fits(e); };
      if (const auto e = first_in(entries, from, fits_here)) {
        const End place = (*e + ends_ - from) % ends_;
        if (place < best_place) {
          best_place = place;
          best = e;
        }
      }
    };
    for (std::int64_t x = low.x; x <= high.x; ++x) {
      for (std::int64_t y = low.y; y <= high.y; ++y) {
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          const std::uint64_t cube = mixed({x, y, z});
          consider(run_of(cube), false);
          if (!moved_.empty()) consider(moved_run_of(cube), true);
        }
      }
    }
    return best;
  }

 private:
  // A search looks into at most so many cubes, holding at most so many ends (each gone through
  // until one fits); beyond that the tree serves it.
  static constexpr double kMostCubes = 216.0;
  static constexpr std::size_t kMostHeld = 64;

  struct Index {
    std::int64_t x, y, z;
  };
  struct Entry {
    std::uint64_t cube;
    End end;
    bool operator<(const Entry& other) const {
      return cube != other.cube ? cube < other.cube : end < other.end;
    }
  };

  // The three indices mixed into one number, neighbouring cubes far apart.
  static std::uint64_t mixed(const Index& i) {
    const auto mix = [](std::uint64_t h) {
      h ^= h >> 30;
      h *= 0xBF58476D1CE4E5B9ULL;
      h ^= h >> 27;
      h *= 0x94D049BB133111EBULL;
      return h ^ (h >> 31);
    };
    const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
    return mix(u(i.x) + mix(u(i.y) + mix(u(i.z))));
  }

  struct Run {
    std::uint64_t cube = 0;
    std::size_t begin = 0;
    std::size_t count = 0;  // 0: an empty slot
  };

  std::span<const Entry> run_of(std::uint64_t cube) const {
    const std::size_t mask = runs_.size() - 1;
    for (std::size_t slot = cube & mask; runs_[slot].count != 0; slot = (slot + 1) & mask) {
      if (runs_[slot].cube == cube) {
        return std::span(entries_).subspan(runs_[slot].begin, runs_[slot].count);
      }
    }
    return {};
  }

  std::span<const Entry> moved_run_of(std::uint64_t cube) const {
    const auto first = std::lower_bound(moved_.begin(), moved_.end(), Entry{cube, 0});
    const auto last = std::lower_bound(first, moved_.end(), Entry{cube + 1, 0});
    return {first, last};
  }

  // The first end of a cube's run that fits, from `from` on and round.
  template <typename Fits>
  static std::optional<End> first_in(std::span<const Entry> run, End from, Fits fits) {
    if (run.empty()) return std::nullopt;
    const std::uint64_t cube = run.front().cube;
    const auto middle = std::lower_bound(run.begin(), run.end(), Entry{cube, from});
    for (auto at = middle; at != run.end(); ++at) {
      if (fits(at->end)) return at->end;
    }
    for (auto at = run.begin(); at != middle; ++at) {
      if (fits(at->end)) return at->end;
    }
    return std::nullopt;
  }

  // Held within 2^60 cubes either way, so that far points share the outermost cubes instead of
  // overflowing; the order of the cubes, which the searches rely on, is kept.
  std::int64_t index_of(double v) const {
    constexpr double kHold = 1152921504606846976.0;  // 2^60
    const double cube = std::floor(v / cell_);
    // A point that is no number (a patch of negative area has none) has no cube to be met in;
    // all such points share cube 0 rather than being cast from a NaN.
    if (std::isnan(cube)) return 0;
    return static_cast<std::int64_t>(std::clamp(cube, -kHold, kHold));
  }
  Index index_of(const Point& p) const { return {index_of(p.x), index_of(p.y), index_of(p.z)}; }
  std::uint64_t cube_of(const Point& p) const { return mixed(index_of(p)); }

  const std::vector<Nec2Segment>& segments_;
  End ends_;
  double cell_;
  std::vector<Entry> entries_;
  std::vector<Run> runs_;
  std::vector<bool> moved_away_;             // the end's entry no longer tells its cube
  std::vector<Entry> moved_;                 // where the moved ends lie now
  mutable std::unique_ptr<OrderTree> tree_;  // made for the first search it serves
};

double length_of(const Nec2Segment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double dz = s.z2 - s.z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A cube four times as large as the touching distance of nine segments in ten, so that most
// searches look into one to three cubes; ends lie far further apart than that, save where they
// meet.
double cell_size(const std::vector<Nec2Segment>& segments) {
  std::vector<double> reaches;
  reaches.reserve(segments.size());
  for (const Nec2Segment& s : segments) reaches.push_back(length_of(s) * kTouching);
  const std::size_t at = reaches.size() * 9 / 10;
  std::nth_element(reaches.begin(), reaches.begin() + static_cast<std::ptrdiff_t>(at),
                   reaches.end());
  const double cell = reaches.empty() ? 1.0 : 4.0 * reaches[at];
  return cell > 0.0 && std::isfinite(cell) ? cell : 1.0;
}

// What an end of a segment is joined to: nothing, the ground, the next end of the same junction,
// or a patch.
struct Join {
  enum class Kind { kNone, kGround, kEnd, kPatch } kind = Kind::kNone;
  End end = 0;
};

// The first end met, going through the segments after `segment` (round to the one before it),
// first ends before second ends, that lies within `reach` of the point.
Join next_touching(const std::vector<Nec2Segment>& segments, const EndGrid& grid,
                   std::size_t segment, const Point& p, double reach) {
  const End from = end_of((segment + 1) % segments.size(), false);
  const auto fits = [&](End e) {
    return segment_of(e) != segment && manhattan(p, position(segments, e)) <= reach;
  };
  // Most often the next segment starts where this one ends: the first end in the order.
  if (fits(from)) return {Join::Kind::kEnd, from};
  const auto found = grid.first_from(p, reach, from, fits);
  return found ? Join{Join::Kind::kEnd, *found} : Join{};
}

std::string ground_reason(std::size_t segment, const char* how) {
  return "segment " + std::to_string(segment + 1) + " " + how + " (GE gives a ground plane)";
}

// Ground contacts and the joins of every segment end, in segment order; with a ground plane an
// end near it is put on it as it is met, so that later segments see it there.
Refused find_joins(std::vector<Nec2Segment>& segments, bool ground, EndGrid& grid,
                   std::vector<Join>& joins) {
  const std::size_t n = segments.size();
  joins.assign(n * 2, Join{});
  for (std::size_t i = 0; i < n; ++i) {
    const Nec2Segment s = segments[i];
    const double reach = length_of(s) * kTouching;
    const Point first{s.x1, s.y1, s.z1};
    const Point second{s.x2, s.y2, s.z2};
    bool first_on_ground = false;
    if (ground) {
      if (s.z1 <= -reach) {
        return refusal(ground_reason(i, "extends below the ground"));
      }
      if (s.z1 <= reach) {
        joins[end_of(i, false)].kind = Join::Kind::kGround;
        segments[i].z1 = 0.0;
        grid.moved(end_of(i, false));
        first_on_ground = true;
      }
    }
    if (!first_on_ground) joins[end_of(i, false)] = next_touching(segments, grid, i, first, reach);
    if (ground) {
      if (s.z2 <= -reach) {
        return refusal(ground_reason(i, "extends below the ground"));
      }
      if (s.z2 <= reach) {
        if (first_on_ground) {
          return refusal(ground_reason(i, "lies in the ground plane"));
        }
        joins[end_of(i, true)].kind = Join::Kind::kGround;
        segments[i].z2 = 0.0;
        grid.moved(end_of(i, true));
        continue;
      }
    }
    joins[end_of(i, true)] = next_touching(segments, grid, i, second, reach);
  }
  return std::nullopt;
}

// Cuts the patch into four of a quarter of its area, in its place and the three places after it,
// their centres a quarter of its side from its centre along both tangents.
void quarter_patch(std::vector<Patch>& patches, std::size_t index) {
  const Patch whole = patches[index];
  patches.insert(patches.begin() + static_cast<std::ptrdiff_t>(index) + 1, 3, whole);
  const double quarter = whole.area / 4.0;
  const double offset = std::sqrt(quarter) / 2.0;
  constexpr std::array<std::array<double, 2>, 4> kSigns{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  for (std::size_t k = 0; k < 4; ++k) {
    Patch& p = patches[index + k];
    const double a = kSigns[k][0] * offset;
    const double b = kSigns[k][1] * offset;
    p.x = whole.x + a * whole.t1[0] + b * whole.t2[0];
    p.y = whole.y + a * whole.t1[1] + b * whole.t2[1];
    p.z = whole.z + a * whole.t1[2] + b * whole.t2[2];
    p.area = quarter;
  }
}

// A patch on whose centre a segment ends (within a thousandth of the segment's length, measured
// along the axes) is quartered; the first of its quarters takes the join and the later quarters
// are looked at in their turn. The segments are gone through in order, first ends first.
// An end whose reach takes in the centre of a quarter it made would quarter that quarter, and its
// quarters, without end (the engines never finish): such a patch is refused, as are quarters that
// would make more patches than a structure may hold, so that the quartering is bounded by the
// patches a structure holds.
Refused join_patches(const std::vector<Nec2Segment>& segments, const EndGrid& grid,
                     std::vector<Patch>& patches, std::vector<Join>& joins) {
  double widest = 0.0;
  std::vector<double> reaches(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    reaches[i] = reach_of(segments[i]);
    widest = std::max(widest, reaches[i]);
  }
  // The end whose join made each patch a quarter, past the last end for a patch of a card.
  const End none = segments.size() * 2;
  std::vector<End> made_by(patches.size(), none);
  for (std::size_t p = 0; p < patches.size(); ++p) {
    const Point centre{patches[p].x, patches[p].y, patches[p].z};
    const auto found = grid.first_from(
        centre, widest, 0,
        [&](End e) { return manhattan(centre, position(segments, e)) <= reaches[segment_of(e)]; },
        true);
    if (!found) continue;
    if (made_by[p] == *found) {
      return refusal("patch " + std::to_string(p + 1) + ", a quarter of a patch on which segment " +
                     std::to_string(segment_of(*found) + 1) +
                     " ends, has its centre within the segment's reach too, and would be "
                     "quartered without end");
    }
    if (patches.size() + 3 > kMostPatches) {
      return refusal("quartering the patches on which segments end would make more than " +
                     std::to_string(kMostPatches) + " patches, more than a structure may hold");
    }
    joins[*found] = {Join::Kind::kPatch, p};
    quarter_patch(patches, p);
    made_by.insert(made_by.begin() + static_cast<std::ptrdiff_t>(p) + 1, 3, *found);
    made_by[p] = *found;
  }
  return std::nullopt;
}

// The ends of each junction met at their mean point. A junction is the chain of joins from an
// end back round to it; it is taken once, from its end of the lowest segment, and a chain that
// reaches a lower segment was taken there already. A join need not be returned (each end's reach
// is its own segment's), so a chain may instead run into a loop that leaves out its start: it
// ends at the first end it meets again. Each end is gone through by one chain only, so that the
// work is bounded by the ends: a chain that reaches an end an earlier chain went through would
// follow that chain on to the same place, and ends as it ended (taken there already, unless it
// was taken from the other end of the same segment, whose chain it would close).
void meet_junctions(std::vector<Nec2Segment>& segments, const std::vector<Join>& joins) {
  constexpr End kNoChain = std::numeric_limits<End>::max();
  // The start of the chain that went through each end, and whether that chain was met (false:
  // it was taken before).
  std::vector<End> chain_of(segments.size() * 2, kNoChain);
  std::vector<bool> chain_met(segments.size() * 2, false);
  std::vector<End> members;
  for (std::size_t j = 0; j < segments.size(); ++j) {
    for (const bool second : {false, true}) {
      const End start = end_of(j, second);
      if (joins[start].kind != Join::Kind::kEnd || chain_of[start] != kNoChain) continue;
      members.assign(1, start);
      chain_of[start] = start;
      Point sum = position(segments, start);
      bool taken_before = false;
      for (Join join = joins[start]; join.kind == Join::Kind::kEnd; join = joins[join.end]) {
        const std::size_t other = segment_of(join.end);
        if (other == j) break;
        if (other < j) {
          taken_before = true;
          break;
        }
        if (const End earlier = chain_of[join.end]; earlier != kNoChain) {
          taken_before = earlier != start && (!chain_met[earlier] || segment_of(earlier) < j);
          break;
        }
        chain_of[join.end] = start;
        members.push_back(join.end);
        const Point p = position(segments, join.end);
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
      }
      if (taken_before) continue;
      chain_met[start] = true;
      const auto count = static_cast<double>(members.size());
      const Point mean{sum.x / count, sum.y / count, sum.z / count};
      for (const End e : members) {
        Nec2Segment& s = segments[segment_of(e)];
        if (is_second(e)) {
          s.x2 = mean.x;
          s.y2 = mean.y;
          s.z2 = mean.z;
        } else {
          s.x1 = mean.x;
          s.y1 = mean.y;
          s.z1 = mean.z;
        }
      }
    }
  }
}

}  // namespace

Refused build_nec2_ge(const Nec2Card& card, Nec2Structure& structure) {
  structure.ground = card.i1;
  std::vector<Nec2Segment>& segments = structure.segments;
  // The engines look at lengths and radii once the ends are joined; joining moves no end by
  // more than a thousandth of a segment's length, so they are looked at first, and the search
  // for joined ends never meets a segment of no length.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const double length = length_of(segments[i]);
    if (!(length > 1.0e-20)) {
      return refusal("segment " + std::to_string(i + 1) + " has length " +
                     (length == 0.0 ? std::string("0") : "below 1E-20"));
    }
    if (!(segments[i].rad > 0.0)) {
      return refusal("segment " + std::to_string(i + 1) + " has a radius of 0 or below");
    }
  }
  if (!segments.empty()) {
    EndGrid grid(segments, cell_size(segments));
    std::vector<Join> joins;
    if (auto refused = find_joins(segments, card.i1 > 0, grid, joins)) return refused;
    if (auto refused = join_patches(segments, grid, structure.patches, joins)) return refused;
    meet_junctions(segments, joins);
  }
  structure.first_changed_segment = 0;
  structure.first_changed_patch = 0;
  return std::nullopt;
}

}  // namespace geometry

#include <algorithm>
#include <array>
#include <bit>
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

Point position(const Nec2Segments& segments, End end) {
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
  explicit OrderTree(const Nec2Segments& segments)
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

  const Nec2Segments& segments_;
  End ends_;
  std::size_t buckets_ = 1;
  std::vector<Node> nodes_;  // from 1: node k's children are 2k and 2k + 1, the buckets last
};

// Space in cubes of one size, laid a fraction of a cell off the origin, so that the round
// coordinates of a deck lie inside them rather than on their faces, where a search would look
// into eight; each cube's indices mixed into one number, neighbouring cubes far apart, which
// picks the cube's bucket of a table.
class Cubes {
 public:
  struct Index {
    std::int64_t x, y, z;
  };

  explicit Cubes(double cell) : inverse_(1.0 / cell) {}

  Index index_of(const Point& p) const { return {index_of(p.x), index_of(p.y), index_of(p.z)}; }
  std::uint64_t cube_of(const Point& p) const { return mixed(index_of(p)); }
  // The lowest and highest cubes of the box of `distance` about the point, widened by a few units
  // in the last place, so that every point whose distance along the axes rounds to within it
  // lies inside them; and how many cubes the box holds.
  void span(const Point& p, double distance, Index& low, Index& high) const {
    const auto side = [distance](double v) { return distance + (distance + std::fabs(v)) * 1e-15; };
    low = index_of({p.x - side(p.x), p.y - side(p.y), p.z - side(p.z)});
    high = index_of({p.x + side(p.x), p.y + side(p.y), p.z + side(p.z)});
  }
  static double count(const Index& low, const Index& high) {
    return (static_cast<double>(high.x - low.x) + 1.0) *
           (static_cast<double>(high.y - low.y) + 1.0) *
           (static_cast<double>(high.z - low.z) + 1.0);
  }

  static std::uint64_t mixed(const Index& i) {
    const auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
    std::uint64_t h = u(i.x) * 0x9E3779B97F4A7C15ULL ^ u(i.y) * 0xC2B2AE3D27D4EB4FULL ^
                      u(i.z) * 0x165667B19E3779F9ULL;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 29);
  }

  // The bucket of a table of `buckets` (fewer than 2^32) that the mixed index falls on.
  static std::size_t bucket_of(std::uint64_t cube, std::size_t buckets) {
    return static_cast<std::size_t>(((cube >> 32) * buckets) >> 32);
  }

 private:
  // The part of a cell the cubes are laid off the origin by.
  static constexpr double kOffset = 0.3819660112501051;

  // Held within 2^60 cubes either way, so that far points share the outermost cubes instead of
  // overflowing; the order of the cubes, which the searches rely on, is kept.
  std::int64_t index_of(double v) const {
    constexpr double kHold = 1152921504606846976.0;  // 2^60
    constexpr double kNear = 4503599627370496.0;     // 2^52
    const double quotient = v * inverse_ + kOffset;
    // Near the origin, as nearly every point is, the conversion to an integer gives the whole
    // part, one less than that where it rounded a negative quotient up; no cube is held there.
    if (std::fabs(quotient) < kNear) {
      const auto whole = static_cast<std::int64_t>(quotient);
      return static_cast<double>(whole) > quotient ? whole - 1 : whole;
    }
    const double cube = std::floor(quotient);
    // A point that is no number (a patch of negative area has none) has no cube to be met in;
    // all such points share cube 0 rather than being cast from a NaN.
    if (std::isnan(cube)) return 0;
    return static_cast<std::int64_t>(std::clamp(cube, -kHold, kHold));
  }

  double inverse_;
};

// The segment ends in cubes of one size, so that the first end near a point is found without
// going through all of them. The table's buckets each hold, in their order, the ends of the cubes
// whose mixed index falls on the bucket; cubes that share a bucket are told apart by the caller's
// exact test. The table is sized on the cubes the ends take up (counted as the runs of ends in one
// cube, an end most often lying where the one before it does), and filled in one counting pass,
// an end's number in 32 bits. An end that is put on the ground is held in the cube it is moved
// to as well, so that the grid serves the searches before and after the move alike.
class EndGrid {
 public:
  // `grounded`: the ends that will be put on the ground, in their order.
  EndGrid(const Nec2Segments& segments, double cell, const std::vector<End>& grounded)
      : segments_(segments), ends_(segments.size() * 2), cubes_(cell) {
    const auto ground_cube = [&](End e) {
      const Point p = position(segments, e);
      return cube_of({p.x, p.y, 0.0});
    };
    // The cubes, counted as the runs of ends that lie in one cube.
    std::size_t cubes = grounded.size();
    {
      std::uint64_t previous = 0;
      Point last{};
      for (End e = 0; e < ends_; ++e) {
        const Point p = position(segments, e);
        if (e > 0 && p.x == last.x && p.y == last.y && p.z == last.z) continue;
        const std::uint64_t cube = cube_of(p);
        cubes += e == 0 || cube != previous ? 1 : 0;
        previous = cube;
        last = p;
      }
    }
    buckets_ = std::max<std::size_t>(1, cubes + cubes / 2);
    // Each end's bucket (a grounded end's second bucket after all of them), counted, then the
    // ends laid out in their order, bucket after bucket.
    std::vector<std::uint32_t> bucket_of_end(ends_ + grounded.size());
    starts_.assign(buckets_ + 1, 0);
    {
      std::uint64_t previous = 0;
      Point last{};
      for (End e = 0; e < ends_; ++e) {
        const Point p = position(segments, e);
        if (e == 0 || p.x != last.x || p.y != last.y || p.z != last.z) {
          previous = bucket_of(cube_of(p));
          last = p;
        }
        bucket_of_end[e] = static_cast<std::uint32_t>(previous);
        ++starts_[previous + 1];
      }
    }
    for (std::size_t k = 0; k < grounded.size(); ++k) {
      const End e = grounded[k];
      std::uint32_t& b = bucket_of_end[ends_ + k];
      b = static_cast<std::uint32_t>(bucket_of(ground_cube(e)));
      if (b == bucket_of_end[e]) {
        b = kNoBucket;  // held there already
      } else {
        ++starts_[b + 1];
      }
    }
    for (std::size_t b = 0; b < buckets_; ++b) starts_[b + 1] += starts_[b];
    ends_in_.resize(starts_[buckets_]);
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    std::size_t g = 0;
    for (End e = 0; e < ends_; ++e) {
      ends_in_[next[bucket_of_end[e]]++] = static_cast<std::uint32_t>(e);
      if (g < grounded.size() && grounded[g] == e) {
        if (const std::uint32_t b = bucket_of_end[ends_ + g]; b != kNoBucket) {
          ends_in_[next[b]++] = static_cast<std::uint32_t>(e);
        }
        ++g;
      }
    }
  }

  // The end has moved to where the segments now hold it (onto the ground, as the grid knew).
  void moved(End end) {
    if (tree_) tree_->moved(end);
  }

  // The first end that `fits` among those that may lie within `distance` of the point, going
  // through the ends from `from` to the last and then from the first; nothing when none fits.
  // With `own_reach` the ends that fit lie within the reach of their own segments, and the
  // distance is the widest of those reaches.
  template <typename Fits>
  std::optional<End> first_from(const Point& p, double distance, End from, Fits fits,
                                bool own_reach = false) const {
    Index low{};
    Index high{};
    cubes_.span(p, distance, low, high);
    // A distance that spans many cubes, or cubes that hold many ends, is served by the tree,
    // which finds the same end.
    const double cubes = Cubes::count(low, high);
    const auto use_tree = [&] {
      if (!tree_) tree_ = std::make_unique<OrderTree>(segments_);
      return tree_->first_from(p, distance, own_reach, from, fits);
    };
    if (cubes > kMostCubes) return use_tree();
    std::array<std::uint32_t, static_cast<std::size_t>(kMostCubes)> buckets{};
    std::size_t count = 0;
    std::size_t held = 0;
    for (std::int64_t x = low.x; x <= high.x; ++x) {
      for (std::int64_t y = low.y; y <= high.y; ++y) {
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          const std::size_t b = bucket_of(Cubes::mixed({x, y, z}));
          buckets[count++] = static_cast<std::uint32_t>(b);
          held += starts_[b + 1] - starts_[b];
        }
      }
    }
    if (held > kMostHeld) return use_tree();
    std::optional<End> best;
    End best_place = ends_;
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint32_t b = buckets[k];
      const std::span<const std::uint32_t> bucket(ends_in_.data() + starts_[b],
                                                  starts_[b + 1] - starts_[b]);
      if (const auto e = first_in(bucket, from, fits)) {
        const End place = (*e + ends_ - from) % ends_;
        if (place < best_place) {
          best_place = place;
          best = e;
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
  static constexpr std::uint32_t kNoBucket = std::numeric_limits<std::uint32_t>::max();

  using Index = Cubes::Index;

  std::size_t bucket_of(std::uint64_t cube) const { return Cubes::bucket_of(cube, buckets_); }
  std::uint64_t cube_of(const Point& p) const { return cubes_.cube_of(p); }

  // The first end of a bucket that fits, from `from` on and round.
  template <typename Fits>
  static std::optional<End> first_in(std::span<const std::uint32_t> bucket, End from, Fits& fits) {
    if (bucket.empty()) return std::nullopt;
    const auto middle = std::lower_bound(bucket.begin(), bucket.end(), from);
    for (auto at = middle; at != bucket.end(); ++at) {
      if (fits(End{*at})) return End{*at};
    }
    for (auto at = bucket.begin(); at != middle; ++at) {
      if (fits(End{*at})) return End{*at};
    }
    return std::nullopt;
  }

  const Nec2Segments& segments_;
  End ends_;
  Cubes cubes_;
  std::size_t buckets_ = 1;
  std::vector<std::uint32_t> starts_;        // bucket b's ends from starts_[b] to starts_[b + 1]
  std::vector<std::uint32_t> ends_in_;       // the ends, bucket after bucket, each in their order
  mutable std::unique_ptr<OrderTree> tree_;  // made for the first search it serves
};

double length_of(const Nec2Segment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  const double dz = s.z2 - s.z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A cube many times as large as the touching distance of nine segments in ten, so that most
// searches look into one cube; ends lie far further apart than that, save where they meet. The
// reaches are sampled evenly, `count` of them at most, each given by `reach_at`: the cube's size
// changes how fast the ends are found, never which.
template <typename ReachAt>
double cell_size(std::size_t size, std::size_t most, ReachAt reach_at) {
  constexpr double kReachesToACell = 32.0;
  const std::size_t step = size / most + 1;
  std::vector<double> reaches;
  reaches.reserve(size / step + 1);
  for (std::size_t i = 0; i < size; i += step) reaches.push_back(reach_at(i));
  const std::size_t at = reaches.size() * 9 / 10;
  std::nth_element(reaches.begin(), reaches.begin() + static_cast<std::ptrdiff_t>(at),
                   reaches.end());
  const double cell = reaches.empty() ? 1.0 : kReachesToACell * reaches[at];
  return cell > 0.0 && std::isfinite(cell) ? cell : 1.0;
}

double cell_size(const Nec2Segments& segments) {
  return cell_size(segments.size(), std::size_t{1} << 14,
                   [&](std::size_t i) { return nec2_reach(segments[i]); });
}

// The same for wires kept as runs, from the first segments of evenly sampled runs (a run's
// segments are as long as one another, or grow by its RDEL); fewer of them, since a run stands
// for many segments.
double cell_size(const std::vector<GwRun>& runs) {
  return cell_size(runs.size(), std::size_t{1} << 10, [&](std::size_t i) {
    const GwRun& r = runs[i];
    return nec2_reach({r.x1, r.y1, r.z1, r.x1 + r.dx * r.step, r.y1 + r.dy * r.step,
                       r.z1 + r.dz * r.step, r.rad, r.tag});
  });
}

// What each end of a segment is joined to: the next end of the same junction, or none (nothing,
// the ground, or a patch).
using JoinedTo = std::uint32_t;
constexpr JoinedTo kNoEnd = std::numeric_limits<JoinedTo>::max();

// The first end met, going through the segments after `segment` (round to the one before it),
// first ends before second ends, that lies within `reach` of the point.
JoinedTo next_touching(const Nec2Segments& segments, const EndGrid& grid, std::size_t segment,
                       const Point& p, double reach) {
  const End from = end_of((segment + 1) % segments.size(), false);
  const auto fits = [&](End e) {
    return segment_of(e) != segment && manhattan(p, position(segments, e)) <= reach;
  };
  // Most often the next segment starts where this one ends: the first end in the order.
  if (fits(from)) return static_cast<JoinedTo>(from);
  const auto found = grid.first_from(p, reach, from, fits);
  return found ? static_cast<JoinedTo>(*found) : kNoEnd;
}

std::string ground_reason(std::size_t segment, const char* how) {
  return "segment " + std::to_string(segment + 1) + " " + how + " (GE gives a ground plane)";
}

// The ends that find_joins puts on the ground: those within their segment's reach of it (where a
// segment is refused instead, nothing found is used).
std::vector<End> grounded_ends(const Nec2Segments& segments) {
  std::vector<End> grounded;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Nec2Segment& s = segments[i];
    const double reach = nec2_reach(s);
    if (s.z1 > -reach && s.z1 <= reach) grounded.push_back(end_of(i, false));
    if (s.z2 > -reach && s.z2 <= reach) grounded.push_back(end_of(i, true));
  }
  return grounded;
}

// Ground contacts and the joins of every segment end, in segment order; with a ground plane an
// end near it is put on it as it is met, so that later segments see it there.
Refused find_joins(Nec2Segments& segments, bool ground, EndGrid& grid,
                   std::vector<JoinedTo>& joins) {
  const std::size_t n = segments.size();
  joins.assign(n * 2, kNoEnd);
  for (std::size_t i = 0; i < n; ++i) {
    const Nec2Segment s = segments[i];
    const double reach = nec2_reach(s);
    const Point first{s.x1, s.y1, s.z1};
    const Point second{s.x2, s.y2, s.z2};
    bool first_on_ground = false;
    if (ground) {
      if (s.z1 <= -reach) {
        return refusal(ground_reason(i, "extends below the ground"));
      }
      if (s.z1 <= reach) {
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
Refused join_patches(const Nec2Segments& segments, const EndGrid& grid, std::vector<Patch>& patches,
                     std::vector<JoinedTo>& joins) {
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
    joins[*found] = kNoEnd;  // joined to the patch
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
void meet_junctions(Nec2Segments& segments, const std::vector<JoinedTo>& joins) {
  constexpr std::uint32_t kNoChain = std::numeric_limits<std::uint32_t>::max();
  // The start of the chain that went through each end, and whether that chain was met (false:
  // it was taken before).
  std::vector<std::uint32_t> chain_of(segments.size() * 2, kNoChain);
  std::vector<bool> chain_met(segments.size() * 2, false);
  std::vector<End> members;
  for (std::size_t j = 0; j < segments.size(); ++j) {
    for (const bool second : {false, true}) {
      const End start = end_of(j, second);
      if (joins[start] == kNoEnd || chain_of[start] != kNoChain) continue;
      members.assign(1, start);
      chain_of[start] = static_cast<std::uint32_t>(start);
      Point sum = position(segments, start);
      bool taken_before = false;
      for (End join = joins[start]; join != kNoEnd; join = joins[join]) {
        const std::size_t other = segment_of(join);
        if (other == j) break;
        if (other < j) {
          taken_before = true;
          break;
        }
        if (const End earlier = chain_of[join]; earlier != kNoChain) {
          taken_before = earlier != start && (!chain_met[earlier] || segment_of(earlier) < j);
          break;
        }
        chain_of[join] = static_cast<std::uint32_t>(start);
        members.push_back(join);
        const Point p = position(segments, join);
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

// The three coordinates bit for bit the same (0 and -0 differ, as their texts do).
bool same_point(const Point& a, const Point& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
         std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

// Whether the mean of every chain of 2 to `count` ends at the point, summed one after the other
// as meet_junctions sums them, is the point bit for bit.
bool means_stay(const Point& p, std::size_t count) {
  Point sum = p;
  for (std::size_t m = 2; m <= count; ++m) {
    sum.x += p.x;
    sum.y += p.y;
    sum.z += p.z;
    const auto c = static_cast<double>(m);
    if (!same_point({sum.x / c, sum.y / c, sum.z / c}, p)) return false;
  }
  return true;
}

// A segment of no length or of no radius, refused, the segment numbered from 0.
Refused refused_segment(const Nec2Segment& segment, double length, std::size_t i) {
  if (!(length > 1.0e-20)) {
    return refusal("segment " + std::to_string(i + 1) + " has length " +
                   (length == 0.0 ? std::string("0") : "below 1E-20"));
  }
  if (!(segment.rad > 0.0)) {
    return refusal("segment " + std::to_string(i + 1) + " has a radius of 0 or below");
  }
  return std::nullopt;
}

// The first segment of the structure, kept or of its runs, of no length or of no radius.
Refused refused_segment(const Nec2Structure& structure) {
  std::size_t i = 0;
  for (const Nec2Segment& segment : structure.segments) {
    if (auto refused = refused_segment(segment, length_of(segment), i)) return refused;
    ++i;
  }
  Refused refused;
  for (const GwRun& run : structure.runs) {
    for_each_segment(run, [&](const Nec2Segment& segment) {
      if (!refused) refused = refused_segment(segment, length_of(segment), i);
      ++i;
    });
    if (refused) return refused;
  }
  return std::nullopt;
}

// What is sure of a run's segments without making them, for a run whose step and radius stay as
// they are (GW without a taper) and whose radius is above 0: rounding moves each segment's
// difference of ends along an axis no further than a tolerance from the step along it, so that
// the run is `sure` when, within that, every segment is longer than 1E-20 (none is refused) and
// no segment's reach exceeds `widest_reach`.
struct RunBounds {
  bool sure = false;
  double widest_reach = 0.0;
};

RunBounds bounds_of(const GwRun& run) {
  RunBounds bounds;
  if (run.step_ratio != 1.0 || run.radius_ratio != 1.0 || !(run.rad > 0.0) || run.ns < 1) {
    return bounds;
  }
  const double most = std::max({std::fabs(run.x1), std::fabs(run.y1), std::fabs(run.z1),
                                std::fabs(run.x2), std::fabs(run.y2), std::fabs(run.z2)});
  const double step = std::max({std::fabs(run.dx), std::fabs(run.dy), std::fabs(run.dz)});
  // Each of the NS additions that make the points rounds by half a unit in the last place of a
  // value no larger than the ends and the step (2^-53 of it, 1.2E-16 with room); the division
  // that made the step and the card's last end add a few more units. Three times that and more
  // is taken, for the point and again for the segment's difference of two points.
  const double point = (static_cast<double>(run.ns) + 4.0) * 4.0e-16 * (most + step);
  const double tolerance = 2.0 * point + 1.0e-15 * (most + step);
  if (!(step - tolerance >= 1.0e-19)) return bounds;
  const double length = std::sqrt(run.dx * run.dx + run.dy * run.dy + run.dz * run.dz);
  bounds.widest_reach = (length + 2.0 * tolerance) * kTouching * (1.0 + 1.0e-9);
  bounds.sure = std::isfinite(bounds.widest_reach);
  return bounds;
}

// The reaches of the run's first and last segment, from the segments made.
std::array<double, 2> end_reaches(const GwRun& run) {
  std::array<double, 2> reaches{};
  std::int32_t k = 0;
  for_each_segment(run, [&](const Nec2Segment& segment) {
    if (k == 0) reaches[0] = nec2_reach(segment);
    if (k == run.ns - 1) reaches[1] = nec2_reach(segment);
    ++k;
  });
  return reaches;
}

// Whether meeting the junctions (without a ground plane or patches) leaves every end the wire
// table shows, each wire's first and last end, bit for bit where it is. It does when no end that
// lies elsewhere is within the reach of an end at that point, nor has that point within its own
// reach, and every mean of the ends there is the point: a junction is a chain of joins each within
// the joining end's reach, so a chain that takes in an end at the point takes in only ends there.
// The table's ends are held in every cube within `hold` of them (a little more than the widest
// reach of their segments, or than what a run's segments are sure to reach at most), so that
// each segment end of a reach no wider finds those near it in its own cube; a wider one looks
// into the cubes around it. False as well when that would take
// more than a few looks for every end. With the wires kept as runs, a segment of no length or of
// no radius met on the way is refused in `refused`.
bool wire_table_ends_stay(const Nec2Structure& structure, Refused& refused) {
  const Nec2Segments& segments = structure.segments;
  const bool runs = !structure.runs.empty();
  const auto reach = [](const Nec2Segment& s) { return nec2_reach(s); };
  // Each point of the table's ends, with the segment ends at it, the widest reach among them,
  // and the nearest end that lies elsewhere. An end where the one listed before it lies (the
  // wires of a chain meet end to end) is not listed again: its looks would find the same.
  struct Listed {
    Point p;
    std::size_t count = 0;
    double own = 0.0;
    double nearest = std::numeric_limits<double>::infinity();
  };
  std::vector<Listed> listed;
  listed.reserve(structure.wires.size() * 2);
  const auto list = [&listed](const Point& p) {
    if (listed.empty() || !same_point(listed.back().p, p)) listed.push_back({p});
  };
  double widest = 0.0;
  for (std::size_t w = 0; w < structure.wires.size(); ++w) {
    const Nec2Wire& wire = structure.wires[w];
    if (wire.segment_count <= 0) continue;
    const std::size_t last = wire.first_segment + static_cast<std::size_t>(wire.segment_count) - 1;
    if (runs) {
      const GwRun& run = structure.runs[w];
      list({run.x1, run.y1, run.z1});
      list({run.x2, run.y2, run.z2});
      if (const RunBounds bounds = bounds_of(run); bounds.sure) {
        widest = std::max(widest, bounds.widest_reach);
      } else {
        const std::array<double, 2> ends = end_reaches(run);
        widest = std::max({widest, ends[0], ends[1]});
      }
      continue;
    }
    const Nec2Segment& a = segments[wire.first_segment];
    const Nec2Segment& b = segments[last];
    list({a.x1, a.y1, a.z1});
    list({b.x2, b.y2, b.z2});
    widest = std::max({widest, reach(a), reach(b)});
  }
  if (listed.empty()) return true;
  // A sixteenth more than the widest reach, so that the runs whose segments' reaches are known
  // only to within a little look into their own cubes alone.
  const double hold = widest + widest / 16.0;
  constexpr double kMostCubes = 27.0;
  const Cubes cubes(std::max(runs ? cell_size(structure.runs) : cell_size(segments), 4.0 * hold));
  // The cubes of a box about a point, each handed to `visit` with its mixed index and the
  // buckets seen so far (two cubes may share a bucket); false when the box holds too many cubes,
  // or where `visit` gives false.
  struct Seen {
    std::array<std::uint32_t, static_cast<std::size_t>(kMostCubes)> buckets{};
    std::size_t count = 0;
    // Whether the bucket is met for the first time, and from now on not.
    bool first_time(std::uint32_t bucket) {
      auto* const end = buckets.begin() + static_cast<std::ptrdiff_t>(count);
      if (std::find(buckets.begin(), end, bucket) != end) return false;
      buckets[count++] = bucket;
      return true;
    }
  };
  const auto each_cube = [&](const Point& p, double distance, auto visit) {
    Cubes::Index low{};
    Cubes::Index high{};
    cubes.span(p, distance, low, high);
    if (Cubes::count(low, high) > kMostCubes) return false;
    Seen seen;
    for (std::int64_t x = low.x; x <= high.x; ++x) {
      for (std::int64_t y = low.y; y <= high.y; ++y) {
        for (std::int64_t z = low.z; z <= high.z; ++z) {
          if (!visit(Cubes::mixed({x, y, z}), seen)) return false;
        }
      }
    }
    return true;
  };
  // Which cubes hold a listed end, by 20 bits of their mixed index, in few enough bytes to stay
  // near at hand: most segment ends find their cube empty there.
  constexpr int kCubeBits = 20;
  std::vector<std::uint64_t> taken((std::size_t{1} << kCubeBits) / 64, 0);
  const auto bit_of = [](std::uint64_t cube) { return cube >> (64 - kCubeBits); };
  const auto is_taken = [&](std::uint64_t cube) {
    return (taken[bit_of(cube) / 64] >> (bit_of(cube) % 64) & 1) != 0;
  };
  // Each listed end in the buckets of the cubes within `hold` of it, each bucket once.
  const std::size_t buckets = 2 * listed.size();
  std::vector<std::uint32_t> holders;  // the listed end, bucket by bucket, as counted
  std::vector<std::uint32_t> held_in;  // and the bucket
  holders.reserve(listed.size() * 2);
  held_in.reserve(listed.size() * 2);
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const bool held = each_cube(listed[k].p, hold, [&](std::uint64_t cube, Seen& seen) {
      taken[bit_of(cube) / 64] |= std::uint64_t{1} << (bit_of(cube) % 64);
      const auto bucket = static_cast<std::uint32_t>(Cubes::bucket_of(cube, buckets));
      if (seen.first_time(bucket)) {
        holders.push_back(static_cast<std::uint32_t>(k));
        held_in.push_back(bucket);
      }
      return true;
    });
    if (!held) return false;
  }
  std::vector<std::uint32_t> starts(buckets + 1, 0);
  for (const std::uint32_t bucket : held_in) ++starts[bucket + 1];
  for (std::size_t b = 0; b < buckets; ++b) starts[b + 1] += starts[b];
  std::vector<std::uint32_t> in(holders.size());
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t h = 0; h < holders.size(); ++h) in[next[held_in[h]]++] = holders[h];
  }
  holders = {};
  held_in = {};
  std::size_t looks = 0;
  const std::size_t most_looks = 32 * (structure.segment_count() * 2) + 4096;
  // `ends` segment ends at the point, the widest of their reaches `r`.
  const auto look = [&](const Point& b, std::size_t ends, double r, std::uint32_t bucket) {
    looks += starts[bucket + 1] - starts[bucket];
    if (looks > most_looks) return false;
    for (std::size_t at = starts[bucket]; at < starts[bucket + 1]; ++at) {
      Listed& l = listed[in[at]];
      if (same_point(l.p, b)) {
        l.count += ends;
        l.own = std::max(l.own, r);
        continue;
      }
      const double apart = manhattan(b, l.p);
      if (apart <= r) return false;
      l.nearest = std::min(l.nearest, apart);
    }
    return true;
  };
  const auto look_at = [&](const Point& b, std::size_t ends, double r) {
    if (r <= hold) {
      // The listed ends within `hold` of it are all held in its own cube.
      const std::uint64_t cube = cubes.cube_of(b);
      return !is_taken(cube) ||
             look(b, ends, r, static_cast<std::uint32_t>(Cubes::bucket_of(cube, buckets)));
    }
    return each_cube(b, r, [&](std::uint64_t cube, Seen& seen) {
      if (!is_taken(cube)) return true;
      const auto bucket = static_cast<std::uint32_t>(Cubes::bucket_of(cube, buckets));
      return !seen.first_time(bucket) || look(b, ends, r, bucket);
    });
  };
  if (runs) {
    std::size_t index = 0;
    for (const GwRun& run : structure.runs) {
      const RunBounds bounds = bounds_of(run);
      if (bounds.sure && bounds.widest_reach <= hold) {
        // No segment of the run is refused, and every end of it looks into its own cube alone:
        // the points are made as for_each_segment makes them (a step of 1 times the direction),
        // and the reaches of the segments on either side are worked out only where the cube may
        // hold a listed end.
        index += static_cast<std::size_t>(run.ns);
        const Point a{run.x1, run.y1, run.z1};
        const Point b{run.x2, run.y2, run.z2};
        const Point d{run.dx, run.dy, run.dz};
        const auto reach_from = [&](const Point& from, const Point& to) {
          return length_of({from.x, from.y, from.z, to.x, to.y, to.z, run.rad, run.tag}) *
                 kTouching;
        };
        const auto step_from = [&](const Point& p) {
          return Point{p.x + d.x, p.y + d.y, p.z + d.z};
        };
        const double first_reach = reach_from(a, run.ns == 1 ? b : step_from(a));
        if (!look_at(a, 1, first_reach)) return false;
        Point before = a;
        Point p = a;
        for (std::int32_t k = 1; k < run.ns; ++k) {
          p = step_from(p);
          if (is_taken(cubes.cube_of(p))) {
            const double r_before = reach_from(before, p);
            const double r_after = reach_from(p, k + 1 == run.ns ? b : step_from(p));
            if (!look_at(p, 2, std::max(r_after, r_before))) return false;
          }
          before = p;
        }
        if (!look_at(b, 1, run.ns == 1 ? first_reach : reach_from(before, b))) return false;
        continue;
      }
      // A run's segments follow one another, each starting where the one before ends: the
      // point is looked at once for both ends there. Their lengths and radii are looked at on
      // the way.
      bool stay = true;
      Point pending{};
      double pending_reach = 0.0;
      bool first = true;
      for_each_segment(run, [&](const Nec2Segment& segment) {
        if (!stay) return;
        const double length = length_of(segment);
        if ((refused = refused_segment(segment, length, index++))) {
          stay = false;
          return;
        }
        const double r = length * kTouching;  // nec2_reach(segment)
        const Point a{segment.x1, segment.y1, segment.z1};
        if (!first && same_point(a, pending)) {
          stay = look_at(a, 2, std::max(r, pending_reach));
        } else {
          stay = (first || look_at(pending, 1, pending_reach)) && look_at(a, 1, r);
        }
        first = false;
        pending = {segment.x2, segment.y2, segment.z2};
        pending_reach = r;
      });
      if (!stay || !look_at(pending, 1, pending_reach)) return false;
    }
  } else {
    for (const Nec2Segment& segment : segments) {
      const double r = reach(segment);
      if (!look_at({segment.x1, segment.y1, segment.z1}, 1, r) ||
          !look_at({segment.x2, segment.y2, segment.z2}, 1, r)) {
        return false;
      }
    }
  }
  for (const Listed& l : listed) {
    // An end at the point whose reach is wider than `widest` may join an end beyond the cubes
    // the point is held in.
    if (l.own > widest || l.nearest <= l.own || !means_stay(l.p, l.count)) return false;
  }
  return true;
}

}  // namespace

Refused build_nec2_ge(const Nec2Card& card, Nec2Structure& structure) {
  make_run_segments(structure);
  structure.ground = card.i1;
  structure.junctions_met = true;
  Nec2Segments& segments = structure.segments;
  // The engines look at lengths and radii once the ends are joined; joining moves no end by
  // more than a thousandth of a segment's length, so they are looked at first, and the search
  // for joined ends never meets a segment of no length.
  if (auto refused = refused_segment(structure)) return refused;
  if (!segments.empty()) {
    EndGrid grid(segments, cell_size(segments),
                 card.i1 > 0 ? grounded_ends(segments) : std::vector<End>{});
    std::vector<JoinedTo> joins;
    if (auto refused = find_joins(segments, card.i1 > 0, grid, joins)) return refused;
    if (auto refused = join_patches(segments, grid, structure.patches, joins)) return refused;
    meet_junctions(segments, joins);
  }
  structure.first_changed_segment = 0;
  structure.first_changed_patch = 0;
  return std::nullopt;
}

Refused build_nec2_ge_for_wire_table(const Nec2Card& card, Nec2Structure& structure) {
  // A ground plane moves ends and refuses segments as the joins are looked for, and patches are
  // quartered: those structures are built whole.
  if (card.i1 > 0 || !structure.patches.empty()) return build_nec2_ge(card, structure);
  // Kept as runs, the segments' lengths and radii are looked at as the ends are; a refusal found
  // there comes before anything else GE does, as it does in build_nec2_ge.
  if (structure.runs.empty()) {
    if (auto refused = refused_segment(structure)) return refused;
  }
  Refused refused;
  const bool stay = wire_table_ends_stay(structure, refused);
  if (refused) return refused;
  if (!stay) return build_nec2_ge(card, structure);
  structure.ground = card.i1;
  structure.junctions_met = false;
  structure.first_changed_segment = 0;
  structure.first_changed_patch = 0;
  return std::nullopt;
}

}  // namespace geometry

#include "check/pair_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace check {

namespace {

constexpr double kJunctionRatio = 5.0;

double positive(double rad) { return rad > 0.0 ? rad : 0.0; }

// The length the two pieces share, measured along a.
double shared_length(const Segment& a, const Segment& b) {
  const Vec3 along = a.b - a.a;
  const double length = std::sqrt(dot(along, along));
  if (length == 0.0) return 0.0;
  const double t0 = dot(b.a - a.a, along) / length;
  const double t1 = dot(b.b - a.a, along) / length;
  const double low = std::max(0.0, std::min(t0, t1));
  const double high = std::min(length, std::max(t0, t1));
  return std::max(0.0, high - low);
}

}  // namespace

bool pairs_with_others(const CheckedWire& wire) { return !wire.zero_length; }

double reach_of(const CheckedWire& wire) {
  // Twice this bounds a pair's crossing distance (the radii) and its gap (a tenth of the shorter
  // length), and so every joining distance too.
  return positive(wire.rad) + kGapFraction / 2.0 * wire.length;
}

PairHits classify_pair(const Segment& a, const Segment& b) {
  PairHits result;
  const auto hit = [&result](FindingKind kind, double value) {
    result.hits[static_cast<std::size_t>(result.count++)] = {kind, value};
  };
  // Distances are compared squared; only a value listed is a distance.
  const double shorter = std::min(a.length, b.length);
  const double joining = kJoiningFraction * shorter;
  const double joining_squared = joining * joining;
  const std::array<Vec3, 2> ends_a{a.a, a.b};
  const std::array<Vec3, 2> ends_b{b.a, b.b};

  bool joined = false;
  double closest_ends = std::numeric_limits<double>::infinity();
  std::array<std::array<bool, 2>, 2> joined_ends{};
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 0; j < 2; ++j) {
      const double d = squared_distance(ends_a[i], ends_b[j]);
      closest_ends = std::min(closest_ends, d);
      joined_ends[i][j] = d <= joining_squared;
      joined = joined || joined_ends[i][j];
    }
  }

  // Ends that lie on the other piece. Two of them that are not joined to each other make an
  // overlap; the two ends of one piece never are (they lie a segment apart). An end joined to
  // an end of the other piece lies on it; any other end is looked at only inside the other
  // piece's box grown by the joining distance, outside which it lies farther than that.
  struct Grown {
    Vec3 lo, hi;
  };
  const auto grown = [joining](const Segment& s) {
    return Grown{{std::min(s.a.x, s.b.x) - joining, std::min(s.a.y, s.b.y) - joining,
                  std::min(s.a.z, s.b.z) - joining},
                 {std::max(s.a.x, s.b.x) + joining, std::max(s.a.y, s.b.y) + joining,
                  std::max(s.a.z, s.b.z) + joining}};
  };
  const auto on = [joining_squared](const Vec3& p, const Segment& s, const Grown& box) {
    if (p.x < box.lo.x || p.x > box.hi.x || p.y < box.lo.y || p.y > box.hi.y || p.z < box.lo.z ||
        p.z > box.hi.z) {
      return false;
    }
    return point_segment_squared_distance(p, s.a, s.b) <= joining_squared;
  };
  const Grown box_a = grown(a);
  const Grown box_b = grown(b);
  std::array<bool, 2> a_on_b{};
  std::array<bool, 2> b_on_a{};
  for (std::size_t k = 0; k < 2; ++k) {
    a_on_b[k] = joined_ends[k][0] || joined_ends[k][1] || on(ends_a[k], b, box_b);
    b_on_a[k] = joined_ends[0][k] || joined_ends[1][k] || on(ends_b[k], a, box_a);
  }
  bool overlap = (a_on_b[0] && a_on_b[1]) || (b_on_a[0] && b_on_a[1]);
  for (std::size_t i = 0; i < 2 && !overlap; ++i) {
    for (std::size_t j = 0; j < 2 && !overlap; ++j) {
      overlap = a_on_b[i] && b_on_a[j] && !joined_ends[i][j];
    }
  }
  if (overlap) hit(FindingKind::kOverlap, shared_length(a, b));

  if (joined) {
    const double longer = std::max(a.length, b.length);
    if (longer > kJunctionRatio * shorter) hit(FindingKind::kJunctionRatio, longer / shorter);
    return result;
  }
  if (overlap) return result;

  const double radii = positive(a.rad) + positive(b.rad);
  const double touching = radii > 0.0 ? radii : joining;
  const double gap = kGapFraction * shorter;
  const double axes = segment_distance(a.a, a.b, b.a, b.b);
  if (axes <= touching) {
    hit(FindingKind::kCrossing, axes);
  } else if (closest_ends <= gap * gap) {
    hit(FindingKind::kGap, std::sqrt(closest_ends));
  }
  return result;
}

void PairReducer::add(int wire, int seg, int other_wire, int other_seg, const PairHits& hits) {
  for (int k = 0; k < hits.count; ++k) {
    const PairHit& hit = hits.hits[static_cast<std::size_t>(k)];
    const std::uint64_t key = (static_cast<std::uint64_t>(wire) << 36) |
                              (static_cast<std::uint64_t>(other_wire) << 8) |
                              static_cast<std::uint64_t>(hit.kind);
    Finding finding;
    finding.kind = hit.kind;
    finding.wire = wire;
    finding.seg = seg;
    finding.other_wire = other_wire;
    finding.other_seg = other_seg;
    finding.value = hit.value;
    const auto [at, inserted] = best_.try_emplace(key, finding);
    Finding& best = at->second;
    if (!inserted && std::tie(seg, other_seg) < std::tie(best.seg, best.other_seg)) {
      best = finding;
    }
  }
}

std::vector<Finding> PairReducer::findings() const {
  std::vector<Finding> all;
  all.reserve(best_.size());
  for (const auto& entry : best_) all.push_back(entry.second);
  std::sort(all.begin(), all.end(), [](const Finding& l, const Finding& r) {
    return std::tie(l.wire, l.other_wire, l.kind) < std::tie(r.wire, r.other_wire, r.kind);
  });
  return all;
}

}  // namespace check

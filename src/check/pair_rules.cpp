#include "check/pair_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>

#include "check/listing.h"

namespace check {

namespace {

constexpr double kJunctionRatio = 5.0;
constexpr double kJunctionAngleDegrees = 10.0;
constexpr double kNearMissJoinings = 10.0;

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

std::string hit_note(const PairHit& hit) {
  if (hit.kind != FindingKind::kNearMiss) return {};
  return "not joined: ends " + value_text(hit.value) + " apart, joined within " +
         value_text(hit.limit);
}

bool is_closest_kind(FindingKind kind) {
  return kind == FindingKind::kNearMiss || kind == FindingKind::kEndOnWire;
}

bool is_earlier(FindingKind kind, double value, int seg, int other_seg, double best_value,
                int best_seg, int best_other_seg) {
  if (is_closest_kind(kind) && value != best_value) return value < best_value;
  return std::tie(seg, other_seg) < std::tie(best_seg, best_other_seg);
}

double reach_of(const CheckedWire& wire) {
  // Twice this bounds a pair's crossing distance (the radii) and its gap (a tenth of the shorter
  // length), and so every joining distance too.
  return positive(wire.rad) + kGapFraction / 2.0 * wire.length;
}

namespace {

// The rules, with the pair's context asked for only past the joined and overlapping segments,
// which do not depend on it (most pairs of a mesh meet at its nodes).
template <typename ContextOf>
PairHits classify(const Segment& a, const Segment& b, ContextOf&& context_of) {
  PairHits result;
  const auto hit = [&result](FindingKind kind, double value, double limit = 0.0) {
    result.hits[static_cast<std::size_t>(result.count++)] = {kind, value, limit};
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
    // Meeting at one end only, the angle between them there.
    int shared = 0;
    std::size_t at_a = 0;
    std::size_t at_b = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      for (std::size_t j = 0; j < 2; ++j) {
        if (joined_ends[i][j]) {
          ++shared;
          at_a = i;
          at_b = j;
        }
      }
    }
    if (shared == 1 && !overlap) {
      const Vec3 u = ends_a[1 - at_a] - ends_a[at_a];
      const Vec3 v = ends_b[1 - at_b] - ends_b[at_b];
      const double lengths = std::sqrt(dot(u, u) * dot(v, v));
      if (lengths > 0.0) {
        const double angle =
            std::acos(std::clamp(dot(u, v) / lengths, -1.0, 1.0)) * (180.0 / std::numbers::pi);
        if (angle < kJunctionAngleDegrees) hit(FindingKind::kJunctionAngle, angle);
      }
    }
    return result;
  }
  if (overlap) return result;
  const PairContext context = context_of();
  // Segments beside one junction come close by its making, not by a fault.
  if (context.near_junction) return result;

  const double radii = positive(a.rad) + positive(b.rad);
  const double touching = radii > 0.0 ? radii : joining;
  // An open end near an end of the other segment: a junction meant and missed.
  const double missing = std::max({kNearMissJoinings * joining, kGapFraction * shorter, radii});
  double miss = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < 2; ++i) {
    for (std::size_t j = 0; j < 2; ++j) {
      if (context.open_a[i] || context.open_b[j]) {
        miss = std::min(miss, squared_distance(ends_a[i], ends_b[j]));
      }
    }
  }
  if (miss <= missing * missing) {
    hit(FindingKind::kNearMiss, std::sqrt(miss), joining);
    return result;
  }
  // An open end on the other segment's axis, away from its ends: the engines join only ends.
  double on_axis = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < 2; ++k) {
    if (context.open_a[k]) {
      on_axis = std::min(on_axis, point_segment_squared_distance(ends_a[k], b.a, b.b));
    }
    if (context.open_b[k]) {
      on_axis = std::min(on_axis, point_segment_squared_distance(ends_b[k], a.a, a.b));
    }
  }
  if (on_axis <= touching * touching) {
    hit(FindingKind::kEndOnWire, std::sqrt(on_axis));
    return result;
  }

  const double gap = kGapFraction * shorter;
  const double axes = segment_distance(a.a, a.b, b.a, b.b);
  if (axes <= touching) {
    hit(FindingKind::kCrossing, axes);
  } else if (closest_ends <= gap * gap) {
    hit(FindingKind::kGap, std::sqrt(closest_ends));
  }
  return result;
}

}  // namespace

PairHits classify_pair(const Segment& a, const Segment& b) {
  return classify(a, b, [] { return PairContext{}; });
}

PairHits classify_pair(const Segment& a, const Segment& b, const PairContext& context) {
  return classify(a, b, [&context] { return context; });
}

PairHits classify_pair(const Segment& a, const Segment& b, const Junctions& junctions,
                       std::uint32_t wire_a, int seg, std::uint32_t wire_b, int other_seg) {
  return classify(a, b, [&] { return junctions.context(wire_a, seg, wire_b, other_seg); });
}

Junctions::Junctions(std::span<const CheckedWire> wires) {
  segs_.reserve(wires.size());
  for (const CheckedWire& wire : wires) segs_.push_back(wire.segs);
  wire_end_node_.assign(2 * wires.size(), kNoNode);
  first_node_.assign(wires.size() + 1, 0);
}

namespace {

std::uint64_t node_key(std::uint32_t wire, int end) {
  return (std::uint64_t{wire} << 32U) | std::uint64_t{static_cast<std::uint32_t>(end)};
}

}  // namespace

std::uint32_t Junctions::node(std::uint32_t wire, int end) {
  const auto made = static_cast<std::uint32_t>(node_keys_.size());
  std::uint32_t* slot = nullptr;
  if (end == 0 || end == segs_[wire]) {
    slot = &wire_end_node_[2 * std::size_t{wire} + (end == 0 ? 0 : 1)];
  } else {
    slot = &inner_.try_emplace(node_key(wire, end), kNoNode).first->second;
  }
  if (*slot == kNoNode) {
    *slot = made;
    node_keys_.push_back(node_key(wire, end));
    up_.push_back(made);
  }
  return *slot;
}

std::uint32_t Junctions::top(std::uint32_t id) {
  std::uint32_t root = id;
  while (up_[root] != root) root = up_[root];
  // Every node on the way pointed at the root, so that chains stay short.
  while (up_[id] != root) {
    const std::uint32_t next = up_[id];
    up_[id] = root;
    id = next;
  }
  return root;
}

void Junctions::join(std::uint32_t a, int end, std::uint32_t b, int other_end) {
  const std::uint32_t p = top(node(a, end));
  const std::uint32_t q = top(node(b, other_end));
  up_[std::max(p, q)] = std::min(p, q);
  settled_ = false;
}

void Junctions::join_to_copies(std::uint32_t a) {
  node(a, 0);
  node(a, segs_[a]);
  settled_ = false;
}

std::uint32_t Junctions::id_of(std::uint32_t wire, int end) const {
  const std::uint64_t key = node_key(wire, end);
  for (std::uint32_t k = first_node_[wire]; k < first_node_[wire + 1]; ++k) {
    if (keys_[k] == key) return k;
  }
  return kNoNode;
}

std::uint32_t Junctions::root(std::uint32_t id) const {
  while (parent_[id] != id) id = parent_[id];
  return id;
}

void Junctions::settle() const {
  if (settled_) return;
  // The nodes bucketed by wire (a counting sort), then each wire's few sorted by end; each node
  // then points straight at its root's place, so that finding a root is one step.
  std::vector<std::uint32_t> count(first_node_.size(), 0);
  for (const std::uint64_t key : node_keys_) ++count[(key >> 32U) + 1];
  for (std::size_t w = 1; w < count.size(); ++w) count[w] += count[w - 1];
  std::vector<std::pair<std::uint64_t, std::uint32_t>> bucketed(node_keys_.size());
  std::vector<std::uint32_t> next(count.begin(), count.end() - 1);
  for (std::uint32_t id = 0; id < node_keys_.size(); ++id) {
    bucketed[next[node_keys_[id] >> 32U]++] = {node_keys_[id], id};
  }
  keys_.resize(bucketed.size());
  std::vector<std::uint32_t> place(bucketed.size());
  for (std::size_t w = 0; w + 1 < count.size(); ++w) {
    std::sort(bucketed.begin() + static_cast<std::ptrdiff_t>(count[w]),
              bucketed.begin() + static_cast<std::ptrdiff_t>(count[w + 1]));
    first_node_[w + 1] = count[w + 1];
  }
  first_node_[0] = 0;
  for (std::uint32_t k = 0; k < bucketed.size(); ++k) {
    keys_[k] = bucketed[k].first;
    place[bucketed[k].second] = k;
  }
  parent_.resize(keys_.size());
  for (std::uint32_t id = 0; id < node_keys_.size(); ++id) {
    std::uint32_t root = id;
    while (up_[root] != root) root = up_[root];
    parent_[place[id]] = place[root];
  }
  settled_ = true;
}

bool Junctions::open(std::uint32_t wire, int end) const {
  settle();
  return id_of(wire, end) == kNoNode;
}

PairContext Junctions::context(std::uint32_t a, int seg, std::uint32_t b, int other_seg) const {
  settle();
  // Every node is a joined end: an end is open where its wire has no node. A wire's nodes are
  // in the order of their ends, so its first and last tell, and those near a segment are one run.
  const auto ends = [this](std::uint32_t wire) {
    return std::span(keys_).subspan(first_node_[wire], first_node_[wire + 1] - first_node_[wire]);
  };
  const auto end_of = [](std::uint64_t key) { return static_cast<int>(key & 0xFFFFFFFFU); };
  const std::span<const std::uint64_t> nodes_a = ends(a);
  const std::span<const std::uint64_t> nodes_b = ends(b);
  PairContext c;
  c.open_a = {seg == 1 && (nodes_a.empty() || end_of(nodes_a.front()) != 0),
              seg == segs_[a] && (nodes_a.empty() || end_of(nodes_a.back()) != segs_[a])};
  c.open_b = {other_seg == 1 && (nodes_b.empty() || end_of(nodes_b.front()) != 0),
              other_seg == segs_[b] && (nodes_b.empty() || end_of(nodes_b.back()) != segs_[b])};
  // Within one segment of a junction: the junction at an end of the segment or of a neighbour.
  const auto near = [&end_of](std::span<const std::uint64_t> nodes, std::uint32_t wire, int s) {
    const auto first =
        std::lower_bound(nodes.begin(), nodes.end(),
                         (std::uint64_t{wire} << 32U) |
                             std::uint64_t{static_cast<std::uint32_t>(std::max(s - 2, 0))});
    auto last = first;
    while (last != nodes.end() && end_of(*last) <= s + 1) ++last;
    return std::pair(first, last);
  };
  const auto [a_first, a_last] = near(nodes_a, a, seg);
  if (a_first == a_last) return c;
  const auto [b_first, b_last] = near(nodes_b, b, other_seg);
  for (auto p = a_first; p != a_last; ++p) {
    const std::uint32_t rp = root(static_cast<std::uint32_t>(&*p - keys_.data()));
    for (auto q = b_first; q != b_last; ++q) {
      if (root(static_cast<std::uint32_t>(&*q - keys_.data())) == rp) {
        c.near_junction = true;
        return c;
      }
    }
  }
  return c;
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
    finding.note = hit_note(hit);
    const auto [at, inserted] = best_.try_emplace(key, finding);
    Finding& best = at->second;
    if (!inserted &&
        is_earlier(hit.kind, hit.value, seg, other_seg, *best.value, best.seg, best.other_seg)) {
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

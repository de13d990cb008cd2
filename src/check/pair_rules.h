// The rules for one pair of segments of two wires: joined ends, overlap, crossing, gap and
// junction ratio, each with its value; and the reduction of the pairs to one finding per kind
// and pair of wires, at its first pair of segments.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/finding.h"
#include "check/segments.h"

namespace check {

// The joining distance, and the widest gap, as parts of the shorter segment's length.
inline constexpr double kJoiningFraction = 1e-3;
inline constexpr double kGapFraction = 0.1;

struct PairHit {
  FindingKind kind = FindingKind::kOverlap;
  double value = 0.0;
  double limit = 0.0;  // near-miss: the joining distance the ends miss
};

// At most three rules hold for one pair: overlap, junction ratio and junction angle of joined
// segments.
struct PairHits {
  std::array<PairHit, 3> hits{};
  int count = 0;
};

// What a pair's rules need to know of the structure beyond the two segments.
struct PairContext {
  // Which of the segment's ends (a, then b of Segment) is a wire's end joined to no other wire.
  std::array<bool, 2> open_a{};
  std::array<bool, 2> open_b{};
  // Both segments lie within one segment of the same junction of joined ends.
  bool near_junction = false;
};

// The rules for segment a (of the lower-numbered wire) and segment b, in this order:
// - joined (an end of each within the joining distance of the other): junction-ratio when one is
//   more than 5 times the other's length, junction-angle when they meet at one end at less than
//   10 degrees; and overlap, when two ends lie on the other segment, not joined to each other;
// - beside one junction: nothing more;
// - near-miss: an open end within max(10 joining distances, a tenth of the shorter segment,
//   RAD_a + RAD_b) of an end of the other; value the distance between those ends;
// - end-on-wire: an open end within RAD_a + RAD_b of the other's axis; value that distance;
// - crossing: the axes within RAD_a + RAD_b (the joining distance when both are 0);
// - gap: ends within a tenth of the shorter segment.
PairHits classify_pair(const Segment& a, const Segment& b, const PairContext& context);
// The same with no open end and no junction near.
PairHits classify_pair(const Segment& a, const Segment& b);
class Junctions;
// The same with the context of segment `seg` of wire `wire_a` against segment `other_seg` of
// wire `wire_b` in the junctions, asked of them only where a rule needs it.
PairHits classify_pair(const Segment& a, const Segment& b, const Junctions& junctions,
                       std::uint32_t wire_a, int seg, std::uint32_t wire_b, int other_seg);

// The note of a hit: near-miss's "not joined: ends 0.0067 apart, joined within 0.0001".
std::string hit_note(const PairHit& hit);

// Kinds whose finding for a pair of wires is their closest pair of segments (lowest value, then
// lowest segments), not their first.
bool is_closest_kind(FindingKind kind);
// Whether the hit of the kind at (seg, other_seg) with the value comes before the best so far.
bool is_earlier(FindingKind kind, double value, int seg, int other_seg, double best_value,
                int best_seg, int best_other_seg);

// Whether the wire's segments are paired with others: a wire of no length has no pieces to pair
// (it is a finding of its own).
inline bool pairs_with_others(const CheckedWire& wire) { return !wire.zero_length; }

// How far from its segment's axis another segment must come for any rule to hold of the pair:
// the distance between two segments that show a rule is at most the sum of their reaches.
double reach_of(const CheckedWire& wire);

// The junctions of a structure: each wire end joined to an end of a segment of another wire,
// and the ends so joined, chained through joined ends. Wires are known by their index in the
// structure's wires, segment ends by their number along the wire (0 to SEGS).
class Junctions {
 public:
  explicit Junctions(std::span<const CheckedWire> wires);

  // End `end` of wire `a` and end `other_end` of another wire `b` are joined (one of them, at
  // least, a wire's end).
  void join(std::uint32_t a, int end, std::uint32_t b, int other_end);
  // The wire has copies of its own geometry: its ends are joined to theirs.
  void join_to_copies(std::uint32_t a);

  // The wire's end (0 or SEGS) is joined to no other wire.
  bool open(std::uint32_t wire, int end) const;
  // The context of segment `seg` of wire a against segment `other_seg` of wire b.
  PairContext context(std::uint32_t a, int seg, std::uint32_t b, int other_seg) const;

 private:
  // The joined ends are gathered first and made into nodes at the first question.
  void settle() const;
  std::uint32_t id_of(std::uint32_t wire, int end) const;  // kNoNode when it has none
  std::uint32_t root(std::uint32_t id) const;
  static constexpr std::uint32_t kNoNode = 0xFFFFFFFFU;

  // The node of a wire's end or of a segment end along it, made when first joined; joined
  // nodes are merged at once, so that the memory held grows with the ends joined, not with the
  // joins (every pair of the wires that meet at one node).
  std::uint32_t node(std::uint32_t wire, int end);
  std::uint32_t top(std::uint32_t id);
  std::vector<int> segs_;
  std::vector<std::uint32_t> wire_end_node_;                // two a wire: end 0, end SEGS
  std::unordered_map<std::uint64_t, std::uint32_t> inner_;  // the other segment ends
  std::vector<std::uint64_t> node_keys_;                    // wire and end of each node made
  std::vector<std::uint32_t> up_;                           // the merged nodes, as a forest
  mutable bool settled_ = true;
  // Wire and end of each node, ascending: every end joined to another wire's, or to a copy's.
  mutable std::vector<std::uint64_t> keys_;
  mutable std::vector<std::uint32_t> first_node_;  // per wire, and one past the last
  mutable std::vector<std::uint32_t> parent_;
};

// Keeps, for each kind and pair of wires, the hit at the lowest segment of the lower-numbered
// wire, then of the other (the closest for near-miss and end-on-wire); the order in which pairs
// come does not matter.
class PairReducer {
 public:
  // Segment `seg` of wire `wire` against segment `other_seg` of the higher-numbered wire
  // `other_wire`.
  void add(int wire, int seg, int other_wire, int other_seg, const PairHits& hits);
  // Ordered by wire, other wire and kind; their lines are left empty.
  std::vector<Finding> findings() const;

 private:
  std::unordered_map<std::uint64_t, Finding> best_;
};

}  // namespace check

// The rules for one pair of segments of two wires: joined ends, overlap, crossing, gap and
// junction ratio, each with its value; and the reduction of the pairs to one finding per kind
// and pair of wires, at its first pair of segments.
#pragma once

#include <array>
#include <cstdint>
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
};

// At most two rules hold for one pair: overlap and junction ratio of joined segments.
struct PairHits {
  std::array<PairHit, 2> hits{};
  int count = 0;
};

// The rules for segment a (of the lower-numbered wire) and segment b.
PairHits classify_pair(const Segment& a, const Segment& b);

// Whether the wire's segments are paired with others: a wire of no length has no pieces to pair
// (it is a finding of its own).
bool pairs_with_others(const CheckedWire& wire);

// How far from its segment's axis another segment must come for any rule to hold of the pair:
// the distance between two segments that show a rule is at most the sum of their reaches.
double reach_of(const CheckedWire& wire);

// Keeps, for each kind and pair of wires, the hit at the lowest segment of the lower-numbered
// wire, then of the other; the order in which pairs come does not matter.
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

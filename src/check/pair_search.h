// The pair search: every pair of wires that can show a pair rule, met through a grid of cells in
// levels, and for each such pair the first pair of segments that shows each rule, worked out
// along the two straight wires rather than by trying their segments two by two.
//
// A wire is cut into a few pieces of consecutive segments (one when it lies along an axis); each
// piece, in a box grown by its wire's reach, is entered in the cells it lies in at the level
// whose cells are at least as wide as the box (at most two along each axis). Pieces of one level
// meet in the cells they share, a piece meets the coarser ones in their cells that its box lies
// in, and each pair of wires meets at its first pair of pieces only. Along a straight wire the
// distance to a segment is convex, so the segments within a distance of another are one run:
// the search visits the segments near the other wire, and beyond the distance at which two
// segments can be joined, overlap or leave a gap it looks for the first crossing only. The work
// grows with the wires and the segments near other wires, not with the segments of thick or
// long wires, nor with their square. Wires of one geometry (stacked copies) are paired once.
// The junctions come first, from each wire end against the wires whose boxes hold it, tried in
// the pairs the grid finds; the pairs are kept for the rules up to a bound. Beyond it each end
// is looked up in the grid and the grid finds the pairs again for the rules, so that a pile of
// wires that all meet takes time with its pairs but no memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "check/pair_rules.h"
#include "check/segments.h"

namespace check {

struct SearchSettings {
  // Segments in one piece of wire; 0 chooses the pieces from each wire's size and direction.
  int segments_per_piece = 0;
  // Set from another thread to end the search early; what it has found by then is incomplete.
  const std::atomic<bool>* stop = nullptr;
  // The most pairs of wires kept from finding the junctions to trying the rules; beyond it the
  // grid finds the pairs again.
  std::size_t pairs_kept = std::size_t{1} << 19;
  // The most tests the search may do (a wire end against a wire whose box holds it, a pair of
  // pieces met in the grid, a pair of wires, a segment of one against the other, a pair of
  // segments put to the rules, and the visitor's own steps); past it the search ends as at
  // `stop`. 0 for no bound. A count of
  // work rather than a time, so that a bounded search ends at the same place on any machine.
  std::uint64_t most_tests = 0;
};

// How a search ended: whole, or stopped (by `stop`, or asked for a test past its bound); the tests
// it did, the visitor's among them (ClassPair's).
struct SearchEnd {
  bool whole = true;
  std::uint64_t tests = 0;
};

class SearchWork;

// A run of segments first..last of a wire; empty when last < first.
struct SegmentRange {
  int first = 1;
  int last = 0;
};

// The segments of the wire that may lie within `distance` of the piece x0-x1: every one that
// does, and at most two segments more at either end.
SegmentRange segments_near(const CheckedWire& wire, const Vec3& x0, const Vec3& x1,
                           double distance);

// One rule's first pair of segments for a pair of wires.
struct PairHitAt {
  FindingKind kind = FindingKind::kOverlap;
  int seg = 0;
  int other_seg = 0;
  double value = 0.0;
  double limit = 0.0;  // as PairHit's
};

// For wire a against wire b (taken as the higher-numbered, even when it is a itself: a copy of
// it), each rule's hit at the lowest segment of a, then of b (the closest for near-miss and
// end-on-wire), ordered by kind. With the junctions of the structure (a and b known by their
// indices `ia` and `ib` there) the rules see open ends and junctions; without, none.
std::vector<PairHitAt> wire_pair_hits(const CheckedWire& a, std::uint32_t ia, const CheckedWire& b,
                                      std::uint32_t ib, const Junctions* junctions);
std::vector<PairHitAt> wire_pair_hits(const CheckedWire& a, const CheckedWire& b);

// The wires grouped by geometry: equal ends, SEGS and RAD.
struct WireClasses {
  std::vector<std::uint32_t> class_of;  // per wire index
  std::vector<std::uint32_t> order;     // wire indices, class by class, ascending in each
  std::vector<std::uint32_t> start;     // where each class begins in `order`, and one past the end

  std::size_t size() const { return start.empty() ? 0 : start.size() - 1; }
  // The class's wire indices, ascending; the first is the lowest-numbered.
  std::span<const std::uint32_t> members(std::uint32_t c) const {
    return std::span(order).subspan(start[c], start[c + 1] - start[c]);
  }
};
WireClasses classes_of(std::span<const CheckedWire> wires);

// Calls `visit(low, high)` once for each pair of wires (indices) whose reaches may meet, `low`
// the lower-numbered.
void for_each_near_pair(std::span<const CheckedWire> wires, const SearchSettings& settings,
                        const std::function<void(std::uint32_t, std::uint32_t)>& visit);

// A pair of classes whose reaches may meet (c's first member before d's), or a class with more
// than one member (d = c: its geometry against a copy of itself).
class ClassPair {
 public:
  std::uint32_t c = 0;
  std::uint32_t d = 0;
  // With a member of c as the lower-numbered wire.
  const std::vector<PairHitAt>* hits = nullptr;
  // With a member of d as the lower-numbered wire (none when d = c), worked out when asked for;
  // its tests count in the search's (and it stops short when the search is to end).
  std::vector<PairHitAt> reversed() const;
  // Counts one test of the visitor's own (a step of its work on the pair); true, and not
  // counted, when the search is to end: the visitor then returns.
  bool tick() const;

  const CheckedWire* first_c = nullptr;
  const CheckedWire* first_d = nullptr;
  const Junctions* junctions = nullptr;
  SearchWork* work = nullptr;
};
using ClassPairVisit = std::function<void(const ClassPair&)>;
SearchEnd for_each_class_pair(std::span<const CheckedWire> wires, const WireClasses& classes,
                              const SearchSettings& settings, const ClassPairVisit& visit);

// The pair findings of the wires, every pair of wires listed, as a PairReducer gives them
// (without their lines).
std::vector<Finding> search_pairs(std::span<const CheckedWire> wires,
                                  const SearchSettings& settings = {});

}  // namespace check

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
#pragma once

#include <atomic>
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
};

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
};

// For wire a against wire b (taken as the higher-numbered, even when it is a itself: a copy of
// it), each rule's hit at the lowest segment of a, then of b, ordered by kind.
std::vector<PairHitAt> wire_pair_hits(const CheckedWire& a, const CheckedWire& b);

// The wires grouped by geometry: equal ends, SEGS and RAD.
struct WireClasses {
  std::vector<std::uint32_t> class_of;               // per wire index
  std::vector<std::vector<std::uint32_t>> members;   // wire indices, ascending, per class
};
WireClasses classes_of(std::span<const CheckedWire> wires);

// Calls `visit(low, high)` once for each pair of wires (indices) whose reaches may meet, `low`
// the lower-numbered.
void for_each_near_pair(std::span<const CheckedWire> wires, const SearchSettings& settings,
                        const std::function<void(std::uint32_t, std::uint32_t)>& visit);

// Calls `visit(c, d, hits, reversed)` for each class c with more than one member (d = c: hits of
// its geometry against a copy of itself) and each pair of classes whose reaches may meet (c's
// first member before d's): `hits` with a member of c as the lower-numbered wire, `reversed()`
// with one of d.
using ClassPairVisit = std::function<void(std::uint32_t, std::uint32_t,
                                          const std::vector<PairHitAt>&,
                                          const std::function<std::vector<PairHitAt>()>&)>;
void for_each_class_pair(std::span<const CheckedWire> wires, const WireClasses& classes,
                         const SearchSettings& settings, const ClassPairVisit& visit);

// The pair findings of the wires, every pair of wires listed, as a PairReducer gives them
// (without their lines).
std::vector<Finding> search_pairs(std::span<const CheckedWire> wires,
                                  const SearchSettings& settings = {});

}  // namespace check

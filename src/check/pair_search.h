// The pair search: every pair of segments of two wires that can show a pair rule, met through a
// grid of cells in levels. A wire is cut into pieces of consecutive segments; each piece, in a box
// grown by its wire's reach, is entered in the cells it lies in at the level whose cells are at
// least as wide as the box (at most two along each axis). Pieces of one level meet in the cells
// they share, a piece meets the coarser ones in their cells that its box lies in, and each pair
// meets in one cell only. The work grows with the segments and their near neighbours, not with
// the square of the segment count, and boxes of any size mix.
#pragma once

#include <span>
#include <vector>

#include "check/pair_rules.h"
#include "check/segments.h"

namespace check {

struct SearchSettings {
  // Segments in one piece of wire; 0 chooses it from the segment count: one segment per piece up
  // to half a million segments, more beyond, so that the memory stays bounded.
  int segments_per_piece = 0;
};

// The pair findings of the wires, as a PairReducer gives them (without their lines).
std::vector<Finding> search_pairs(std::span<const CheckedWire> wires,
                                  const SearchSettings& settings = {});

}  // namespace check

// Where a structure's control cards put their markers: the segment of each EX voltage source,
// the segments each LD card loads, and the two segments each TL card joins, found in the wire
// table as NEC-2 numbers segments (segment_numbers.h). A card that names a segment the structure
// does not have gets no marker; it is listed, with its line and the reason, in `skipped`: what a
// deck check reports as its `marker` warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deck/control_cards.h"
#include "geometry/segment_numbers.h"
#include "geometry/wire_table.h"

namespace deck {

// The segments an LD card loads, in the counting of its tag (first 1 and last the largest number
// for every segment of the tag, or of the structure).
struct LoadMarker {
  std::int32_t tag = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
};

struct LineMarker {
  geometry::SegmentPlace from;
  geometry::SegmentPlace to;
};

// A control card that names a segment the structure lacks (or an LD range that runs backwards).
struct SkippedMarker {
  std::string card;  // "EX", "LD", "TL"
  int line = 0;
  std::string reason;
};

struct Markers {
  std::vector<geometry::SegmentPlace> feeds;  // EX
  std::vector<LoadMarker> loads;              // LD, those that load a segment of the structure
  std::vector<LineMarker> lines;              // TL
  std::vector<SkippedMarker> skipped;
};

// The markers of the cards on the table as read (before any mirroring: markers name segments,
// so they stay with their wires however the table is shown).
Markers place_markers(const ControlCards& cards, const geometry::WireTable& table);

}  // namespace deck

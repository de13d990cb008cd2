// The marks of the J key: from its first press, a small ring in light red at the place of every
// finding of the structure shown, drawn over the picture and redrawn with the view. A pair's
// place is the middle of the closest points of its two segments (of the stretch where they run
// side by side as near, for an overlap); a single wire's the middle of its segment (of the wire,
// when the finding names no segment). Card findings name no place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "check/finding.h"
#include "console/screen.h"
#include "geometry/segment_numbers.h"
#include "geometry/wire_table.h"
#include "viewer/view_state.h"

namespace viewer {

inline constexpr std::uint8_t kFindingMarkColour = 12;
inline constexpr int kFindingMarkRadius = 5;

// Where the finding lies on the structure, in table coordinates; none for a card finding or a
// wire the table does not hold.
std::optional<geometry::Point> finding_place(const geometry::WireTable& table,
                                             const check::Finding& finding);

void draw_finding_marks(console::Screen& screen, const Projection& projection,
                        const geometry::WireTable& table, std::span<const check::Finding> findings);

}  // namespace viewer

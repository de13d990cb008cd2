#include "viewer/highlight.h"

#include "console/line_entry.h"
#include "console/text_overlay.h"
#include "viewer/screen_layout.h"

namespace viewer {

namespace {
// The last text column whose cell lies wholly inside the picture area: 66, pixels 520 to 527.
constexpr int kEntryLastColumn = kAreaRight / console::kCellSize;
}  // namespace

std::int16_t previous_wire(std::int16_t selected_wire, std::int16_t wire_count) {
  return selected_wire - 1 < 1 ? wire_count : static_cast<std::int16_t>(selected_wire - 1);
}

std::int16_t next_wire(std::int16_t selected_wire, std::int16_t wire_count) {
  return selected_wire + 1 > wire_count ? std::int16_t{1}
                                        : static_cast<std::int16_t>(selected_wire + 1);
}

std::int16_t wire_of_entry(std::int32_t entry, std::int16_t wire_count) {
  if (entry < 1) return 1;
  if (entry > wire_count) return wire_count;
  return static_cast<std::int16_t>(entry);
}

std::int16_t ask_for_wire_number(console::Console& console, std::int16_t selected_wire,
                                 std::int16_t wire_count) {
  console::locate(console.screen, 20, 10);
  console::write_text(console.screen, kWireNumberPrompt);
  // The typed number stays inside the picture area, which the redraw after the entry fills over
  // it: beyond its last whole cell lies the side panel, written once for the run.
  const auto entry = console::enter_whole_number(console, kEntryLastColumn);
  if (!entry) return selected_wire;
  return wire_of_entry(*entry, wire_count);
}

}  // namespace viewer

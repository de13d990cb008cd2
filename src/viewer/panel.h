// The text around the picture: the side panel at column 68 (keys, axis length, view angles),
// written once per run; the listing header under the picture and the data line of the selected
// wire under it, written at the start of every structure and again when the selection changes.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "geometry/wire_table.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

inline constexpr int kPanelColumn = 68;

inline constexpr const char* kListingHeader =
    "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD   ";

struct PanelFacts {
  bool printer_configured = false;   // "O TO PRINT" is shown
  bool next_structure_flag = false;  // "HOME FOR NEXT STRUCTURE" is shown
};

// Sets the first viewing angles (320 and 60), then writes the panel rows of the mode.
void write_side_panel(console::Screen& screen, ViewState& view, const ModeValues& mode,
                      const PanelFacts& facts);

// The panel's line "HOME FOR NEXT STRUCTURE" (VGA only), written, or blanked when not shown:
// for a deck opened in place of the first, whose first structure decides it again.
void write_home_line(console::Screen& screen, const ModeValues& mode, bool shown);

// The axis length under "AXIS LENGTH:" and the two angles at the panel row, rewritten in place.
void rewrite_axis_length(console::Screen& screen, const ViewState& view);
void rewrite_angles(console::Screen& screen, const ViewState& view, const ModeValues& mode);

// The eleven numbers of wire i, with X1 and X2 negated back when the table holds them mirrored,
// so that they read as in the deck.
std::string data_line_text(const geometry::WireTable& table, int i, bool x_mirrored);

// Writes the data line of wire i at the row under the header, after clearing the
// `shown_length` characters of the line written there before; `shown_length` becomes the new
// line's length.
void write_data_line(console::Screen& screen, int& shown_length, const geometry::WireTable& table,
                     int i, bool x_mirrored, const ModeValues& mode);

// Writes the header and the data line of wire 1 (the structure's first listing comes before the
// mirror step, so it shows the table as read).
void write_listing_start(console::Screen& screen, int& shown_length,
                         const geometry::WireTable& table, const ModeValues& mode);

}  // namespace viewer

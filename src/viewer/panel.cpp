#include "viewer/panel.h"

#include <cstddef>

#include "console/number_template.h"
#include "console/text_overlay.h"

namespace viewer {

namespace {

enum class RowKind { kText, kAxisLength, kAngles };

struct PanelRow {
  RowKind kind;
  const char* text;
  int row_ega;
  int row_vga;
};

constexpr int kAxisLengthRow = 4;

// The rows written in every mode, in their order. The axis length and the angles are values
// written with their templates; the angles' row is the mode's panel row.
constexpr PanelRow kPanelRows[] = {
    {RowKind::kText, "AXIS LENGTH:", 2, 2},
    {RowKind::kAxisLength, nullptr, kAxisLengthRow, kAxisLengthRow},
    {RowKind::kText, " PGUP/PGDN ", 6, 8},
    {RowKind::kText, "    KEYS", 7, 9},
    {RowKind::kText, "CHANGE SCALE", 8, 10},
    {RowKind::kText, " PHI THETA", 12, 14},
    {RowKind::kAngles, nullptr, 14, 16},
    {RowKind::kText, " ARROW KEYS", 16, 20},
    {RowKind::kText, "  TO ROTATE", 17, 21},
    {RowKind::kText, "2-4-6-8-0:", 20, 25},
    {RowKind::kText, " SHIFT AXES", 21, 26},
    {RowKind::kText, "  +/-,n", 24, 30},
    {RowKind::kText, "TO HIGHLIGHT", 25, 31},
    {RowKind::kText, "   A WIRE:", 26, 32},
    {RowKind::kText, " DATA BELOW", 27, 33},
    {RowKind::kText, "B,L,S,X,Y,Z", 31, 37},
    {RowKind::kText, "CHANGE COLORS", 32, 38},
    {RowKind::kText, "  <ESC>", 34, 42},
    {RowKind::kText, "   TO", 35, 43},
    {RowKind::kText, "  QUIT", 36, 44},
};

// The rows shown only where they apply: the print key when a printer is set up, the picture-file
// keys in VGA mode, and HOME once the first structure has ended at NX.
constexpr int kPrintRowEga = 38;
constexpr int kPrintRowVga = 48;
constexpr int kPcxRow = 52;
constexpr int kBmpRow = 54;
constexpr const char* kNextStructureText = "HOME FOR NEXT STRUCTURE";
// Its 23 characters end in the last cell of the last row (60, 58..80).
constexpr int kNextStructureRow = 60;
constexpr int kNextStructureColumn = 58;

void write_row(console::Screen& screen, int row, const char* text) {
  console::locate(screen, row, kPanelColumn);
  console::write_line(screen, text);
}

}  // namespace

void rewrite_axis_length(console::Screen& screen, const ViewState& view) {
  console::locate(screen, kAxisLengthRow, kPanelColumn);
  console::write_line(screen, console::format_template("#####.###", axis_length(view)));
}

void rewrite_angles(console::Screen& screen, const ViewState& view, const ModeValues& mode) {
  console::locate(screen, mode.panel_row, kPanelColumn);
  console::write_text(screen, console::format_template(" ###", view.phi));
  console::write_line(screen, console::format_template(" ###", view.theta));
}

void write_side_panel(console::Screen& screen, ViewState& view, const ModeValues& mode,
                      const PanelFacts& facts) {
  view.phi = 320.0F;
  view.theta = 60.0F;
  const bool vga = is_vga(mode);
  for (const PanelRow& r : kPanelRows) {
    switch (r.kind) {
      case RowKind::kText:
        write_row(screen, vga ? r.row_vga : r.row_ega, r.text);
        break;
      case RowKind::kAxisLength:
        rewrite_axis_length(screen, view);
        break;
      case RowKind::kAngles:
        rewrite_angles(screen, view, mode);
        break;
    }
  }
  if (facts.printer_configured) write_row(screen, vga ? kPrintRowVga : kPrintRowEga, "O TO PRINT");
  if (!vga) return;
  write_row(screen, kPcxRow, "C FOR PCX");
  write_row(screen, kBmpRow, "T FOR BMP");
  if (facts.next_structure_flag) write_home_line(screen, mode, true);
}

void write_home_line(console::Screen& screen, const ModeValues& mode, bool shown) {
  if (!is_vga(mode)) return;
  // With no line end: a line end on the last row would scroll the screen.
  console::locate(screen, kNextStructureRow, kNextStructureColumn);
  console::write_text(screen, shown ? kNextStructureText : "                       ");
}

std::string data_line_text(const geometry::WireTable& table, int i, bool x_mirrored) {
  // A structure of patches alone has no wire to list: the line is empty.
  if (i < 1 || i > table.wire_count) return {};
  const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
  const double x_sign = x_mirrored ? -1.0 : 1.0;
  constexpr const char* kCoordinate = " ###.####";
  std::string line = console::format_template("####", i);
  line += console::format_template(" ###", w.tag);
  line += console::format_template(" ###", w.segs);
  for (const double v :
       {x_sign * static_cast<double>(w.x1), static_cast<double>(w.y1), static_cast<double>(w.z1),
        x_sign * static_cast<double>(w.x2), static_cast<double>(w.y2), static_cast<double>(w.z2),
        static_cast<double>(w.rad)}) {
    line += console::format_template(kCoordinate, v);
  }
  return line;
}

void write_data_line(console::Screen& screen, int& shown_length, const geometry::WireTable& table,
                     int i, bool x_mirrored, const ModeValues& mode) {
  const std::string line = data_line_text(table, i, x_mirrored);
  // A value too wide for its template lengthens the line, into the next row too; without the
  // clearing, a shorter line would show the end of the longer one after its own.
  console::clear_cells(screen, mode.data_row + 1, 1, shown_length);
  console::locate(screen, mode.data_row + 1, 1);
  console::write_line(screen, line);
  shown_length = static_cast<int>(line.size());
}

void write_listing_start(console::Screen& screen, int& shown_length,
                         const geometry::WireTable& table, const ModeValues& mode) {
  console::locate(screen, mode.data_row, 1);
  console::write_line(screen, kListingHeader);
  write_data_line(screen, shown_length, table, 1, false, mode);
}

}  // namespace viewer

#include "viewer/note_row.h"

#include "console/text_overlay.h"
#include "viewer/info_rows.h"

namespace viewer {

namespace {

// On J's row a note keeps to the columns a finding takes, beside the side panel's last row.
void write_on_finding_row(console::Screen& screen, const ModeValues& mode, std::string text) {
  text.resize(is_vga(mode) ? 57 : 79, ' ');
  console::locate(screen, finding_row(mode), 1);
  console::write_text(screen, text);
}

bool distance_row_in_use(const RowsInUse& in_use) {
  return in_use.annotations.distance_from != 0 || in_use.data_line_length > console::kTextColumns;
}

}  // namespace

int first_free_row(const ModeValues& mode, const RowsInUse& in_use) {
  if (!distance_row_in_use(in_use)) {
    if (const int row = row_below_data_line(mode, kDistanceLine); row != 0) return row;
  }
  return finding_row(mode);
}

void write_note(console::Screen& screen, NoteRow& note, const ModeValues& mode,
                const RowsInUse& in_use, const std::string& text) {
  clear_note(screen, note, mode, in_use);
  note.row = first_free_row(mode, in_use);
  note.text = text;
  if (note.row == finding_row(mode)) {
    write_on_finding_row(screen, mode, text);
  } else {
    write_info_row(screen, note.row, text);
  }
}

void clear_note(console::Screen& screen, NoteRow& note, const ModeValues& mode,
                const RowsInUse& in_use) {
  const int row = note.row;
  note = NoteRow{};
  if (row == 0) return;
  if (row == finding_row(mode)) {
    if (!in_use.walk.row_written) write_on_finding_row(screen, mode, "");
    return;
  }
  if (!distance_row_in_use(in_use)) write_info_row(screen, row, "");
}

}  // namespace viewer

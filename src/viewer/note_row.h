// A note of a line's length under the data line that no key of the table writes: U's
// "FREE SPACE", and why the deck could not be read again after a save. It goes on the first free
// row below the data line: D's row while D marks no wire (and the data line keeps to its own
// rows), else J's row while it holds no finding, else J's row, the last one, over what stood
// there. Clearing it blanks the row only while no other key has taken it since.
#pragma once

#include <string>

#include "console/screen.h"
#include "viewer/annotations.h"
#include "viewer/finding_walk.h"
#include "viewer/screen_layout.h"

namespace viewer {

struct NoteRow {
  int row = 0;       // the row the note stands on; 0 for none
  std::string text;  // as written
};

// What decides which rows are free.
struct RowsInUse {
  const Annotations& annotations;
  const FindingWalk& walk;
  int data_line_length = 0;
};

int first_free_row(const ModeValues& mode, const RowsInUse& in_use);

void write_note(console::Screen& screen, NoteRow& note, const ModeValues& mode,
                const RowsInUse& in_use, const std::string& text);

void clear_note(console::Screen& screen, NoteRow& note, const ModeValues& mode,
                const RowsInUse& in_use);

}  // namespace viewer

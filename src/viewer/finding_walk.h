// The J key's walk through the findings of the structure shown: the check runs at the first
// press, each press then shows the next finding (wrapping round) on the first free text row below
// the data line, and the other wire of a pair is drawn in the highlight colour while its finding
// stands. The row is cleared when the selection moves by another key or the structure changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/finding.h"
#include "console/screen.h"
#include "viewer/info_rows.h"
#include "viewer/screen_layout.h"

namespace viewer {

inline constexpr const char* kNoFindingsText = "NO FINDINGS";
// On the finding row while the check runs in a window.
inline constexpr const char* kCheckingText = "CHECKING... (ESC ENDS THE PROGRAM)";

// The first text row below the data line that no other key writes: the one after D's.
inline constexpr int kFindingLine = kDistanceLine + 1;

struct FindingWalk {
  bool checked = false;  // the findings are those of the structure shown
  std::vector<check::Finding> findings;
  std::size_t next = 0;         // the finding the next press shows
  bool row_written = false;     // the finding row holds text
  std::int16_t other_wire = 0;  // of the pair shown; 0 for none
  // The side panel's last row shows "HOME FOR NEXT STRUCTURE" beside the finding row, which then
  // stops short of it in 640 x 480.
  bool beside_home_line = false;
};

// The findings in the order J shows them: errors first, then warnings, each in the order the
// check gives them (wire by wire).
void order_for_walk(std::vector<check::Finding>& findings);

// The text row of the findings (60 in 640 x 480, where it is written in columns 1 to 57 beside
// the side panel's HOME line when that is shown, else across 79 columns, and 43 in 640 x 350).
int finding_row(const ModeValues& mode);

// "3/7 ERROR SEG 2: CROSSING WITH WIRE 17 SEG 3 (0)", "1/7 WARNING LINE 9: UNKNOWN-CARD card
// "GC" is not read": the finding's place among `count`, what it is and where, its value in three
// significant figures (9.43E-11) and its note, at most 79 characters.
std::string finding_text(const check::Finding& finding, std::size_t number, std::size_t count);

// Writes the text on the finding row, over whatever stood there.
void write_finding_row(console::Screen& screen, FindingWalk& walk, const ModeValues& mode,
                       const std::string& text);

// Clears the finding row when it holds text and ends the pair's highlight; nothing else.
void clear_finding_row(console::Screen& screen, FindingWalk& walk, const ModeValues& mode);

// A new structure is shown: the row cleared, and the next press checks again.
void forget_findings(console::Screen& screen, FindingWalk& walk, const ModeValues& mode);

}  // namespace viewer

// One step of the view loop: a key acted on. Keys are known by their last character alone (an
// extended key by its scan code), after a lone "O" has become "o", and are tested in a fixed
// order, so that a capital letter whose code is a scan code acts as that key ("G" as HOME).
// The shell owns the loop: it draws, waits for a key, acts on it and goes where the step says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/deck_check.h"
#include "console/console.h"
#include "console/platform_failure.h"
#include "deck/card_notes.h"
#include "geometry/wire_table.h"
#include "viewer/finding_walk.h"
#include "viewer/picture.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

// The viewer's part of the program state; it lives for the whole run.
struct ViewerSession {
  ViewState view;
  std::int16_t selected_wire = 1;
  int data_line_length = 0;         // characters of the data line on the screen
  std::int16_t picture_number = 0;  // of the next BMP file
  bool side_panel_written = false;
  std::string printer_setting;  // read once, when the side panel is written
  std::string printer_device = "LPT1.PRN";  // where print jobs are appended
  std::optional<console::PlatformFailure> output_failure;  // set with KeyOutcome::kOutputFailed
  FindingWalk finding_walk;  // the J key's, for the structure shown
};

// Where the loop goes on after a key.
enum class KeyOutcome {
  kRedraw,         // draw the picture again, then wait
  kWait,           // wait for the next key; the picture stands
  kNextStructure,  // HOME honoured: the shell reads on (rewinding after the last structure)
  kQuit,           // ESC
  kOutputFailed,   // a picture file or print job could not be written: see output_failure
};

// The keys that write the picture out: T (a BMP file), C (the PCX file) and O (a print job).
enum class PictureKey { kBmpFile, kPcxFile, kPrint };

struct ViewContext;

// The writing lives in the output layer, above the viewer: the shell hands its action in.
using PictureKeyAction = KeyOutcome (*)(ViewContext& context, PictureKey key);

// What one step of the loop works on.
struct ViewContext {
  console::Console& console;
  const ModeValues& mode;
  geometry::WireTable& table;
  ViewerSession& session;
  bool mirror_x = false;        // the table shown holds X negated
  bool home_reads_next = false;  // HOME is honoured: the first structure ended at an NX card
  PaletteTable palette_table{};  // as read back at start-up, for the PCX colour maps
  PictureKeyAction picture_key_action = nullptr;  // none: T, C and O leave the picture standing
  // What the J key checks besides the table: the notes the reader made of the structure's cards,
  // and the check's settings. None: no notes, the default settings.
  const deck::CardNotes* card_notes = nullptr;
  const check::CheckSettings* check_settings = nullptr;
};

// The key character of a key string: its last character, a lone "O" taken as "o" (so that the
// letter prints while the END key, two characters long, keeps its code 79). 0 for no key.
char key_character(std::string_view key_string);

KeyOutcome act_on_key(ViewContext& context, char key_character);

// The scene of the context, for drawing its picture.
Scene scene_of(const ViewContext& context);

}  // namespace viewer

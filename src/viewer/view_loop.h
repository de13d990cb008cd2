// One step of the view loop: a key acted on. Keys are known by their last character alone (an
// extended key by its scan code), after a lone "O" has become "o", and are tested in a fixed
// order, so that a capital letter whose code is a scan code acts as that key ("G" as HOME).
// The shell owns the loop: it draws, waits for a key, acts on it and goes where the step says.
// What the pointer does reaches the same view state through the view actions below, so that a
// key script can do all the mouse does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/deck_check.h"
#include "console/console.h"
#include "console/platform_failure.h"
#include "console/printer_device.h"
#include "deck/card_notes.h"
#include "deck/markers.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "viewer/annotations.h"
#include "viewer/finding_walk.h"
#include "viewer/ground_drawing.h"
#include "viewer/note_row.h"
#include "viewer/picture.h"
#include "viewer/results_view.h"
#include "viewer/screen_layout.h"
#include "viewer/view_state.h"

namespace viewer {

// The viewer's part of the program state; it lives for the whole run.
struct ViewerSession {
  ViewState view;
  std::int16_t selected_wire = 1;
  int data_line_length = 0;         // characters of the data line on the screen
  std::int16_t picture_number = 0;  // of the next BMP file
  // The run's first structure has been set up: its scale taken, the side panel written.
  bool first_structure_set_up = false;
  // Read once from the environment, when the side panel is written: PRINTER's printer, DPI's
  // resolution and TYPE's flavour (print_picture.h).
  std::string printer_setting;
  std::int16_t print_resolution = 75;
  char printer_flavour = 'S';
  std::string printer_device{console::kDefaultPrinterDevice};  // where print jobs are appended
  std::optional<console::PlatformFailure> output_failure;      // set with KeyOutcome::kOutputFailed
  Annotations annotations;     // what A, W, E and D have switched on
  AxisViewCycle axis_views;    // where V has got to
  deck::Markers markers;       // of the structure shown, from its control cards
  std::string deck_to_open;    // set with KeyOutcome::kOpenDeck
  FindingWalk finding_walk;    // the J key's, for the structure shown
  Ground ground;               // what the structure shown asks for, for the U key
  NoteRow note;                // U's "FREE SPACE", or why a save could not be read
  bool finding_marks = false;  // J has marked every finding's place; +, -, n and HOME end it
  ResultsView results;         // the R key's, for the structure shown
  // Set by a fit (F, --fit) and cleared by 0: turning keeps the middle of the structure where it
  // is on the screen, and V fits each view along an axis. Otherwise the view turns about the
  // origin and V keeps the scale.
  bool turns_about_middle = false;
  // Cleared for pictures that go into a document (--crop): no wire is drawn as the selected one.
  bool shows_selection = true;
};

// The rows a note may take, as the session stands.
RowsInUse rows_in_use(const ViewerSession& session);

// Where the loop goes on after a key.
enum class KeyOutcome {
  kRedraw,         // draw the picture again, then wait
  kWait,           // wait for the next key; the picture stands
  kNextStructure,  // HOME honoured: the shell reads on (rewinding after the last structure)
  kQuit,           // ESC
  kOutputFailed,   // a picture file or print job could not be written: see output_failure
  kOpenDeck,       // a file was dropped on the window: the shell opens it, see deck_to_open
  kReloadDeck,     // the deck's file changed: the shell reads it again, the view kept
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
  bool mirror_x = false;             // the table shown holds X negated
  bool next_structure_flag = false;  // HOME is honoured: the first structure ended at an NX card
  PaletteTable palette_table{};      // as read back at start-up, for the PCX colour maps
  PictureKeyAction picture_key_action = nullptr;  // none: T, C and O leave the picture standing
  std::span<const geometry::Patch> patches{};     // drawn with the wires; never selected
  // What the J key checks besides the table: the notes the reader made of the structure's cards,
  // and the check's settings. None: no notes, the default settings.
  const deck::CardNotes* card_notes = nullptr;
  const check::CheckSettings* check_settings = nullptr;
  // R: runs the engine and colours the picture, or takes the colouring off. The engine and the
  // structure's cards belong to the shell, which hands this in; none: R draws the picture again.
  std::function<KeyOutcome(ViewContext& context)> results_action{};
};

// The key character of a key string: its last character, a lone "O" taken as "o" (so that the
// letter prints while the END key, two characters long, keeps its code 79). 0 for no key.
char key_character(std::string_view key_string);

KeyOutcome act_on_key(ViewContext& context, char key_character);

// Whether the key writes outside the screen: a picture file (T, C) or a print job (O).
bool writes_output(char key_character);
// Whether the key only changes the view and has the whole picture drawn again (END, PGUP, PGDN,
// F): a picture drawn just before it is covered before anyone sees it.
bool only_redraws(char key_character);
// The view actions. Each changes the view as the keys do (the panel and the data line follow)
// and says where the loop goes on.
// Turns PHI by `phi_by` degrees, taken mod 360, and THETA by `theta_by`, held within 0 to 180.
KeyOutcome turn_view(ViewContext& context, double phi_by, double theta_by);
// Scales by `steps` presses of PGUP, or of PGDN when negative.
KeyOutcome zoom_view(ViewContext& context, int steps);
// Scales as zoom_view does, the plane's point under the screen pixel (x, y) kept under it; a
// pixel off the picture area scales about the place PGUP and PGDN keep.
KeyOutcome zoom_about(ViewContext& context, int steps, int x, int y);
// Moves the picture by (dx, dy) screen pixels, through the axis shifts.
KeyOutcome move_picture(ViewContext& context, int dx, int dy);
// Selects the wire whose drawn line passes nearest the screen pixel (x, y) of the picture area,
// within kPickReach pixels; elsewhere, or with no wire that near, nothing happens.
KeyOutcome select_wire_at(ViewContext& context, int x, int y);

// A pointer action as a view action: a drag turns the view by a degree per screen pixel (the
// structure turns with the pointer: right brings its near side to the right, down tips its top
// toward the viewer), a right drag moves the picture with the pointer, a wheel notch away from
// the user is PGDN and one toward it PGUP (zooming in and out, about the pixel under the pointer
// where the action has one), a click selects the wire under the pointer.
KeyOutcome act_on_pointer(ViewContext& context, const console::PointerAction& action);

// A key, a pointer action or a dropped file (the path kept in deck_to_open); nothing pending
// leaves the picture standing.
KeyOutcome act_on_input(ViewContext& context, const console::Input& input);

// The scene of the context, for drawing its picture.
Scene scene_of(const ViewContext& context);

}  // namespace viewer

// The program-wide state of a run, owned by the program and passed by reference to what needs it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/deck_check.h"
#include "console/text_file.h"
#include "deck/card_notes.h"
#include "deck/deck_reader.h"
#include "deck/symbol_use.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "shell/display_mode.h"
#include "shell/first_picture.h"
#include "viewer/view_loop.h"

namespace shell {

enum class Mirror { kNone, kX };

// How the engine is run for the results (R, --results, --currents).
struct EngineSettings {
  std::string program = "nec2c";  // found on PATH, or the program --engine names
  bool named = false;             // --engine gave it
  double time_limit_seconds = 60.0;
  double z0 = 50.0;                     // the line the SWR is reckoned on, in ohms
  std::optional<double> frequency_mhz;  // --freq: replaces the structure's FR cards
  bool at_first_picture = false;        // --results
};

struct ProgramState {
  Mirror mirror = Mirror::kNone;
  geometry::WireTable table;  // reserved once for the whole run
  // Read as NEC-2 engines read the deck: the structure's segments and patches.
  geometry::Nec2Structure nec2_structure;
  std::vector<deck::ProgramCard> program_cards;
  std::vector<deck::ProgramCard> geometry_cards;  // the geometry cards, for the engine's deck
  // The cards after GE that the reading of the structure passed over, and the last deck line of
  // which the user has been told, so that a structure read again says nothing again.
  std::vector<deck::SkippedCard> skipped_cards;
  int told_through_line = 0;
  std::vector<std::string> expanded;  // with --expand: the structure as a plain NEC-2 deck
  // Read by the readings that take no symbols: where the deck first shows them, if it does.
  std::optional<deck::SymbolUse> symbol_use;
  // A listing warns of them once its first structure has been read, before anything of that
  // reading is reported: the scan is made with the reading, and the deck read once.
  bool warn_of_symbols_when_read = false;
  // A model of the MININEC modeller: why it cannot be read, or for each line of the NEC-2 deck it
  // stands for, the model's line that gave it (empty for a deck).
  std::optional<geometry::Refusal> model_refusal;
  std::vector<int> model_lines;
  // While a model is open: the reading the run had before it, which comes back after it.
  std::optional<deck::Reading> reading_before_model;
  std::string deck_name;  // as given or typed; the file opened is the trimmed name
  DisplayMode display;    // the mode chosen at start-up, its values and palette table
  console::TextFile deck_file;
  deck::DeckPosition position;
  deck::ReadSettings read_settings;  // how the deck's cards are read: the reading, the notes
  deck::CardNotes card_notes;        // of the structure in the table, for the deck check
  check::CheckSettings check_settings;
  bool next_structure_flag = false;  // an NX card has ended a structure; never cleared
  bool end_of_deck_flag = false;     // the last structure read stopped at EN or the end of file
  int structure_number = 0;          // of the structure in the table, counted in reading order
  deck::ControlCards control_cards;  // the EX, LD and TL cards of the structure in the table
  bool picture_drawn = false;        // the screen shows a picture of the deck (for a screenshot)
  viewer::ViewerSession session;     // the view state, the selection, the picture number
  FirstPicture first_picture;        // --view and --fit
  EngineSettings engine;
  bool engine_failed = false;  // a run of the engine failed where no window could say so
  bool live_window = false;    // the run shows a window: the engine's run is shown as it goes
  bool watch_deck = true;      // the window reads the deck again when it changes (--no-watch)
};

}  // namespace shell

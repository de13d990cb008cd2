#include "shell/program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

#include "console/console.h"
#include "console/drawing_record.h"
#include "console/output_descriptor.h"
#include "console/png_writer.h"
#include "console/script_front_end.h"
#include "console/text_file.h"
#include "deck/markers.h"
#include "output/picture_keys.h"
#include "output/print_picture.h"
#include "output/printer_setting.h"
#include "output/svg_picture.h"
#include "shell/batch.h"
#include "shell/check_listing.h"
#include "shell/deck_name.h"
#include "shell/deck_reload.h"
#include "shell/display_mode.h"
#include "shell/engine_results.h"
#include "shell/exit_status.h"
#include "shell/options.h"
#include "shell/report.h"
#include "shell/segments_listing.h"
#include "shell/structure_cycle.h"
#include "shell/wires_listing.h"
#include "viewer/distance_row.h"
#include "viewer/fit.h"
#include "viewer/panel.h"
#include "viewer/picture.h"
#include "viewer/view_loop.h"
#include "viewer/view_state.h"

namespace shell {

namespace {

std::unique_ptr<console::FrontEnd> make_front_end(const Options& options, const ProgramInfo& info,
                                                  const std::string& deck_name,
                                                  WindowFactory window_factory, std::ostream& err) {
  if (options.keys) {
    return std::make_unique<console::ScriptFrontEnd>(*options.keys, options.display);
  }
  const auto no_display = [] {
    return std::make_unique<console::ScriptFrontEnd>(console::KeyScript{},
                                                     console::DisplayOffer::kNone);
  };
  if (window_factory == nullptr) return no_display();
  console::WindowSettings settings;
  settings.offer = options.display;
  settings.title = info.name + " - " + std::filesystem::path(deck_name).filename().string();
  settings.zoom = options.zoom;
  settings.program = info.name;
  settings.display_failure_status = code_of(ExitStatus::kPlatformFailure);
  std::string failure;
  auto window = window_factory(settings, failure);
  if (window != nullptr) return window;
  err << info.name << ": cannot open a window: " << failure << '\n';
  return no_display();
}

// The set-up of a structure read: the first scale (first structure only), its world window, the
// side panel (once per run), the listing of wire 1 and, in a program that mirrors, the mirror step.
void set_up_view(ProgramState& state, console::Console& console) {
  viewer::ViewerSession& v = state.session;
  console::Screen& screen = console.screen;
  // The run's first structure is the one read while the next-structure flag was clear, so the
  // only one whose extent the builder recorded; later ones keep the scale the user left.
  if (!v.first_structure_set_up) {
    viewer::set_scale(v.view, viewer::initial_scale(state.table.extent));
  }
  viewer::set_world_window(screen, v.view);
  if (!v.first_structure_set_up) {
    v.printer_setting = output::printer_setting_of(std::getenv("PRINTER"));
    v.print_resolution = output::print_resolution(std::getenv("DPI"));
    v.printer_flavour = output::printer_flavour(std::getenv("TYPE"));
    viewer::write_side_panel(
        screen, v.view, state.display.values,
        {output::printer_configured(v.printer_setting), state.next_structure_flag});
    if (const auto& angles = state.first_picture.angles) {
      v.view.phi = angles->phi;
      v.view.theta = angles->theta;
      viewer::rewrite_angles(screen, v.view, state.display.values);
    }
    v.first_structure_set_up = true;
  }
  v.selected_wire = 1;
  forget_results(state, console);
  viewer::forget_findings(screen, v.finding_walk, state.display.values);
  // D's wire numbers belong to the structure that was shown (its row is cleared before the data
  // line, which may run on into it), and markers name the segments of this one.
  viewer::clear_distance_mark(screen, state.display.values, v.annotations);
  viewer::write_listing_start(screen, v.data_line_length, state.table, state.display.values);
  v.markers = deck::place_markers(state.control_cards, state.table);
  v.ground = viewer::ground_of(state.control_cards.ground, state.card_notes.ground);
  v.finding_marks = false;
  viewer::clear_note(screen, v.note, state.display.values, viewer::rows_in_use(v));
  if (state.mirror == Mirror::kX) viewer::mirror_step(state.table);
  // Fitted on the table as it is drawn, mirrored or not.
  if (state.first_picture.fit) {
    viewer::fit_picture(screen, v.view, state.table, state.display.values,
                        state.nec2_structure.patches, state.mirror == Mirror::kX);
    v.turns_about_middle = true;
  }
}

// The structure read again after its deck changed: drawn as it was shown, the angles, scale,
// shifts, colours and annotation keys kept, the selection and D's mark held within the new wire
// count. J checks it afresh.
void set_up_reloaded_view(ProgramState& state, console::Console& console) {
  viewer::ViewerSession& v = state.session;
  console::Screen& screen = console.screen;
  const viewer::ModeValues& mode = state.display.values;
  const bool mirrored = state.mirror == Mirror::kX;
  // The engine's results belong to the geometry as it was: R runs it again on the new one.
  forget_results(state, console);
  const auto count = std::max<std::int16_t>(state.table.wire_count, 1);
  v.selected_wire = std::clamp<std::int16_t>(v.selected_wire, 1, count);
  viewer::forget_findings(screen, v.finding_walk, mode);
  v.finding_marks = false;
  if (v.annotations.distance_from > state.table.wire_count) {
    viewer::clear_distance_mark(screen, mode, v.annotations);
  }
  v.markers = deck::place_markers(state.control_cards, state.table);
  v.ground = viewer::ground_of(state.control_cards.ground, state.card_notes.ground);
  viewer::clear_note(screen, v.note, mode, viewer::rows_in_use(v));
  if (mirrored) viewer::mirror_step(state.table);
  viewer::write_data_line(screen, v.data_line_length, state.table, v.selected_wire, mirrored, mode);
  if (v.annotations.distance_from != 0) {
    viewer::write_distance_row(screen, mode, state.table, v.annotations, v.selected_wire, mirrored);
  }
  viewer::write_home_line(screen, mode, state.next_structure_flag);
}

// " - reloaded 14:03:27", the local time of day.
std::string reloaded_note() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (::localtime_r(&now, &local) == nullptr ||
      std::strftime(text, sizeof text, "%H:%M:%S", &local) == 0) {
    return " - reloaded";
  }
  return std::string(" - reloaded ") + text;
}

// "tolvane - yagi3.nec - structure 1": the deck's file name without its folders.
std::string window_title(const ProgramState& state, const ProgramInfo& info) {
  return info.name + " - " + std::filesystem::path(deck_file_name(state)).filename().string() +
         " - structure " + std::to_string(state.structure_number);
}

// The view loop of one structure: draw, wait for a key, act on it, until HOME is honoured, ESC,
// or a file dropped on the window.
viewer::KeyOutcome run_view_loop(ProgramState& state, console::Console& console,
                                 const ProgramInfo& info, std::ostream& err) {
  viewer::ViewContext context{.console = console,
                              .mode = state.display.values,
                              .table = state.table,
                              .session = state.session,
                              .mirror_x = state.mirror == Mirror::kX,
                              .next_structure_flag = state.next_structure_flag,
                              .palette_table = state.display.palette_table,
                              .picture_key_action = &output::act_on_picture_key,
                              .patches = state.nec2_structure.patches,
                              .card_notes = &state.card_notes,
                              .check_settings = &state.check_settings};
  context.results_action = [&](viewer::ViewContext&) {
    return toggle_results(state, console, info.name, err, state.live_window);
  };
  // A key script's next key that only changes the view has the picture drawn again at once:
  // the picture before it would be covered unseen, and is not drawn.
  const auto* script = dynamic_cast<const console::ScriptFrontEnd*>(console.front);
  for (;;) {
    rewrite_results_rows(state, console);
    const std::string* next = script != nullptr ? script->next_key() : nullptr;
    if (next == nullptr || !viewer::only_redraws(viewer::key_character(*next))) {
      viewer::draw_picture(console.screen, viewer::scene_of(context));
      state.picture_drawn = true;
    }
    viewer::KeyOutcome outcome = viewer::KeyOutcome::kWait;
    while (outcome == viewer::KeyOutcome::kWait) {
      outcome = viewer::act_on_input(context, console::wait_input(console));
    }
    if (outcome != viewer::KeyOutcome::kRedraw) return outcome;
  }
}

// A failure reported once the display is open goes to standard error and, in a window, into a
// message box that waits to be closed: a program started from a desktop menu has nowhere else
// to say it.
void tell(console::Console& console, const ProgramInfo& info, std::ostream& err,
          const std::string& text) {
  err << text;
  const auto first = text.find_first_not_of('\n');
  const auto last = text.find_last_not_of('\n');
  if (first != std::string::npos) {
    console::show_error(console, info.name, text.substr(first, last - first + 1));
  }
}

// A platform failure once the display is open ends the run, the display closed after it is told.
ExitStatus fail(ProgramState& state, console::Console& console, const ProgramInfo& info,
                const console::PlatformFailure& failure, std::ostream& err) {
  std::ostringstream text;
  const ExitStatus status = report_platform_failure(text, info.name, failure);
  tell(console, info, err, text.str());
  exit_sequence(console, state.deck_file);
  return status;
}

// A file dropped on the window: its first structure is shown as HOME after the last structure
// would show it, the view as the user left it. One that cannot be opened or read is reported,
// and the deck shown stays.
void open_dropped_deck(ProgramState& state, console::Console& console, const ProgramInfo& info,
                       std::ostream& err) {
  const std::string path = std::exchange(state.session.deck_to_open, {});
  console::TextFile file;
  // Only a regular file: a pipe with no writer (or a device) would hold the window's thread in
  // the open or the read, and the window would stop answering.
  if (std::string why; !file.open_regular(path, why)) {
    std::ostringstream text;
    report_platform_failure(text, info.name, {"open deck", path, why});
    tell(console, info, err, text.str());
    return;
  }
  if (const auto stop = read_other_deck(state, file, path)) {
    std::ostringstream text;
    report_read_stop(text, info.name, path, *stop, state.read_settings);
    tell(console, info, err, text.str());
    return;
  }
  report_skipped_cards(err, info.name, state);
  set_up_view(state, console);
  viewer::write_home_line(console.screen, state.display.values, state.next_structure_flag);
  console::set_title(console, window_title(state, info));
  if (state.engine.at_first_picture)
    toggle_results(state, console, info.name, err, state.live_window);
}

// How long the title says that the deck was read again.
constexpr int kReloadedNoteMs = 2000;

// The window watches the file of the deck shown, unless --no-watch.
void watch_shown_deck(ProgramState& state, console::Console& console) {
  const std::string path = deck_file_name(state);
  if (console.front != nullptr && state.watch_deck && !path.empty())
    console.front->watch_deck(path);
}

// The deck's file changed: the structure shown is read again and drawn with the view kept. A
// reading that fails keeps the picture and says why on the first free row below the data line and
// on standard error; the next good one takes the row away.
void reload_shown_deck(ProgramState& state, console::Console& console, const ProgramInfo& info,
                       std::ostream& err) {
  viewer::ViewerSession& v = state.session;
  if (const auto stop = reload_deck(state)) {
    std::ostringstream text;
    report_read_stop(text, info.name, deck_file_name(state), *stop, state.read_settings);
    err << text.str();
    std::string line = text.str();
    const auto first = line.find_first_not_of('\n');
    line = first == std::string::npos ? std::string() : line.substr(first);
    line = line.substr(0, line.find('\n'));
    viewer::write_note(console.screen, v.note, state.display.values, viewer::rows_in_use(v),
                       "NOT RELOADED: " + line);
    return;
  }
  set_up_reloaded_view(state, console);
  console::set_title(console, window_title(state, info));
  if (console.front != nullptr) console.front->note_in_title(reloaded_note(), kReloadedNoteMs);
}

}  // namespace

std::optional<console::PixelRect> saved_part(const console::Screen& screen, bool crop) {
  if (!crop) return std::nullopt;
  return viewer::picture_area(viewer::mode_values_of(screen.mode()).frame_bottom);
}

std::unique_ptr<ProgramState> make_program_state(const Options& options, const ProgramInfo& info) {
  auto state = std::make_unique<ProgramState>();
  state->mirror = info.mirror;
  state->read_settings.reading = reading_of(options);
  state->read_settings.expand = options.expand;
  state->session.printer_device = options.printer;
  state->first_picture = FirstPicture{options.fit, options.view};
  EngineSettings& engine = state->engine;
  if (!options.engine.empty()) {
    engine.program = options.engine;
    engine.named = true;
  }
  engine.time_limit_seconds = options.engine_timeout;
  engine.z0 = options.z0;
  engine.frequency_mhz = options.frequency_mhz;
  engine.at_first_picture = options.results;
  state->session.shows_selection = !options.crop;
  state->watch_deck = !options.no_watch;
  return state;
}

ExitStatus run_display(ProgramState& state, console::Console& console, const ProgramInfo& info,
                       std::ostream& err) {
  const auto display = select_display_mode(console);
  if (!display) {
    exit_sequence(console, state.deck_file);
    err << '\n' << kNoGraphicsMessage << '\n';
    if (const std::string why = console.front->mode_failure(); !why.empty()) {
      err << '(' << printable(why) << ")\n";
    }
    return ExitStatus::kNoGraphics;
  }
  state.display = *display;
  state.table.extent = 0.0F;
  // The J key checks the structure shown, its cards included.
  state.read_settings.notes = &state.card_notes;
  // A deck already open (bytes handed over in memory) is read as it is.
  if (!state.deck_file.is_open()) {
    if (const auto failure = open_deck(state)) return fail(state, console, info, *failure, err);
    watch_shown_deck(state, console);
  }
  warn_of_symbols(state, info.name, err);
  state.next_structure_flag = false;
  for (;;) {
    const auto stop = read_next_structure(state);
    report_skipped_cards(err, info.name, state);
    if (stop) {
      std::ostringstream text;
      const ExitStatus status =
          report_read_stop(text, info.name, deck_file_name(state), *stop, state.read_settings);
      tell(console, info, err, text.str());
      exit_sequence(console, state.deck_file);
      return status;
    }
    set_up_view(state, console);
    console::set_title(console, window_title(state, info));
    if (state.engine.at_first_picture)
      toggle_results(state, console, info.name, err, state.live_window);
    viewer::KeyOutcome outcome = run_view_loop(state, console, info, err);
    while (outcome == viewer::KeyOutcome::kOpenDeck || outcome == viewer::KeyOutcome::kReloadDeck) {
      if (outcome == viewer::KeyOutcome::kOpenDeck) {
        open_dropped_deck(state, console, info, err);
        watch_shown_deck(state, console);
      } else {
        reload_shown_deck(state, console, info, err);
      }
      outcome = run_view_loop(state, console, info, err);
    }
    if (outcome == viewer::KeyOutcome::kQuit) break;
    if (outcome == viewer::KeyOutcome::kOutputFailed) {
      const console::PlatformFailure failure = state.session.output_failure.value_or(
          console::PlatformFailure{"write output", "", "unknown failure"});
      return fail(state, console, info, failure, err);
    }
    if (const auto failure = prepare_next_structure(state)) {
      return fail(state, console, info, *failure, err);
    }
  }
  exit_sequence(console, state.deck_file);
  return state.engine_failed ? ExitStatus::kEngineFailure : ExitStatus::kOk;
}

namespace {

ExitStatus save_screenshot(const console::Screen& screen, bool picture_drawn,
                           const std::string& path, bool crop, const std::string& program,
                           std::ostream& err) {
  if (path.empty()) return ExitStatus::kOk;
  if (!picture_drawn || screen.mode() == console::ScreenMode::kText) {
    // A run that ended before its first picture (a deck error, no graphics mode) leaves nothing
    // of the deck on the screen: a file of it would pass for a picture of an empty deck.
    err << program << ": no screenshot written to " << printable(path)
        << ": the run ended before a picture was drawn\n";
    return ExitStatus::kOk;
  }
  if (const auto failure = console::write_png(screen, path, saved_part(screen, crop))) {
    return report_platform_failure(err, program, *failure);
  }
  return ExitStatus::kOk;
}

ExitStatus save_svg(const console::Screen& screen, const console::DrawingRecord& record,
                    bool picture_drawn, const std::string& path, const std::string& program,
                    std::ostream& err) {
  if (path.empty()) return ExitStatus::kOk;
  if (!picture_drawn || screen.mode() == console::ScreenMode::kText) {
    err << program << ": no SVG written to " << printable(path)
        << ": the run ended before a picture was drawn\n";
    return ExitStatus::kOk;
  }
  if (const auto failure = output::write_svg(screen, record, path)) {
    return report_platform_failure(err, program, *failure);
  }
  return ExitStatus::kOk;
}

// How bad an end is, for the status of a listing of several decks: a fault found in a deck, a
// deck refused, a file that could not be read or written.
int weight_of(ExitStatus status) {
  switch (status) {
    case ExitStatus::kOk:
      return 0;
    case ExitStatus::kFindings:
      return 1;
    case ExitStatus::kDeckError:
    case ExitStatus::kEngineFailure:
      return 2;
    default:
      return 3;
  }
}

// The listing of each deck in turn, headed "# deck NAME", as the listing of one deck would be.
// The status is the worst of theirs; a write to standard output that fails ends it at once.
ExitStatus list_decks(const Options& options, const ProgramInfo& info, ProgramStreams streams) {
  ExitStatus worst = ExitStatus::kOk;
  for (const std::string& deck_name : options.arguments) {
    auto state = make_program_state(options, info);
    state->deck_name = deck_name;
    state->check_settings.frequency_mhz = options.frequency_mhz;
    streams.out << "# deck " << printable(deck_name) << '\n';
    ExitStatus status = ExitStatus::kOk;
    if (const auto failure = open_deck_file(*state, deck_name)) {
      if (finish_output(streams.out, streams.err, info.name) != ExitStatus::kOk) {
        return ExitStatus::kPlatformFailure;
      }
      status = report_platform_failure(streams.err, info.name, *failure);
    } else if (options.check) {
      state->warn_of_symbols_when_read = true;
      status = list_findings(*state, info.name, streams.out, streams.err);
    } else if (options.currents) {
      status = list_currents(*state, info.name, streams.out, streams.err);
    } else {
      state->warn_of_symbols_when_read = true;
      status =
          (options.wires ? list_wires : list_segments)(*state, info.name, streams.out, streams.err);
    }
    if (weight_of(status) > weight_of(worst)) worst = status;
    if (console::write_error_of(streams.out) != 0) break;
  }
  return worst;
}

// Several words after the options name several decks to list when they do not name one file
// together (a name with blanks in it) and the first of them opens.
bool names_several_decks(const Options& options) {
  return options.arguments.size() > 1 &&
         console::file_test(options.deck_name) != console::FileTest::kOpens &&
         console::file_test(options.arguments.front()) == console::FileTest::kOpens;
}

}  // namespace

int run(const std::vector<std::string>& args, const ProgramInfo& info, WindowFactory window_factory,
        ProgramStreams streams) {
  const std::string variable = options_variable(info.name);
  const char* kept = std::getenv(variable.c_str());
  const auto parsed =
      parse_options(args, words_of(kept != nullptr ? std::string_view(kept) : ""), variable);
  if (!parsed.options) {
    report_usage_error(streams.err, info.name, parsed.error);
    return code_of(ExitStatus::kUsage);
  }
  const Options& options = *parsed.options;
  if (options.help) {
    streams.out << usage_text(info.name);
    return code_of(finish_output(streams.out, streams.err, info.name));
  }
  if (options.version) {
    streams.out << info.name << ' ' << NECVIEW_VERSION << '\n';
    return code_of(finish_output(streams.out, streams.err, info.name));
  }

  if (!options.batch.empty()) {
    // Progress only where a person watches: the process's own standard error, a terminal.
    const bool progress = &streams.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    // The page tells how it was made: the kept options, then the command line.
    std::string run_text;
    if (kept != nullptr && *kept != '\0') {
      run_text += variable;
      run_text += "=\"";
      run_text += printable(kept);
      run_text += "\" ";
    }
    run_text += info.name;
    for (const std::string& arg : args) {
      run_text += ' ';
      run_text += printable(arg);
    }
    return code_of(run_batch(options, info, streams.err, progress, run_text));
  }
  if (!options.html.empty()) return code_of(run_html_page(options, info, streams.err));

  const bool listing = options.wires || options.segments || options.check || options.currents;
  if (listing && names_several_decks(options)) {
    return code_of(list_decks(options, info, streams));
  }

  auto state = make_program_state(options, info);
  bool answer_too_long = false;
  auto name = obtain_deck_name(options.deck_name, streams.in, streams.out, streams.err, info.name,
                               &answer_too_long);
  // A prompt that could not be written is a failure of its own, whatever the answer.
  if (finish_output(streams.out, streams.err, info.name) != ExitStatus::kOk) {
    return code_of(ExitStatus::kPlatformFailure);
  }
  if (!name) {
    streams.err << info.name << ": no deck to open: "
                << (answer_too_long ? "the answer is longer than " +
                                          std::to_string(console::kLineLimit) + " characters"
                                    : std::string("the input ended while the name was asked for"))
                << '\n';
    return code_of(ExitStatus::kUsage);
  }
  state->deck_name = std::move(*name);

  state->check_settings.frequency_mhz = options.frequency_mhz;
  state->check_settings.all = options.all_findings;
  state->check_settings.frequency_from_deck = options.frequency_from_deck;
  // --expand writes one deck: several would not make one deck an engine reads.
  if (listing || options.expand) {
    if (const auto failure = open_deck(*state)) {
      return code_of(report_platform_failure(streams.err, info.name, *failure));
    }
    state->warn_of_symbols_when_read = true;
    if (options.check) return code_of(list_findings(*state, info.name, streams.out, streams.err));
    if (options.currents) {
      return code_of(list_currents(*state, info.name, streams.out, streams.err));
    }
    if (options.expand) return code_of(list_expanded(*state, info.name, streams.out, streams.err));
    const auto list = options.wires ? list_wires : list_segments;
    return code_of(list(*state, info.name, streams.out, streams.err));
  }

  auto front = make_front_end(options, info, deck_file_name(*state), window_factory, streams.err);
  state->live_window = !options.keys.has_value() && window_factory != nullptr;
  console::Console console;
  console.front = front.get();
  console::DrawingRecord record;
  if (!options.svg.empty()) console.screen.record = &record;
  ExitStatus status = run_display(*state, console, info, streams.err);
  const ExitStatus shot = save_screenshot(console.screen, state->picture_drawn, options.screenshot,
                                          options.crop, info.name, streams.err);
  if (status == ExitStatus::kOk) status = shot;
  const ExitStatus svg =
      save_svg(console.screen, record, state->picture_drawn, options.svg, info.name, streams.err);
  if (status == ExitStatus::kOk) status = svg;
  return code_of(status);
}

}  // namespace shell

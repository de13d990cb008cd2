#include "viewer/view_loop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "console/front_end.h"
#include "viewer/distance_row.h"
#include "viewer/fit.h"
#include "viewer/highlight.h"
#include "viewer/panel.h"
#include "viewer/wire_pick.h"

namespace viewer {

namespace {

namespace scan = console::scan;

// 2 to the power 1/4, in double precision.
const double kScaleStep = std::pow(2.0, 0.25);

// A whole number of degrees in [0, 360): rounded to nearest (halves to even), then the
// remainder, which keeps the sign of a dividend that is never negative here.
float whole_degrees_mod_360(double degrees) {
  return static_cast<float>(std::fmod(std::nearbyint(degrees), 360.0));
}

KeyOutcome change_scale(ViewContext& c, double factor) {
  const auto scale = static_cast<float>(factor * static_cast<double>(c.session.view.scale));
  // A press that would make the window infinite or empty leaves the scale as it is.
  if (scale_is_usable(scale)) set_scale(c.session.view, scale);
  rewrite_axis_length(c.console.screen, c.session.view);
  set_world_window(c.console.screen, c.session.view);
  return KeyOutcome::kRedraw;
}

// Moves the window by tenths of its height; the picture moves the other way.
KeyOutcome shift(ViewContext& c, int tenths_x, int tenths_y) {
  ViewState& v = c.session.view;
  const float step = v.scale / 10.0F;
  if (tenths_y < 0) v.axis_shift_y -= step;
  if (tenths_y > 0) v.axis_shift_y += step;
  if (tenths_x < 0) v.axis_shift_x -= step;
  if (tenths_x > 0) v.axis_shift_x += step;
  set_world_window(c.console.screen, v);
  return KeyOutcome::kRedraw;
}

KeyOutcome reset_shifts(ViewContext& c) {
  c.session.turns_about_middle = false;
  c.session.view.axis_shift_x = 0.0F;
  c.session.view.axis_shift_y = 0.0F;
  set_world_window(c.console.screen, c.session.view);
  return KeyOutcome::kRedraw;
}

void turn_phi(ViewState& v, double by) {
  v.phi = whole_degrees_mod_360(static_cast<double>(v.phi) + by);
}

// RIGHT adds 370 degrees to PHI and keeps the whole number of degrees mod 360 (see
// whole_degrees_mod_360): ten degrees on, where LEFT takes ten off and adds 360 below 0.
constexpr double kRightTurn = 370.0;

// The angles before a turn, so that a fitted view can keep the structure's middle in place.
struct Angles {
  float phi;
  float theta;
};

Angles angles_of(const ViewContext& c) { return {c.session.view.phi, c.session.view.theta}; }

KeyOutcome rotated(ViewContext& c, Angles before) {
  if (c.session.turns_about_middle) {
    if (const auto middle = structure_middle(c.table, c.patches, c.mirror_x)) {
      keep_in_place(c.session.view, *middle, before.phi, before.theta);
      set_world_window(c.console.screen, c.session.view);
    }
  }
  rewrite_angles(c.console.screen, c.session.view, c.mode);
  return KeyOutcome::kRedraw;
}

KeyOutcome fit(ViewContext& c) {
  fit_picture(c.console.screen, c.session.view, c.table, c.mode, c.patches, c.mirror_x);
  c.session.turns_about_middle = true;
  return KeyOutcome::kRedraw;
}

KeyOutcome turn_right(ViewContext& c) {
  const Angles before = angles_of(c);
  turn_phi(c.session.view, kRightTurn);
  return rotated(c, before);
}

KeyOutcome turn_left(ViewContext& c) {
  const Angles before = angles_of(c);
  ViewState& v = c.session.view;
  v.phi -= 10.0F;
  if (v.phi < 0.0F) v.phi += 360.0F;
  return rotated(c, before);
}

// THETA past a pole comes back on the far side of it, with PHI turned half a turn.
KeyOutcome turn_up(ViewContext& c) {
  const Angles before = angles_of(c);
  ViewState& v = c.session.view;
  v.theta += 10.0F;
  if (v.theta > 180.0F) {
    v.theta = 360.0F - v.theta;
    turn_phi(v, 180.0);
  }
  return rotated(c, before);
}

KeyOutcome turn_down(ViewContext& c) {
  const Angles before = angles_of(c);
  ViewState& v = c.session.view;
  v.theta -= 10.0F;
  if (v.theta < 0.0F) {
    v.theta = -v.theta;
    turn_phi(v, 180.0);
  }
  return rotated(c, before);
}

KeyOutcome next_colour(std::int16_t& setting) {
  setting = static_cast<std::int16_t>(setting + 1 > 15 ? 0 : setting + 1);
  return KeyOutcome::kRedraw;
}

void write_distance(ViewContext& c) {
  write_distance_row(c.console.screen, c.mode, c.table, c.session.annotations,
                     c.session.selected_wire, c.mirror_x);
  // A data line too long for its row runs on into this one: once the row is cleared, the line
  // is written again whole.
  if (c.session.annotations.distance_from == 0 &&
      c.session.data_line_length > console::kTextColumns) {
    write_data_line(c.console.screen, c.session.data_line_length, c.table, c.session.selected_wire,
                    c.mirror_x, c.mode);
  }
}

// The selection moved, by any key: the data line, and D's distance to the new wire.
void show_wire(ViewContext& c, std::int16_t wire) {
  c.session.selected_wire = wire;
  write_data_line(c.console.screen, c.session.data_line_length, c.table, wire, c.mirror_x, c.mode);
  if (c.session.annotations.distance_from != 0) write_distance(c);
}

// The selection moved by a key other than J: J's finding goes with it.
KeyOutcome select_wire(ViewContext& c, std::int16_t wire) {
  clear_finding_row(c.console.screen, c.session.finding_walk, c.mode);
  c.session.finding_marks = false;
  show_wire(c, wire);
  return KeyOutcome::kRedraw;
}

// J: the next finding of the structure shown, its wire selected; the check runs at the first
// press.
// The check of the structure shown. In a window it runs beside the loop, which keeps the window
// answering and ends the program at ESC (keys other than ESC pressed meanwhile are passed over);
// a key script's keys wait for it, so that the script's run is the same on any machine. False
// when ESC ended it.
bool run_check(ViewContext& c, std::vector<check::Finding>& findings) {
  static const deck::CardNotes no_notes;
  const deck::CardNotes& notes = c.card_notes ? *c.card_notes : no_notes;
  check::CheckSettings settings = c.check_settings ? *c.check_settings : check::CheckSettings{};
  // Without --freq, the structure's own FR card.
  if (!settings.frequency_mhz) settings.frequency_from_deck = true;
  console::FrontEnd* front = c.console.front;
  if (front == nullptr || !front->keys_while_busy()) {
    findings = check::check_structure(c.table, notes, settings, c.patches);
    return true;
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  settings.search.stop = &stop;
  std::thread worker([&] {
    try {
      findings = check::check_structure(c.table, notes, settings, c.patches);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  write_finding_row(c.console.screen, c.session.finding_walk, c.mode, kCheckingText);
  front->show(c.console.screen);
  bool ended = false;
  constexpr auto kPoll = std::chrono::milliseconds(15);
  while (!done) {
    if (front->read_key() == std::string(1, console::kEscKey)) {
      stop = true;
      ended = true;
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return !ended;
}

KeyOutcome show_next_finding(ViewContext& c) {
  FindingWalk& walk = c.session.finding_walk;
  walk.beside_home_line = c.next_structure_flag;
  if (!walk.checked) {
    if (!run_check(c, walk.findings)) return KeyOutcome::kQuit;
    order_for_walk(walk.findings);
    walk.checked = true;
    walk.next = 0;
  }
  // Every press shows the rings again, as it shows the row again after + or -.
  c.session.finding_marks = true;
  if (walk.findings.empty()) {
    write_finding_row(c.console.screen, walk, c.mode, kNoFindingsText);
    return KeyOutcome::kRedraw;
  }
  const std::size_t number = walk.next;
  const check::Finding& finding = walk.findings[number];
  walk.next = (number + 1) % walk.findings.size();
  if (finding.wire != 0) show_wire(c, static_cast<std::int16_t>(finding.wire));
  walk.other_wire = static_cast<std::int16_t>(finding.other_wire);
  write_finding_row(c.console.screen, walk, c.mode,
                    finding_text(finding, number + 1, walk.findings.size()));
  return KeyOutcome::kRedraw;
}

KeyOutcome toggle(bool& setting) {
  setting = !setting;
  return KeyOutcome::kRedraw;
}

// D: marks the selected wire, or clears the mark.
KeyOutcome mark_for_distance(ViewContext& c) {
  std::int16_t& from = c.session.annotations.distance_from;
  from = from == 0 ? c.session.selected_wire : std::int16_t{0};
  write_distance(c);
  return KeyOutcome::kRedraw;
}

// A fitted view is fitted again along each axis, so that no view of it is cut off.
KeyOutcome next_axis_view(ViewContext& c) {
  const Angles before = angles_of(c);
  ViewState& v = c.session.view;
  viewer::next_axis_view(c.session.axis_views, v.phi, v.theta);
  if (c.session.turns_about_middle) {
    rewrite_angles(c.console.screen, v, c.mode);
    return fit(c);
  }
  return rotated(c, before);
}

Annotations& annotations(ViewContext& c) { return c.session.annotations; }

// U: the ground the structure asks for on or off; with none asked for, FREE SPACE says so.
KeyOutcome show_ground(ViewContext& c) {
  ViewerSession& s = c.session;
  if (s.ground.asked) return toggle(s.annotations.ground);
  if (s.note.row != 0 && s.note.text == kFreeSpaceText) {
    clear_note(c.console.screen, s.note, c.mode, rows_in_use(s));
  } else {
    write_note(c.console.screen, s.note, c.mode, rows_in_use(s), kFreeSpaceText);
  }
  return KeyOutcome::kRedraw;
}

KeyOutcome write_picture(ViewContext& c, PictureKey key) {
  return c.picture_key_action != nullptr ? c.picture_key_action(c, key) : KeyOutcome::kWait;
}

ColourSettings& colours(ViewContext& c) { return c.session.view.colours; }

// A key of the table: one key character, or a letter in either case.
struct KeyMatch {
  char key;
  bool either_case = false;

  constexpr bool matches(char k) const {
    return k == key || (either_case && k == key - ('a' - 'A'));
  }
};

constexpr KeyMatch letter(char lower) { return {lower, true}; }

struct KeyRow {
  KeyMatch match;
  KeyOutcome (*act)(ViewContext& c);
  // The key changes the view (and the panel) without looking at the screen, and always asks
  // for the picture to be drawn again, over the whole picture area.
  bool only_redraws = false;
};

// Every key the loop acts on, in the order the keys are tested: the first row that matches
// acts. A capital letter whose code is a scan code is taken by the scan code's row ("G" is
// HOME); a key that no row matches draws the picture again.
constexpr KeyRow kKeyTable[] = {
    {{scan::kEnd}, [](ViewContext&) { return KeyOutcome::kRedraw; }, true},
    {{scan::kHome},
     [](ViewContext& c) {
       return c.next_structure_flag ? KeyOutcome::kNextStructure : KeyOutcome::kWait;
     }},
    {letter('t'), [](ViewContext& c) { return write_picture(c, PictureKey::kBmpFile); }},
    {{scan::kPgUp}, [](ViewContext& c) { return change_scale(c, kScaleStep); }, true},
    {{scan::kPgDn}, [](ViewContext& c) { return change_scale(c, 1.0 / kScaleStep); }, true},
    // The digits move the picture as they lie on the keypad: x, then y, in tenths moved.
    {{'6'}, [](ViewContext& c) { return shift(c, -1, 0); }},
    {{'4'}, [](ViewContext& c) { return shift(c, 1, 0); }},
    {{'8'}, [](ViewContext& c) { return shift(c, 0, -1); }},
    {{'2'}, [](ViewContext& c) { return shift(c, 0, 1); }},
    {{'9'}, [](ViewContext& c) { return shift(c, -1, -1); }},
    {{'7'}, [](ViewContext& c) { return shift(c, 1, -1); }},
    {{'3'}, [](ViewContext& c) { return shift(c, -1, 1); }},
    {{'1'}, [](ViewContext& c) { return shift(c, 1, 1); }},
    {{'0'}, reset_shifts},
    {letter('f'), fit, true},
    {{scan::kRight}, turn_right},
    {{scan::kLeft}, turn_left},
    {{scan::kUp}, turn_up},
    {{scan::kDown}, turn_down},
    {{'-'},
     [](ViewContext& c) {
       return select_wire(c, previous_wire(c.session.selected_wire, c.table.wire_count));
     }},
    {{'+'},
     [](ViewContext& c) {
       return select_wire(c, next_wire(c.session.selected_wire, c.table.wire_count));
     }},
    {letter('n'),
     [](ViewContext& c) {
       return select_wire(
           c, ask_for_wire_number(c.console, c.session.selected_wire, c.table.wire_count));
     }},
    {letter('l'), [](ViewContext& c) { return next_colour(colours(c).wire_colour); }},
    {letter('s'), [](ViewContext& c) { return next_colour(colours(c).highlight_colour); }},
    {letter('x'), [](ViewContext& c) { return next_colour(colours(c).x_axis_colour); }},
    {letter('y'), [](ViewContext& c) { return next_colour(colours(c).y_axis_colour); }},
    {letter('z'), [](ViewContext& c) { return next_colour(colours(c).z_axis_colour); }},
    {letter('b'), [](ViewContext& c) { return next_colour(colours(c).background_colour); }},
    // F7 and F10 end in the codes of A and D, and act as they do.
    {letter('a'), [](ViewContext& c) { return toggle(annotations(c).tags); }},
    {letter('w'), [](ViewContext& c) { return toggle(annotations(c).wire_numbers); }},
    {letter('e'), [](ViewContext& c) { return toggle(annotations(c).segment_ends); }},
    {letter('v'), next_axis_view},
    {letter('d'), mark_for_distance},
    {letter('o'), [](ViewContext& c) { return write_picture(c, PictureKey::kPrint); }},
    {letter('c'), [](ViewContext& c) { return write_picture(c, PictureKey::kPcxFile); }},
    {letter('j'), show_next_finding},
    {letter('u'), show_ground},
    // INS ends in the code of R, and acts as it does.
    {letter('r'),
     [](ViewContext& c) { return c.results_action ? c.results_action(c) : KeyOutcome::kRedraw; }},
    {{console::kEscKey}, [](ViewContext&) { return KeyOutcome::kQuit; }},
};

}  // namespace

char key_character(std::string_view key_string) {
  if (key_string.empty()) return 0;
  if (key_string == "O") return 'o';
  return key_string.back();
}

Scene scene_of(const ViewContext& c) {
  const std::int16_t selected =
      c.session.shows_selection ? c.session.selected_wire : std::int16_t{0};
  Scene scene{.table = c.table,
              .view = c.session.view,
              .selected_wire = selected,
              .mirror_x = c.mirror_x,
              .frame_bottom = c.mode.frame_bottom,
              .patches = c.patches,
              .annotations = &c.session.annotations,
              .markers = &c.session.markers,
              .other_wire = c.session.finding_walk.other_wire,
              .ground = &c.session.ground,
              .results = &c.session.results};
  if (c.session.finding_marks) scene.finding_marks = c.session.finding_walk.findings;
  return scene;
}

RowsInUse rows_in_use(const ViewerSession& session) {
  return {session.annotations, session.finding_walk, session.data_line_length};
}

bool writes_output(char key) {
  // END shares its code with a capital O and is tested before it.
  return letter('t').matches(key) || letter('c').matches(key) ||
         (letter('o').matches(key) && key != scan::kEnd);
}

bool only_redraws(char key) {
  for (const KeyRow& row : kKeyTable) {
    if (row.match.matches(key)) return row.only_redraws;
  }
  return false;
}

KeyOutcome act_on_key(ViewContext& c, char key) {
  for (const KeyRow& row : kKeyTable) {
    if (row.match.matches(key)) return row.act(c);
  }
  return KeyOutcome::kRedraw;
}

KeyOutcome turn_view(ViewContext& c, double phi_by, double theta_by) {
  const Angles before = angles_of(c);
  ViewState& v = c.session.view;
  double phi = std::fmod(static_cast<double>(v.phi) + phi_by, 360.0);
  if (phi < 0.0) phi += 360.0;
  if (phi >= 360.0) phi -= 360.0;  // a sliver below 0 that the addition rounded up to 360
  v.phi = static_cast<float>(phi);
  v.theta = static_cast<float>(std::clamp(static_cast<double>(v.theta) + theta_by, 0.0, 180.0));
  return rotated(c, before);
}

KeyOutcome zoom_view(ViewContext& c, int steps) {
  for (int i = 0; i < steps; ++i) change_scale(c, kScaleStep);
  for (int i = 0; i > steps; --i) change_scale(c, 1.0 / kScaleStep);
  return KeyOutcome::kRedraw;
}

KeyOutcome zoom_about(ViewContext& c, int steps, int x, int y) {
  const console::PixelRect area = picture_area(c.mode.frame_bottom);
  if (x < area.x1 || x > area.x2 || y < area.y1 || y > area.y2) return zoom_view(c, steps);
  ViewState& v = c.session.view;
  // The plane's point under the pixel, before and after: the shifts make up the difference.
  const auto under = [&](const console::WorldRect& w) {
    return std::array<double, 2>{w.x1 + (x - area.x1) * (w.x2 - w.x1) / (area.x2 - area.x1),
                                 w.y1 + (area.y2 - y) * (w.y2 - w.y1) / (area.y2 - area.y1)};
  };
  const auto before = under(world_window_of(v));
  zoom_view(c, steps);
  const auto after = under(world_window_of(v));
  const double shift_x = static_cast<double>(v.axis_shift_x) + (before[0] - after[0]);
  const double shift_y = static_cast<double>(v.axis_shift_y) + (before[1] - after[1]);
  if (std::isfinite(static_cast<float>(shift_x)) && std::isfinite(static_cast<float>(shift_y))) {
    v.axis_shift_x = static_cast<float>(shift_x);
    v.axis_shift_y = static_cast<float>(shift_y);
    set_world_window(c.console.screen, v);
  }
  return KeyOutcome::kRedraw;
}

KeyOutcome move_picture(ViewContext& c, int dx, int dy) {
  ViewState& v = c.session.view;
  const console::WorldRect window = world_window_of(v);
  const console::PixelRect area = picture_area(c.mode.frame_bottom);
  // The window moves against the picture: right on the screen is +x of the window, down is -y.
  const double per_column = (window.x2 - window.x1) / (area.x2 - area.x1);
  const double per_row = (window.y2 - window.y1) / (area.y2 - area.y1);
  v.axis_shift_x = static_cast<float>(static_cast<double>(v.axis_shift_x) - dx * per_column);
  v.axis_shift_y = static_cast<float>(static_cast<double>(v.axis_shift_y) + dy * per_row);
  set_world_window(c.console.screen, v);
  return KeyOutcome::kRedraw;
}

KeyOutcome select_wire_at(ViewContext& c, int x, int y) {
  const std::int16_t wire = wire_nearest(c.console.screen, scene_of(c), x, y);
  if (wire == 0) return KeyOutcome::kWait;
  select_wire(c, wire);
  return KeyOutcome::kRedraw;
}

KeyOutcome act_on_pointer(ViewContext& c, const console::PointerAction& action) {
  using Kind = console::PointerAction::Kind;
  switch (action.kind) {
    case Kind::kDrag:
      return turn_view(c, -action.dx, -action.dy);
    case Kind::kRightDrag:
      return move_picture(c, action.dx, action.dy);
    case Kind::kWheel:
      // A notch away zooms in, as PGDN does.
      if (action.at_point) return zoom_about(c, -action.notches, action.x, action.y);
      return zoom_view(c, -action.notches);
    case Kind::kClick:
      return select_wire_at(c, action.x, action.y);
  }
  return KeyOutcome::kWait;
}

KeyOutcome act_on_input(ViewContext& c, const console::Input& input) {
  if (input.deck_changed) return KeyOutcome::kReloadDeck;
  if (input.pointer) return act_on_pointer(c, *input.pointer);
  if (!input.dropped_file.empty()) {
    c.session.deck_to_open = input.dropped_file;
    return KeyOutcome::kOpenDeck;
  }
  const char key = key_character(input.key);
  return key != 0 ? act_on_key(c, key) : KeyOutcome::kWait;
}

}  // namespace viewer

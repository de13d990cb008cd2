#include "viewer/view_loop.h"

#include <cmath>

#include "console/front_end.h"
#include "viewer/highlight.h"
#include "viewer/panel.h"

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

void change_scale(ViewContext& c, double factor) {
  const auto scale = static_cast<float>(factor * static_cast<double>(c.session.view.scale));
  // A press that would make the window infinite or empty leaves the scale as it is.
  if (scale_is_usable(scale)) set_scale(c.session.view, scale);
  rewrite_axis_length(c.console.screen, c.session.view);
  set_world_window(c.console.screen, c.session.view);
}

// Moves the window by tenths of its height; the picture moves the other way.
void shift(ViewContext& c, int tenths_x, int tenths_y) {
  ViewState& v = c.session.view;
  const float step = v.scale / 10.0F;
  if (tenths_y < 0) v.axis_shift_y -= step;
  if (tenths_y > 0) v.axis_shift_y += step;
  if (tenths_x < 0) v.axis_shift_x -= step;
  if (tenths_x > 0) v.axis_shift_x += step;
  set_world_window(c.console.screen, v);
}

void reset_shifts(ViewContext& c) {
  c.session.view.axis_shift_x = 0.0F;
  c.session.view.axis_shift_y = 0.0F;
  set_world_window(c.console.screen, c.session.view);
}

void turn_phi(ViewState& v, double by) {
  v.phi = whole_degrees_mod_360(static_cast<double>(v.phi) + by);
}

void rotate(ViewContext& c, char key) {
  ViewState& v = c.session.view;
  switch (key) {
    case scan::kRight:
      turn_phi(v, 370.0);
      break;
    case scan::kLeft:
      v.phi -= 10.0F;
      if (v.phi < 0.0F) v.phi += 360.0F;
      break;
    case scan::kUp:
      v.theta += 10.0F;
      if (v.theta > 180.0F) {
        v.theta = 360.0F - v.theta;
        turn_phi(v, 180.0);
      }
      break;
    default:  // DOWN
      v.theta -= 10.0F;
      if (v.theta < 0.0F) {
        v.theta = -v.theta;
        turn_phi(v, 180.0);
      }
      break;
  }
  rewrite_angles(c.console.screen, v, c.mode);
}

void next_colour(std::int16_t& setting) {
  setting = static_cast<std::int16_t>(setting + 1 > 15 ? 0 : setting + 1);
}

void show_wire(ViewContext& c, std::int16_t wire) {
  c.session.selected_wire = wire;
  write_data_line(c.console.screen, c.session.data_line_length, c.table, wire, c.mirror_x, c.mode);
}

void select_wire(ViewContext& c, std::int16_t wire) {
  clear_finding_row(c.console.screen, c.session.finding_walk, c.mode);
  show_wire(c, wire);
}

// J: the next finding of the structure shown, its wire selected; the check runs at the first
// press.
KeyOutcome show_next_finding(ViewContext& c) {
  FindingWalk& walk = c.session.finding_walk;
  if (!walk.checked) {
    static const deck::CardNotes kNoNotes;
    static const check::CheckSettings kDefaults;
    walk.findings = check::check_structure(c.table, c.card_notes ? *c.card_notes : kNoNotes,
                                           c.check_settings ? *c.check_settings : kDefaults);
    walk.checked = true;
    walk.next = 0;
  }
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

KeyOutcome write_picture(ViewContext& c, PictureKey key) {
  return c.picture_key_action != nullptr ? c.picture_key_action(c, key) : KeyOutcome::kWait;
}

bool is(char key, char lower) { return key == lower || key == lower - ('a' - 'A'); }

}  // namespace

char key_character(std::string_view key_string) {
  if (key_string.empty()) return 0;
  if (key_string == "O") return 'o';
  return key_string.back();
}

Scene scene_of(const ViewContext& c) {
  return {c.table,       c.session.view,        c.session.selected_wire,
          c.mirror_x,    c.mode.frame_bottom,   c.session.finding_walk.other_wire};
}

KeyOutcome act_on_key(ViewContext& c, char key) {
  ColourSettings& colours = c.session.view.colours;
  const std::int16_t count = c.table.wire_count;
  // In the order the keys are tested: the first that matches acts.
  if (key == scan::kEnd) return KeyOutcome::kRedraw;
  if (key == scan::kHome) {
    return c.home_reads_next ? KeyOutcome::kNextStructure : KeyOutcome::kWait;
  }
  if (is(key, 't')) return write_picture(c, PictureKey::kBmpFile);
  if (key == scan::kPgUp) {
    change_scale(c, kScaleStep);
    return KeyOutcome::kRedraw;
  }
  if (key == scan::kPgDn) {
    change_scale(c, 1.0 / kScaleStep);
    return KeyOutcome::kRedraw;
  }
  // The digits move the picture as they lie on the keypad: x, then y, in tenths moved.
  struct Shift {
    char key;
    int x;
    int y;
  };
  static constexpr Shift kShifts[] = {{'6', -1, 0}, {'4', 1, 0},  {'8', 0, -1},
                                      {'2', 0, 1},  {'9', -1, -1}, {'7', 1, -1},
                                      {'3', -1, 1}, {'1', 1, 1}};
  for (const Shift& s : kShifts) {
    if (key == s.key) {
      shift(c, s.x, s.y);
      return KeyOutcome::kRedraw;
    }
  }
  if (key == '0') {
    reset_shifts(c);
    return KeyOutcome::kRedraw;
  }
  if (key == scan::kRight || key == scan::kLeft || key == scan::kUp || key == scan::kDown) {
    rotate(c, key);
    return KeyOutcome::kRedraw;
  }
  if (key == '-') {
    select_wire(c, previous_wire(c.session.selected_wire, count));
    return KeyOutcome::kRedraw;
  }
  if (key == '+') {
    select_wire(c, next_wire(c.session.selected_wire, count));
    return KeyOutcome::kRedraw;
  }
  if (is(key, 'n')) {
    select_wire(c, ask_for_wire_number(c.console, c.session.selected_wire, count));
    return KeyOutcome::kRedraw;
  }
  struct ColourKey {
    char key;
    std::int16_t ColourSettings::*setting;
  };
  static constexpr ColourKey kColourKeys[] = {
      {'l', &ColourSettings::wire_colour},    {'s', &ColourSettings::highlight_colour},
      {'x', &ColourSettings::x_axis_colour},  {'y', &ColourSettings::y_axis_colour},
      {'z', &ColourSettings::z_axis_colour},  {'b', &ColourSettings::background_colour}};
  for (const ColourKey& k : kColourKeys) {
    if (is(key, k.key)) {
      next_colour(colours.*k.setting);
      return KeyOutcome::kRedraw;
    }
  }
  if (is(key, 'o')) return write_picture(c, PictureKey::kPrint);
  if (is(key, 'c')) return write_picture(c, PictureKey::kPcxFile);
  if (is(key, 'j')) return show_next_finding(c);
  if (key == console::kEscKey) return KeyOutcome::kQuit;
  return KeyOutcome::kRedraw;
}

}  // namespace viewer

#include "shell/web_page_file.h"

#include <cstring>

#include "check/deck_check.h"
#include "console/replacing_file.h"
#include "viewer/results_view.h"

namespace shell {

output::WebPage web_page_of(const ProgramState& state, const ProgramInfo& info,
                            const WebPageOrigin& origin, const output::BookletPicture& facts) {
  output::WebPage page;
  page.program = info.name;
  page.deck_name = origin.deck_name;
  page.deck_path = origin.deck_path;
  page.comment = origin.comment;
  page.structure = facts.structure;
  page.caption = output::picture_caption(facts);
  page.booklet = origin.booklet;
  page.table = &state.table;
  page.mirrored = state.mirror == Mirror::kX;
  if (state.read_settings.reading == deck::Reading::kNec2) {
    page.segments = state.nec2_structure.segments;
    page.patches = state.nec2_structure.patches;
  }
  const viewer::ViewerSession& session = state.session;
  page.view = session.view;
  page.frame_bottom = state.display.values.frame_bottom;
  page.selected_wire = session.selected_wire;
  page.shows_selection = session.shows_selection;
  page.annotations = session.annotations;
  page.axis_views = session.axis_views;
  page.turns_about_middle = session.turns_about_middle;
  // The engine's results as the picture shows them: the segments in their currents' colours,
  // the feed row (or why there is none) and the legend, and each wire's largest current.
  const viewer::ResultsView& results = session.results;
  if (results.shown) {
    for (const viewer::ColouredSegment& s : results.segments) {
      page.colouring.segments.push_back({s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.colour});
    }
    if (!results.status_text.empty()) {
      page.colouring.rows.push_back(results.status_text);
    } else if (!results.feed_text.empty()) {
      page.colouring.rows.push_back(results.feed_text);
    }
    // The page's rows have room for every note on the legend.
    std::string legend = "|I| 0 TO " + viewer::current_text(results.largest);
    for (const std::string& note : results.notes) legend += "  " + note;
    page.colouring.rows.push_back(legend);
    for (int wire = 1; wire <= state.table.wire_count; ++wire) {
      page.colouring.wire_rows.push_back(
          viewer::wire_maximum_text(results, static_cast<std::int16_t>(wire)));
    }
  }
  if (origin.check) {
    page.checked = true;
    page.findings =
        origin.findings != nullptr
            ? *origin.findings
            : check::check_structure(state.table, state.card_notes, state.check_settings);
  }
  return page;
}

std::optional<console::PlatformFailure> write_web_page(const output::WebPage& page,
                                                       const std::string& path) {
  // A batch writes a page a structure: the buffer of the last is kept for the next.
  thread_local std::string text;
  text.clear();
  output::append_web_page(page, text);
  console::ReplacingFile file(path);
  file.write(text.data(), text.size());
  if (const int error_number = file.commit(); error_number != 0) {
    return console::PlatformFailure{kWriteWebPage, file.final_name(), std::strerror(error_number)};
  }
  return std::nullopt;
}

}  // namespace shell

// The web page of one structure: a single HTML file that opens anywhere without a network and
// shows the structure as the viewer does, turned, zoomed and inspected in the browser. The wires
// (and, as NEC-2 engines read the deck, the segments and patches) are embedded as JSON data,
// the drawing code is the page's own inline script, and every text from the deck is escaped.
// The page starts at the view, framing, colours and selection the viewer had.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "viewer/annotations.h"
#include "viewer/view_state.h"

namespace output {

// The engine's results on the picture, when shown: the segments drawn each in its own palette
// colour in place of the wires (and the selected wire not drawn over them), with rows of text
// under the data line: the feed and the legend, and a row of each wire's own for when it is
// selected. No segment: the picture is the plain one.
struct WebColouredSegment {
  float x1 = 0.0F, y1 = 0.0F, z1 = 0.0F;  // as drawn: X negated where the table holds it so
  float x2 = 0.0F, y2 = 0.0F, z2 = 0.0F;
  std::uint8_t colour = 0;
};

struct WebColouring {
  std::vector<WebColouredSegment> segments;
  std::vector<std::string> rows;
  std::vector<std::string> wire_rows;  // of wire 1, 2, ...; empty: none
};

struct WebPage {
  std::string program;    // "tolvane" or "velmira"
  std::string deck_name;  // the deck's file name
  std::string deck_path;  // where it was read
  std::string comment;    // its first CM card's text
  int structure = 1;      // counted from 1 in the deck
  std::string caption;    // the wire count and extent, as the booklet writes them
  std::string booklet;    // a relative link back to the booklet page; empty: none
  const geometry::WireTable* table = nullptr;
  bool mirrored =
      false;  // the table holds X negated (velmira): drawn so, listed as the deck has it
  // Read as NEC-2 engines read the deck; empty otherwise.
  std::span<const geometry::Nec2Segment> segments{};
  std::span<const geometry::Patch> patches{};
  viewer::ViewState view;
  int frame_bottom = 440;
  std::int16_t selected_wire = 1;
  bool shows_selection = true;  // false: no wire drawn as selected until one is chosen
  viewer::Annotations annotations;
  viewer::AxisViewCycle axis_views;  // where V has got to
  bool turns_about_middle = false;   // fitted: the view turns about the structure's middle
  bool checked = false;              // the findings below were asked for (--check)
  std::vector<check::Finding> findings;
  WebColouring colouring;
};

std::string web_page(const WebPage& page);
// The same page at the end of `html`: a writer of many pages keeps one buffer for them all.
void append_web_page(const WebPage& page, std::string& html);

// The page's own script, embedded from web_page.js at build time.
extern const std::string_view kWebPageScript;

// Text inside a JSON string, safe inside an HTML script element too: no "<", ">" or "&" as
// themselves, nor the line and paragraph separators, and bytes that are not UTF-8 as U+FFFD.
std::string json_escaped(std::string_view text);

}  // namespace output

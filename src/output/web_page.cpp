#include "output/web_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

#include "check/listing.h"
#include "console/font8x8.h"
#include "console/utf8.h"
#include "fieldtext/float_chars.h"
#include "output/booklet_page.h"
#include "viewer/panel.h"
#include "viewer/screen_layout.h"

namespace output {

namespace {

void put_unicode_escape(std::string& out, unsigned value) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[(value >> static_cast<unsigned>(shift)) & 0xFU];
}

// The JSON data: numbers as the shortest text that reads back to their stored value, so that
// the page projects the very values the viewer projects. Written at the end of the page's text.
class Json {
 public:
  explicit Json(std::string& out) : text(out) {}
  std::string& text;

  void null() {
    comma();
    text += "null";
  }
  void key(std::string_view name) {
    comma();
    text += '"';
    text += name;
    text += "\":";
    fresh_ = true;
  }
  void open(char bracket) {
    comma();
    text += bracket;
    fresh_ = true;
  }
  void close(char bracket) {
    text += bracket;
    fresh_ = false;
  }
  void number(float value) {
    std::array<char, fieldtext::kFloatCharsRoom + 1> buffer{};
    char* at = buffer.data();
    if (!fresh_) *at++ = ',';
    fresh_ = false;
    text.append(buffer.data(), recent_.write(at, value));
  }
  void number(double value) {
    comma();
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.append(buffer.data(), result.ec == std::errc{} ? result.ptr : buffer.data());
  }
  void integer(long long value) {
    std::array<char, 24> buffer{};
    char* at = buffer.data();
    if (!fresh_) *at++ = ',';
    fresh_ = false;
    text.append(buffer.data(), std::to_chars(at, buffer.data() + buffer.size(), value).ptr);
  }
  void boolean(bool value) {
    comma();
    text += value ? "true" : "false";
  }
  // Many numbers at once, written by `put` at a place with room for them (and commas before all
  // but the first of the array), rather than appended one by one.
  template <typename Put>
  void numbers(std::size_t room, Put put) {
    thread_local std::vector<char> scratch;
    if (scratch.size() < room) scratch.resize(room);
    char* const start = scratch.data();
    char* const end = put(start, fresh_);
    text.append(start, end);
    if (end != start) fresh_ = false;
  }
  // A value's text as it stands.
  void raw(std::string_view value) {
    comma();
    text += value;
  }
  // The float's text at `at`, which has kFloatCharsRoom characters of room; its end.
  char* float_text(char* at, float value) { return recent_.write(at, value); }
  void string(std::string_view value) {
    comma();
    text += '"';
    text += json_escaped(value);
    text += '"';
  }

 private:
  void comma() {
    if (!fresh_) text += ',';
    fresh_ = false;
  }
  bool fresh_ = true;
  fieldtext::RecentFloatTexts recent_;
};

void put_view(Json& json, const viewer::ViewState& view) {
  json.key("view");
  json.open('{');
  json.key("phi");
  json.number(view.phi);
  json.key("theta");
  json.number(view.theta);
  json.key("scale");
  json.number(view.scale);
  json.key("cornerX");
  json.number(view.window_corner_x);
  json.key("cornerY");
  json.number(view.window_corner_y);
  json.key("shiftX");
  json.number(view.axis_shift_x);
  json.key("shiftY");
  json.number(view.axis_shift_y);
  json.key("colours");
  json.open('[');
  const viewer::ColourSettings& c = view.colours;
  for (const std::int16_t colour : {c.background_colour, c.wire_colour, c.highlight_colour,
                                    c.x_axis_colour, c.y_axis_colour, c.z_axis_colour}) {
    json.integer(colour & 15);
  }
  json.close(']');
  json.close('}');
}

// TAG, SEGS, X1, Y1, Z1, X2, Y2, Z2, RAD of every wire in turn, as the deck has them (X back
// from the mirror step), in one flat array.
void put_wires(Json& json, const geometry::WireTable& table, bool mirrored) {
  json.key("wires");
  json.open('[');
  const float x_sign = mirrored ? -1.0F : 1.0F;
  // A comma and a 16-bit integer; a comma and a float's text, which is no longer than 16
  // characters, the writer having kFloatCharsRoom from where it starts.
  constexpr std::size_t kIntegerRoom = 7;
  constexpr std::size_t kWireRoom = 2 * kIntegerRoom + std::size_t{7} * 17;
  const std::size_t room =
      static_cast<std::size_t>(std::max<int>(table.wire_count, 0)) * kWireRoom +
      fieldtext::kFloatCharsRoom;
  const auto put = [&](char* at, bool first) {
    for (int i = 1; i <= table.wire_count; ++i) {
      const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
      if (!first) *at++ = ',';
      first = false;
      at = std::to_chars(at, at + kIntegerRoom, w.tag).ptr;
      *at++ = ',';
      at = std::to_chars(at, at + kIntegerRoom, w.segs).ptr;
      for (const float v : {x_sign * w.x1, w.y1, w.z1, x_sign * w.x2, w.y2, w.z2, w.rad}) {
        *at++ = ',';
        at = json.float_text(at, v);
      }
    }
    return at;
  };
  json.numbers(room, put);
  json.close(']');
}

// X1, Y1, Z1, X2, Y2, Z2, RAD and TAG of every segment the engines number, in one flat array;
// in 32 bits, as the picture draws them (the wire table holds them so too).
void put_segments(Json& json, std::span<const geometry::Nec2Segment> segments) {
  json.key("segments");
  json.open('[');
  for (const geometry::Nec2Segment& s : segments) {
    for (const double v : {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.rad}) {
      json.number(static_cast<float>(v));
    }
    json.integer(s.tag);
  }
  json.close(']');
}

void put_patches(Json& json, std::span<const geometry::Patch> patches) {
  json.key("patches");
  json.open('[');
  for (const geometry::Patch& p : patches) {
    for (const double v :
         {p.x, p.y, p.z, p.t1[0], p.t1[1], p.t1[2], p.t2[0], p.t2[1], p.t2[2], p.area}) {
      json.number(v);
    }
  }
  json.close(']');
}

// The font of the screen's labels, eight bytes a character from 32 to 126: the same text on
// every page, worked out once.
void put_font(Json& json) {
  static const std::string font_text = [] {
    std::string text;
    Json font(text);
    font.open('[');
    for (int c = 32; c <= 126; ++c) {
      for (const std::uint8_t row : console::glyph_of(static_cast<char>(c))) font.integer(row);
    }
    font.close(']');
    return text;
  }();
  json.key("font");
  json.raw(font_text);
}

void put_data_json(const WebPage& page, std::string& text) {
  Json json(text);
  json.open('{');
  json.key("program");
  json.string(page.program);
  json.key("mirror");
  json.boolean(page.mirrored);
  json.key("frameBottom");
  json.integer(page.frame_bottom);
  put_view(json, page.view);
  json.key("selected");
  json.integer(page.selected_wire);
  json.key("showsSelection");
  json.boolean(page.shows_selection);
  json.key("turnsAboutMiddle");
  json.boolean(page.turns_about_middle);
  json.key("axisCycle");
  json.open('[');
  json.integer(page.axis_views.step);
  json.number(page.axis_views.left_phi);
  json.number(page.axis_views.left_theta);
  json.close(']');
  json.key("tags");
  json.boolean(page.annotations.tags);
  json.key("wireNumbers");
  json.boolean(page.annotations.wire_numbers);
  put_wires(json, *page.table, page.mirrored);
  if (!page.segments.empty()) put_segments(json, page.segments);
  if (!page.patches.empty()) put_patches(json, page.patches);
  json.key("findings");
  json.open('[');
  for (const check::Finding& f : page.findings) {
    json.open('[');
    json.integer(f.wire);
    json.integer(f.other_wire);
    json.close(']');
  }
  json.close(']');
  json.key("colouring");
  if (page.colouring.segments.empty()) {
    json.null();
  } else {
    const WebColouring& c = page.colouring;
    json.open('{');
    json.key("segments");
    json.open('[');
    for (const WebColouredSegment& s : c.segments) {
      for (const float v : {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2}) json.number(v);
      json.integer(s.colour & 15U);
    }
    json.close(']');
    json.key("rows");
    json.open('[');
    for (const std::string& row : c.rows) json.string(row);
    json.close(']');
    json.key("wireRows");
    json.open('[');
    for (const std::string& row : c.wire_rows) json.string(row);
    json.close(']');
    json.close('}');
  }
  put_font(json);
  json.close('}');
}

// The rows of the check's listing, each cell as --check writes it.
void put_findings(std::string& html, const WebPage& page) {
  if (!page.checked) return;
  html += "<section id=\"findings\">\n<h2>Findings</h2>\n";
  if (page.findings.empty()) {
    html += "<p>No findings.</p>\n</section>\n";
    return;
  }
  html += "<table>\n<thead><tr>";
  std::string_view header = check::kListingHeader;
  for (std::size_t at = 0; at <= header.size();) {
    const std::size_t tab = std::min(header.find('\t', at), header.size());
    html += "<th>";
    html += header.substr(at, tab - at);
    html += "</th>";
    at = tab + 1;
  }
  html += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    const check::Finding& f = page.findings[i];
    const std::string row = check::listing_row(f);
    html += "<tr data-finding=\"" + std::to_string(i) + "\" class=\"" +
            (check::severity_of(f.kind) == check::Severity::kError ? "error" : "warning") +
            (f.wire != 0 ? " wire" : "") + "\">";
    for (std::size_t at = 0; at <= row.size();) {
      const std::size_t tab = std::min(row.find('\t', at), row.size());
      html += "<td>" + html_escaped(std::string_view(row).substr(at, tab - at)) + "</td>";
      at = tab + 1;
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n</section>\n";
}

constexpr std::string_view kStyle =
    "body { font-family: sans-serif; margin: 1em 2em; background: #fff; color: #111; }\n"
    "h1 { font-size: 1.4em; margin: 0.2em 0; }\n"
    ".path { color: #555; margin: 0.2em 0; }\n"
    ".comment { font-style: italic; margin: 0.2em 0; }\n"
    ".caption { margin: 0.2em 0 0.6em; }\n"
    "#viewer { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }\n"
    "#picture { image-rendering: pixelated; outline: 1px solid #999; cursor: crosshair;\n"
    "  touch-action: none; }\n"
    "#picture:focus { outline: 2px solid #36c; }\n"
    "#panel { font-family: monospace; white-space: pre; line-height: 1.3; }\n"
    "pre { margin: 0.4em 0; }\n"
    "#listing { font-family: monospace; }\n"
    "#findings table { border-collapse: collapse; font-family: monospace; }\n"
    "#findings td, #findings th { border: 1px solid #ccc; padding: 0.1em 0.4em; text-align: left; "
    "}\n"
    "#findings tr.wire { cursor: pointer; }\n"
    "#findings tr.wire:hover { background: #eef; }\n"
    "#findings tr.shown { background: #fdd; }\n"
    "#findings tr.error td:first-child { color: #a00; font-weight: bold; }\n";

constexpr std::string_view kPanel =
    "AXIS LENGTH:\n<span id=\"axis-length\"></span>\n\n PHI THETA\n<span id=\"angles\"></span>\n\n"
    "drag: turn\nright or shift drag: move\nwheel: scale\narrows: turn by 10\nPGUP/PGDN: scale\n"
    "1-9, 0: shift\nF: fit   V: along the axes\nA: tags  W: wire numbers\n"
    "click, +, -: select a wire\nB L S X Y Z: colours";

}  // namespace

std::string json_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = console::utf8_length(text, at);
    if (length == 0) {
      put_unicode_escape(out, 0xFFFD);
      ++at;
      continue;
    }
    const std::string_view sequence = text.substr(at, length);
    at += length;
    if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
      put_unicode_escape(out, sequence.back() == '\xA8' ? 0x2028 : 0x2029);
      continue;
    }
    if (length > 1) {
      out += sequence;
      continue;
    }
    const auto c = static_cast<unsigned char>(sequence[0]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&') {
      put_unicode_escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void append_web_page(const WebPage& page, std::string& html) {
  const std::string deck = html_escaped(page.deck_name);
  const std::string number = std::to_string(page.structure);
  const int width = viewer::kAreaWidth;
  const int height = viewer::area_height(page.frame_bottom);
  // Room for the page at once: the script, the text, and each wire's and segment's numbers.
  html.reserve(html.size() + kWebPageScript.size() + 16384 +
               static_cast<std::size_t>(page.table->wire_count) * 96 + page.segments.size() * 96 +
               page.patches.size() * 160);
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"" +
      html_escaped(page.program) + "\">\n<title>" + deck + ", structure " + number +
      "</title>\n<style>\n";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<header>\n";
  if (!page.booklet.empty()) {
    html += "<p><a href=\"" + link_to(page.booklet) + "\">All decks</a></p>\n";
  }
  html += "<h1>" + deck + ", structure " + number + "</h1>\n<p class=\"path\">" +
          html_escaped(page.deck_path) + "</p>\n";
  if (!page.comment.empty()) {
    html += "<p class=\"comment\">" + html_escaped(page.comment) + "</p>\n";
  }
  html += "<p class=\"caption\">" + html_escaped(page.caption) + "</p>\n</header>\n";
  html += "<div id=\"viewer\">\n<canvas id=\"picture\" tabindex=\"0\" width=\"" +
          std::to_string(width) + "\" height=\"" + std::to_string(height) +
          "\">The picture needs a browser with JavaScript.</canvas>\n<pre id=\"panel\">";
  html += kPanel;
  html += "</pre>\n</div>\n<pre id=\"listing\">";
  html += html_escaped(viewer::kListingHeader);
  html += "\n<span id=\"data-line\">" +
          html_escaped(viewer::data_line_text(*page.table, page.selected_wire, page.mirrored)) +
          "</span></pre>\n<pre id=\"rows\"></pre>\n";
  put_findings(html, page);
  html += "<script type=\"application/json\" id=\"structure-data\">";
  put_data_json(page, html);
  html += "</script>\n<script>\n";
  html += kWebPageScript;
  html += "</script>\n</body>\n</html>\n";
}

std::string web_page(const WebPage& page) {
  std::string html;
  append_web_page(page, html);
  return html;
}

}  // namespace output

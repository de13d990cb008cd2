#include "output/svg_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <variant>

#include "console/palette.h"
#include "console/replacing_file.h"
#include "console/text_overlay.h"
#include "output/booklet_page.h"

namespace output {

namespace {

using console::PixelRect;

// The shortest text that reads back to the same double: the coordinates are exact.
std::string number(double value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return "0";
  return {buffer.data(), end};
}

std::string number(int value) { return std::to_string(value); }

// Appends the pieces (g++ 12 warns falsely about chains of + on temporary strings).
void put(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out.append(piece);
}

std::string colour_text(std::uint8_t colour) {
  const console::PaletteEntry& entry = console::read_palette()[colour & 15U];
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t level : {entry.red, entry.green, entry.blue}) {
    const std::uint8_t byte = console::level_to_byte(level);
    text += kHex[byte >> 4U];
    text += kHex[byte & 15U];
  }
  return text;
}

// A cell's character as XML text: the font holds printable ASCII alone, so anything else shows
// as a blank cell.
std::string escaped(std::string_view text) {
  std::string cells(text);
  for (char& c : cells) {
    if (c < ' ' || c > '~') c = ' ';
  }
  return html_escaped(cells);
}

// A rectangle of whole pixels, from its top left pixel.
std::string pixel_rect(int x, int y, int width, int height, std::string_view fill) {
  std::string out;
  put(out, {"<rect x=\"", number(x - 0.5), "\" y=\"", number(y - 0.5), "\" width=\"", number(width),
            "\" height=\"", number(height), "\" fill=\"", fill, "\"/>\n"});
  return out;
}

// Text in cells of 8 x 8 pixels from a top left pixel: each character centred in its own cell,
// whatever the font's advance, and the whole run one text element.
std::string cell_text(int x, int y, std::string_view text, std::string_view fill,
                      std::string_view css_class) {
  std::string out;
  put(out, {"<text class=\"", css_class, "\" y=\"", number(y + 6.5), "\" fill=\"", fill, "\">"});
  for (std::size_t k = 0; k < text.size(); ++k) {
    put(out, {"<tspan x=\"", number(x + static_cast<int>(k) * 8 + 3.5), "\">",
              escaped(text.substr(k, 1)), "</tspan>"});
  }
  out += "</text>\n";
  return out;
}

struct ItemWriter {
  std::string& out;

  void operator()(const console::RecordedFill& fill) const {
    out += pixel_rect(fill.rect.x1, fill.rect.y1, fill.rect.x2 - fill.rect.x1 + 1,
                      fill.rect.y2 - fill.rect.y1 + 1, colour_text(fill.colour));
  }
  void operator()(const console::RecordedLine& line) const {
    put(out,
        {"<line x1=\"", number(line.x1), "\" y1=\"", number(line.y1), "\" x2=\"", number(line.x2),
         "\" y2=\"", number(line.y2), "\" stroke=\"", colour_text(line.colour), "\""});
    if (line.dotted) {
      // A dot at every second pixel along the longer axis: dashes of one such step.
      const double dx = line.x2 - line.x1;
      const double dy = line.y2 - line.y1;
      const double major = std::max(std::abs(dx), std::abs(dy));
      const double step = major > 0.0 ? std::sqrt(dx * dx + dy * dy) / major : 1.0;
      put(out, {" class=\"dotted\" stroke-dasharray=\"", number(step), " ", number(step), "\""});
    }
    out += "/>\n";
  }
  void operator()(const console::RecordedDots& dots) const {
    put(out, {"<path class=\"dots\" fill=\"", colour_text(dots.colour), "\" d=\""});
    for (const auto& [x, y] : dots.centres) {
      put(out, {"M", number(x - 1.5), " ", number(y - 1.5), "h3v3h-3z"});
    }
    out += "\"/>\n";
  }
  void operator()(const console::RecordedStamp& stamp) const {
    put(out, {"<path class=\"marker\" fill=\"", colour_text(stamp.colour), "\" d=\""});
    for (int r = 0; r < 8; ++r) {
      const unsigned bits = stamp.rows[static_cast<std::size_t>(r)];
      for (int b = 0; b < 8; ++b) {
        if ((bits & (0x80U >> static_cast<unsigned>(b))) == 0) continue;
        put(out, {"M", number(stamp.x + b - 0.5), " ", number(stamp.y + r - 0.5), "h1v1h-1z"});
      }
    }
    out += "\"/>\n";
  }
  void operator()(const console::RecordedRing& ring) const {
    put(out,
        {"<circle class=\"mark\" cx=\"", number(ring.x), "\" cy=\"", number(ring.y), "\" r=\"",
         number(ring.radius), "\" fill=\"none\" stroke=\"", colour_text(ring.colour), "\"/>\n"});
  }
  void operator()(const console::RecordedText& text) const {
    out += cell_text(text.x, text.y, text.text, colour_text(text.colour), "label");
  }
};

// The overlay's text, row by row, in runs broken at two blanks or more; each on the cells'
// background, since a row may stand over the picture (the prompt of n).
void write_overlay_text(std::string& out, const console::Screen& screen) {
  const std::string background = colour_text(console::kTextBackground);
  const std::string ink = colour_text(console::kTextColour);
  for (int row = 1; row <= screen.text_rows(); ++row) {
    std::string text(console::kTextColumns, '\0');
    for (int column = 1; column <= console::kTextColumns; ++column) {
      text[static_cast<std::size_t>(column - 1)] = console::cell_character(screen, row, column);
    }
    // A cell of text: a glyph, or a blank between two glyphs.
    const auto in_run = [&text](std::size_t k) {
      if (text[k] == 0) return false;
      if (text[k] != ' ') return true;
      return k > 0 && k + 1 < text.size() && text[k - 1] != 0 && text[k - 1] != ' ' &&
             text[k + 1] != 0 && text[k + 1] != ' ';
    };
    std::size_t at = 0;
    while (at < text.size()) {
      if (!in_run(at)) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < text.size() && in_run(end)) ++end;
      const auto x = static_cast<int>(at) * console::kCellSize;
      const int y = (row - 1) * console::kCellSize;
      const std::string_view run(text.data() + at, end - at);
      out += pixel_rect(x, y, static_cast<int>(run.size()) * console::kCellSize, console::kCellSize,
                        background);
      out += cell_text(x, y, run, ink, "overlay");
      at = end;
    }
  }
}

}  // namespace

std::string svg_picture(const console::Screen& screen, const console::DrawingRecord& record) {
  const int width = screen.width();
  const int height = screen.height();
  std::string out;
  constexpr std::string_view kHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  put(out, {kHead, number(width), "\" height=\"", number(height), "\" viewBox=\"-0.5 -0.5 ",
            number(width), " ", number(height), "\">\n"});
  out +=
      "<style>line { stroke-width: 1; stroke-linecap: square; } "
      "text { font-family: monospace; font-size: 9px; "
      "white-space: pre; }</style>\n";
  out += pixel_rect(0, 0, width, height, colour_text(0));
  const PixelRect& a = record.area;
  if (a.x2 >= a.x1 && a.y2 >= a.y1) {
    put(out,
        {"<clipPath id=\"area\">",
         pixel_rect(a.x1, a.y1, a.x2 - a.x1 + 1, a.y2 - a.y1 + 1, "#000000"), "</clipPath>\n"});
    out += "<g class=\"picture\" clip-path=\"url(#area)\">\n";
    const ItemWriter writer{out};
    for (const console::RecordedItem& item : record.items) std::visit(writer, item);
    out += "</g>\n";
  }
  out += "<g class=\"text\">\n";
  write_overlay_text(out, screen);
  out += "</g>\n</svg>\n";
  return out;
}

std::optional<console::PlatformFailure> write_svg(const console::Screen& screen,
                                                  const console::DrawingRecord& record,
                                                  const std::string& path) {
  const std::string text = svg_picture(screen, record);
  console::ReplacingFile file(path, console::SpecialFiles::kWriteInto);
  file.write(text.data(), text.size());
  if (const int error_number = file.commit(); error_number != 0) {
    return console::PlatformFailure{kWriteSvg, path, std::strerror(error_number)};
  }
  return std::nullopt;
}

}  // namespace output

#include "output/booklet_page.h"

#include <cstddef>
#include <cstdint>

#include "console/utf8.h"
#include "fieldtext/float_chars.h"

namespace output {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// As the wire listing writes it.
std::string number_text(float value) {
  std::array<char, fieldtext::kFloatCharsRoom> text{};
  return {text.data(), fieldtext::float_chars(text.data(), value)};
}

// The check's rows as a table under the picture, the header first; a structure without a finding
// says so.
void put_findings(std::string& page, const std::vector<std::string>& rows) {
  if (rows.empty()) return;
  if (rows.size() == 1) {
    page += "<p class=\"findings\">No findings.</p>\n";
    return;
  }
  page += "<table class=\"findings\">\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const char* cell = r == 0 ? "th" : "td";
    page += "<tr>";
    std::string_view rest = rows[r];
    for (;;) {
      const std::size_t tab = rest.find('\t');
      page += '<';
      page += cell;
      page += '>';
      page += html_escaped(rest.substr(0, tab));
      page += "</";
      page += cell;
      page += '>';
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    page += "</tr>\n";
  }
  page += "</table>\n";
}

void put_picture(std::string& page, const BookletLayout& layout, const BookletDeck& deck,
                 const BookletPicture& picture) {
  const std::string link = link_to(picture.file);
  const std::string number = std::to_string(picture.structure);
  page += "<figure>\n<a href=\"" + link + "\"><img src=\"" + link + "\" width=\"" +
          std::to_string(layout.picture_width) + "\" height=\"" +
          std::to_string(layout.picture_height) + "\" alt=\"" + html_escaped(deck.name) +
          ", structure " + number + "\"></a>\n";
  page += "<figcaption>" + html_escaped(picture_caption(picture)) + "</figcaption>\n";
  if (!picture.page.empty()) {
    page += "<a class=\"turn\" href=\"" + link_to(picture.page) + "\">Turn it in the browser</a>\n";
  }
  if (!picture.svg_file.empty()) {
    page += "<a class=\"svg\" href=\"" + link_to(picture.svg_file) + "\">SVG</a>\n";
  }
  put_findings(page, picture.findings);
  page += "</figure>\n";
}

// A fifth of the picture's size, for the contents.
constexpr int kThumbnailPart = 4;

void put_contents(std::string& page, const BookletLayout& layout,
                  const std::vector<BookletDeck>& decks) {
  page += "<nav class=\"contents\">\n<h2>Contents</h2>\n";
  const std::string width = std::to_string(layout.picture_width / kThumbnailPart);
  const std::string height = std::to_string(layout.picture_height / kThumbnailPart);
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const BookletDeck& deck = decks[i];
    const std::string anchor = "#deck-" + std::to_string(i + 1);
    page += "<a class=\"entry\" href=\"";
    page += anchor;
    page += "\">";
    for (const BookletPicture& picture : deck.pictures) {
      page.append("<img src=\"").append(link_to(picture.file)).append("\" width=\"");
      page.append(width).append("\" height=\"").append(height).append("\" alt=\"\">");
    }
    page += "<span>";
    page += html_escaped(deck.name);
    if (!deck.refusal.empty()) page += " (refused)";
    page += "</span></a>\n";
  }
  page += "</nav>\n";
}

}  // namespace

std::string picture_caption(const BookletPicture& picture) {
  std::string caption = "Structure " + std::to_string(picture.structure) + ": " +
                        std::to_string(picture.wire_count) +
                        (picture.wire_count == 1 ? " wire" : " wires");
  constexpr std::array<const char*, 3> kAxes{"X", "Y", "Z"};
  for (std::size_t axis = 0; axis < kAxes.size(); ++axis) {
    caption += axis == 0 ? "; " : ", ";
    caption += std::string(kAxes[axis]) + " " + number_text(picture.low[axis]) + " to " +
               number_text(picture.high[axis]);
  }
  if (picture.wire_count > 0 && !picture.unit.empty()) {
    caption += ' ';
    caption += picture.unit;
  }
  return caption;
}

std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const std::size_t length = console::utf8_length(text, at);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    at += length;
    if (length > 1) {
      out.append(text.substr(at - length, length));
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
      case '\n':
        out += c;
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += kReplacement;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string link_to(std::string_view file_name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : file_name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4U];
    out += kHex[byte & 0x0FU];
  }
  return out;
}

std::string booklet_page(const BookletLayout& layout, const std::vector<BookletDeck>& decks) {
  std::size_t pictures = 0;
  std::size_t refused = 0;
  for (const BookletDeck& deck : decks) {
    pictures += deck.pictures.size();
    if (!deck.refusal.empty()) ++refused;
  }
  const std::string title = html_escaped(layout.title);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; margin: 1em 2em; }\n"
      "section { border-top: 1px solid #999; padding: 0.5em 0; }\n"
      "figure { display: inline-block; margin: 0.5em 1em 0.5em 0; }\n"
      "img { max-width: 100%; height: auto; }\n"
      ".path { color: #555; }\n"
      ".comment { font-style: italic; }\n"
      ".refusal { color: #a00; white-space: pre-wrap; }\n"
      ".turn { display: block; }\n"
      ".run { color: #555; font-family: monospace; }\n"
      ".findings { border-collapse: collapse; font-size: small; }\n"
      ".findings td, .findings th { border: 1px solid #ccc; padding: 0 0.3em; }\n"
      ".contents .entry { display: inline-block; margin: 0 0.5em 0.5em 0; text-align: center;"
      " vertical-align: top; }\n"
      ".contents .entry span { display: block; font-size: small; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      title + "</h1>\n";
  page += "<p>" + std::to_string(decks.size()) + (decks.size() == 1 ? " deck, " : " decks, ") +
          std::to_string(pictures) + (pictures == 1 ? " picture" : " pictures") +
          (refused == 0 ? std::string() : ", " + std::to_string(refused) + " refused") + ".</p>\n";
  if (!layout.run.empty() || !layout.date.empty()) {
    page += "<p class=\"run\">";
    if (!layout.run.empty()) page += html_escaped(layout.run);
    if (!layout.run.empty() && !layout.date.empty()) page += "<br>";
    if (!layout.date.empty()) page += html_escaped(layout.date);
    page += "</p>\n";
  }
  put_contents(page, layout, decks);
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const BookletDeck& deck = decks[i];
    page += "<section id=\"deck-" + std::to_string(i + 1) + "\">\n<h2>" + html_escaped(deck.name) +
            "</h2>\n<p class=\"path\">" + html_escaped(deck.path) + "</p>\n";
    if (!deck.comment.empty()) {
      page += "<p class=\"comment\">" + html_escaped(deck.comment) + "</p>\n";
    }
    for (const BookletPicture& picture : deck.pictures) put_picture(page, layout, deck, picture);
    if (!deck.refusal.empty()) {
      page += "<pre class=\"refusal\">" + html_escaped(deck.refusal) + "</pre>\n";
    }
    page += "</section>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace output

// The booklet page of a batch: plain HTML that opens with the run that made it and a contents
// list of small pictures, one per structure, each a link to its deck; then, deck after deck, the
// file name, the first comment line and each structure's picture with its wire count and extent,
// or the message the reader refused the deck with. The pictures are relative links in the page's
// own folder; the page needs no network and no scripts. Every text from a file or a file name is
// escaped.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace output {

struct BookletPicture {
  int structure = 0;  // counted from 1 in the deck
  std::string file;   // the picture's file name, in the page's folder
  int wire_count = 0;
  std::array<float, 3> low{};   // the least X, Y and Z of the wire ends
  std::array<float, 3> high{};  // the greatest
  std::string page;             // the structure's web page, in the page's folder; empty: none
  // The unit of the extent: "m", or the deck's own where a GS scale was not applied.
  std::string unit = "m";
  // With --check: the check's header and rows of the structure, tab-separated as --check lists
  // them; empty without it.
  std::vector<std::string> findings;
  std::string svg_file;  // the same picture as SVG, beside it; empty: none
};

// "Structure 1: 7 wires; X -1 to 1, Y 0 to 0, Z -0.5 to 0.5", as the picture's caption reads.
std::string picture_caption(const BookletPicture& picture);

struct BookletDeck {
  std::string name;     // the deck's file name
  std::string path;     // where it was read, as given or found in its folder
  std::string comment;  // the text of its first CM card; empty when it has none
  std::vector<BookletPicture> pictures;
  std::string refusal;  // what the reader said when it refused the deck; empty when all was drawn
};

struct BookletLayout {
  std::string title;
  int picture_width = 640;
  int picture_height = 480;
  std::string run;   // the command line that made the booklet; empty: not shown
  std::string date;  // when it was made; empty: not shown
};

std::string booklet_page(const BookletLayout& layout, const std::vector<BookletDeck>& decks);

// Text for an HTML element or attribute: & < > " ' as entities; bytes that are not UTF-8, and
// control characters but the tab and the line end, as U+FFFD.
std::string html_escaped(std::string_view text);

// A file name as a relative link: every byte but letters, digits and - . _ ~ as %XX, so that no
// name can read as a scheme, a folder, a query or a fragment.
std::string link_to(std::string_view file_name);

}  // namespace output

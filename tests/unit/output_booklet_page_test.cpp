#include <gtest/gtest.h>

#include <string>

#include "output/booklet_page.h"

namespace output {
namespace {

TEST(BookletPage, EscapesTextAndKeepsOnlyUtf8) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain text 1.5", "plain text 1.5"},
      {"a & <b> \"c\" 'd'", "a &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},
      {"line\nnext\ttab", "line\nnext\ttab"},
      {"bell\a cr\r del\x7f", "bell\xEF\xBF\xBD cr\xEF\xBF\xBD del\xEF\xBF\xBD"},
      {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x93\xA1",
       "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x93\xA1"},
      {"latin-1 \xFC!", "latin-1 \xEF\xBF\xBD!"},        // a lone high byte
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},  // a sequence cut short
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xE0\x80\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xF0\x80\x80\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"shortest \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
       "shortest \xE0\xA0\x80 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(html_escaped(c.text), c.escaped) << c.text;
}

TEST(BookletPage, LinksAreRelativeNamesWithEverythingElseEncoded) {
  EXPECT_EQ(link_to("yagi3-1.png"), "yagi3-1.png");
  EXPECT_EQ(link_to("a & <b> c-1.png"), "a%20%26%20%3Cb%3E%20c-1.png");
  EXPECT_EQ(link_to("x~2_y.png"), "x~2_y.png");
  EXPECT_EQ(link_to("http:#?%/\"'.png"), "http%3A%23%3F%25%2F%22%27.png");
  EXPECT_EQ(link_to("\xC3\xBC.png"), "%C3%BC.png");
}

TEST(BookletPage, ShowsEachDeckWithItsPicturesOrItsRefusal) {
  BookletDeck drawn;
  drawn.name = "a&b.nec";
  drawn.path = "decks/a&b.nec";
  drawn.comment = "A <test>";
  drawn.pictures.push_back({1, "a&b-1.png", 1, {-1.5F, 0, 0}, {2, 0, 0.25F}, {}, "m", {}, {}});
  drawn.pictures.push_back({2,
                            "a&b-2.png",
                            3,
                            {0, 0, 0},
                            {1e-5F, 3e7F, 0},
                            {},
                            "deck units (GS 0.0254 not applied)",
                            {"SEVERITY\tKIND\tNOTE", "error\tcrossing\t<b>", "warning\tthin\t-"},
                            {}});
  BookletDeck refused;
  refused.name = "bad.nec";
  refused.path = "bad.nec";
  refused.refusal = "No GW, GA, or GH cards!";
  const std::string page = booklet_page(
      {"tolvane booklet", 640, 350, "tolvane --batch out --fit <decks>", "2027-01-02 05:00 UTC"},
      {drawn, refused});
  const std::string expected_body =
      "<h1>tolvane booklet</h1>\n"
      "<p>2 decks, 2 pictures, 1 refused.</p>\n"
      "<p class=\"run\">tolvane --batch out --fit &lt;decks&gt;<br>2027-01-02 05:00 UTC</p>\n"
      "<nav class=\"contents\">\n<h2>Contents</h2>\n"
      "<a class=\"entry\" href=\"#deck-1\"><img src=\"a%26b-1.png\" width=\"160\" height=\"87\" "
      "alt=\"\"><img src=\"a%26b-2.png\" width=\"160\" height=\"87\" alt=\"\">"
      "<span>a&amp;b.nec</span></a>\n"
      "<a class=\"entry\" href=\"#deck-2\"><span>bad.nec (refused)</span></a>\n</nav>\n"
      "<section id=\"deck-1\">\n<h2>a&amp;b.nec</h2>\n<p class=\"path\">decks/a&amp;b.nec</p>\n"
      "<p class=\"comment\">A &lt;test&gt;</p>\n"
      "<figure>\n<a href=\"a%26b-1.png\"><img src=\"a%26b-1.png\" width=\"640\" height=\"350\" "
      "alt=\"a&amp;b.nec, structure 1\"></a>\n"
      "<figcaption>Structure 1: 1 wire; X -1.5 to 2, Y 0 to 0, Z 0 to 0.25 m</figcaption>\n"
      "</figure>\n"
      "<figure>\n<a href=\"a%26b-2.png\"><img src=\"a%26b-2.png\" width=\"640\" height=\"350\" "
      "alt=\"a&amp;b.nec, structure 2\"></a>\n"
      "<figcaption>Structure 2: 3 wires; X 0 to 1e-05, Y 0 to 3e+07, Z 0 to 0 deck units (GS "
      "0.0254 not applied)</figcaption>\n"
      "<table class=\"findings\">\n<tr><th>SEVERITY</th><th>KIND</th><th>NOTE</th></tr>\n"
      "<tr><td>error</td><td>crossing</td><td>&lt;b&gt;</td></tr>\n"
      "<tr><td>warning</td><td>thin</td><td>-</td></tr>\n</table>\n"
      "</figure>\n</section>\n"
      "<section id=\"deck-2\">\n<h2>bad.nec</h2>\n<p class=\"path\">bad.nec</p>\n"
      "<pre class=\"refusal\">No GW, GA, or GH cards!</pre>\n</section>\n"
      "</body>\n</html>\n";
  ASSERT_GE(page.size(), expected_body.size());
  EXPECT_EQ(page.substr(page.size() - expected_body.size()), expected_body);
  EXPECT_EQ(
      page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0U);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // One deck, one picture: counted in the singular.
  BookletDeck one = drawn;
  one.pictures.resize(1);
  const std::string plain = booklet_page({"t", 640, 480, {}, {}}, {one});
  EXPECT_NE(plain.find("<p>1 deck, 1 picture.</p>\n<nav"), std::string::npos);
  // A structure of patches alone has no wires: counted in the plural, as 2 are.
  for (const int wires : {0, 2}) {
    one.pictures[0].wire_count = wires;
    EXPECT_NE(booklet_page({"t", 640, 480, {}, {}}, {one})
                  .find("<figcaption>Structure 1: " + std::to_string(wires) + " wires; X -1.5"),
              std::string::npos)
        << wires;
  }
  one.pictures[0].wire_count = 1;
  // Checked and found sound: said in a line.
  one.pictures[0].findings = {"SEVERITY\tKIND"};
  EXPECT_NE(booklet_page({"t", 640, 480, {}, {}}, {one})
                .find("</figcaption>\n<p class=\"findings\">No findings.</p>\n</figure>"),
            std::string::npos);
}

}  // namespace
}  // namespace output

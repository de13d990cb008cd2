#include <gtest/gtest.h>

#include <string>

#include "geometry/wire_table.h"
#include "output/web_page.h"

namespace output {
namespace {

TEST(WebPage, JsonTextIsSafeInsideAScriptElement) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain 1.5", "plain 1.5"},
      {"\"q\" \\b", "\\\"q\\\" \\\\b"},
      {"</script><script>", "\\u003c/script\\u003e\\u003cscript\\u003e"},
      {"a & b", "a \\u0026 b"},
      {"tab\tline\n", "tab\\u0009line\\u000a"},
      {"del\x7f nul", "del\\u007f nul"},
      {"M\xC3\xBCller \xF0\x9F\x93\xA1", "M\xC3\xBCller \xF0\x9F\x93\xA1"},
      {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
      {"latin-1 \xFC", "latin-1 \\ufffd"},
      {"cut \xE2\x82", "cut \\ufffd\\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_escaped(c.text), c.escaped) << c.text;
}

TEST(WebPage, HoldsTheDeckAsTextAndNoScriptButItsOwn) {
  EXPECT_EQ(kWebPageScript.find("</script"), std::string_view::npos);
  EXPECT_EQ(kWebPageScript.find("http"), std::string_view::npos);  // nothing to fetch
  geometry::WireTable table;
  table.wires.resize(3);
  table.wire_count = 2;
  table.wires[1] = {7, 21, 1.5F, -2, 4, 1.5F, -2, 10, 1.25F};
  table.wires[2] = {1, 3, -0.1F, 0, 0, 0.1F, 0, 0, 0.001F};
  WebPage page;
  page.program = "velmira";
  page.deck_name = "<script>x</script>.nec";
  page.comment = "</script><script>alert(1)</script>";
  page.caption = "Structure 1: 2 wires";
  page.table = &table;
  page.mirrored = true;
  const std::string html = web_page(page);
  // The page's two script elements: the data and the code.
  std::size_t scripts = 0;
  for (std::size_t at = html.find("<script"); at != std::string::npos;
       at = html.find("<script", at + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 2U);
  EXPECT_NE(html.find("<title>&lt;script&gt;x&lt;/script&gt;.nec, structure 1</title>"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // The wires as the deck has them: X back from the mirror step, each value its shortest text.
  EXPECT_NE(html.find("\"wires\":[7,21,-1.5,-2,4,-1.5,-2,10,1.25,1,3,0.1,0,0,-0.1,0,0,0.001]"),
            std::string::npos);
  EXPECT_NE(html.find("\"mirror\":true"), std::string::npos);
  EXPECT_NE(html.find("\"colouring\":null"), std::string::npos);
  // The first data line stands in the page as the viewer writes it, before the script runs.
  EXPECT_NE(html.find("<span id=\"data-line\">   1   7  21  -1.5000  -2.0000   4.0000  -1.5000 "
                      " -2.0000  10.0000   1.2500</span>"),
            std::string::npos);
}

TEST(WebPage, ColouringComesWithItsRows) {
  geometry::WireTable table;
  table.wires.resize(2);
  table.wire_count = 1;
  table.wires[1] = {1, 2, 0, 0, 0, 1, 0, 0, 0.01F};
  WebPage page;
  page.table = &table;
  page.colouring.segments = {{0, 0, 0, 0.5F, 0, 0, 9}, {0.5F, 0, 0, 1, 0, 0, 23}};
  page.colouring.rows = {"FEED <1>"};
  page.colouring.wire_rows = {"WIRE 1 MAX"};
  const std::string html = web_page(page);
  EXPECT_NE(html.find("\"colouring\":{\"segments\":[0,0,0,0.5,0,0,9,0.5,0,0,1,0,0,7],"
                      "\"rows\":[\"FEED \\u003c1\\u003e\"],\"wireRows\":[\"WIRE 1 MAX\"]}"),
            std::string::npos);
}

}  // namespace
}  // namespace output

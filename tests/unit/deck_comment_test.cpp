#include "deck/deck_comment.h"

#include <gtest/gtest.h>

#include <string>

namespace deck {
namespace {

TEST(DeckComment, IsTheTextOfTheFirstCmCardBeforeCe) {
  struct Case {
    const char* deck;
    const char* comment;
  };
  const Case cases[] = {
      {"CM  A Yagi  \nCM second\nCE\nGW 1 1 0 0 0 1 0 0 .1\n", "A Yagi"},
      {"CM\r\nCE\n", ""},
      {"XX junk\nCM after junk\nCE\n", "after junk"},
      {"CE\nCM after CE is no comment\n", ""},
      {"GW 1 1 0 0 0 1 0 0 .1\n", ""},
      {"CMtight\n", "tight"},
      {"", ""},
      {"CM last line without end", "last line without end"},
  };
  for (const Case& c : cases) {
    console::TextFile file;
    file.open_bytes(c.deck);
    EXPECT_EQ(first_comment(file), c.comment) << c.deck;
  }
}

}  // namespace
}  // namespace deck

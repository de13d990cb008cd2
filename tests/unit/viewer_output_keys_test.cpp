// Which keys write outside the screen (the batch draws one deck at a time when its script holds
// one): T and C save picture files, O prints, and F9, whose scan code is a capital C, saves too.
#include <gtest/gtest.h>

#include "viewer/view_loop.h"
#include "viewer_test_support.h"

namespace viewer {
namespace {

TEST(OutputKeys, AreThePictureAndPrintKeysOnly) {
  for (const char* token : {"t", "T", "c", "C", "o", "O", "F9"}) {
    EXPECT_TRUE(writes_output(key_character(viewer_test::script_of(token).keys.at(0)))) << token;
  }
  for (const char* token : {"END", "HOME", "PGUP", "f", "F", "n", "+", "b", "ESC", "F10", "DEL"}) {
    EXPECT_FALSE(writes_output(key_character(viewer_test::script_of(token).keys.at(0)))) << token;
  }
}

// A key script's picture before one of these keys is covered by the next at once, and is not
// drawn: they change the view, look at nothing on the screen and always draw again.
TEST(OutputKeys, OnlyTheViewKeysOnlyRedraw) {
  for (const char* token : {"END", "PGUP", "PGDN", "f", "F"}) {
    EXPECT_TRUE(only_redraws(key_character(viewer_test::script_of(token).keys.at(0)))) << token;
  }
  // O (printing) shares END's code but is a letter; F9 (a save) ends in a capital C.
  for (const char* token : {"O", "o", "t", "c", "F9", "HOME", "ESC", "+", "n", "a", "j", "r",
                            "RIGHT", "1", "0", "b", "v", "d"}) {
    EXPECT_FALSE(only_redraws(key_character(viewer_test::script_of(token).keys.at(0)))) << token;
  }
}

}  // namespace
}  // namespace viewer

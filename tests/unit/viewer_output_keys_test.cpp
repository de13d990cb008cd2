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

}  // namespace
}  // namespace viewer

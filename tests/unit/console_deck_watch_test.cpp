// The window's watch of the deck's file: a change is reported once it has been quiet for 150 ms
// (the times are handed in, so no test waits), a rewrite in place and a new file renamed over
// the deck are both changes, and another file of the folder is not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "console/deck_watch.h"
#include "scratch_folder.h"

namespace console {
namespace {

using std::chrono::milliseconds;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(DeckWatch, AChangeIsReportedOnceWhenQuiet) {
  ScratchFolder folder;
  const std::string deck = folder.file("deck.nec");
  write_file(deck, "CE\n");
  DeckWatch watch;
  ASSERT_TRUE(watch.watch(deck));
  const auto t0 = DeckWatch::Clock::now();
  EXPECT_FALSE(watch.changed(t0));
  write_file(deck, "CE\nGW 1 1 0 0 0 1 0 0 .1\n");
  EXPECT_FALSE(watch.changed(t0));  // seen, not yet quiet
  EXPECT_FALSE(watch.changed(t0 + milliseconds(149)));
  EXPECT_TRUE(watch.changed(t0 + milliseconds(150)));
  EXPECT_FALSE(watch.changed(t0 + milliseconds(400)));  // once
  // A save in pieces: the quiet counts from the last of them.
  const auto t1 = t0 + milliseconds(1000);
  write_file(deck, "CE\n");
  EXPECT_FALSE(watch.changed(t1));
  write_file(deck, "CE\nGW 1 1 0 0 0 2 0 0 .1\n");
  EXPECT_FALSE(watch.changed(t1 + milliseconds(100)));
  EXPECT_FALSE(watch.changed(t1 + milliseconds(200)));
  EXPECT_TRUE(watch.changed(t1 + milliseconds(250)));
}

TEST(DeckWatch, ARenameOverTheDeckIsAChangeAndAnotherFileIsNot) {
  ScratchFolder folder;
  const std::string deck = folder.file("deck.nec");
  write_file(deck, "CE\n");
  DeckWatch watch;
  ASSERT_TRUE(watch.watch(deck));
  const auto t0 = DeckWatch::Clock::now();
  write_file(folder.file("other.nec"), "CE\n");
  write_file(folder.file("deck.nec~"), "CE\n");
  EXPECT_FALSE(watch.changed(t0));
  EXPECT_FALSE(watch.changed(t0 + milliseconds(500)));
  const std::string spare = folder.file(".deck.nec.swp");
  write_file(spare, "CE\nGW 1 1 0 0 0 1 0 0 .1\n");
  EXPECT_FALSE(watch.changed(t0 + milliseconds(600)));
  ASSERT_EQ(std::rename(spare.c_str(), deck.c_str()), 0);
  EXPECT_FALSE(watch.changed(t0 + milliseconds(700)));
  EXPECT_TRUE(watch.changed(t0 + milliseconds(850)));
}

TEST(DeckWatch, AnEmptyPathStopsWatching) {
  ScratchFolder folder;
  const std::string deck = folder.file("deck.nec");
  write_file(deck, "CE\n");
  DeckWatch watch;
  ASSERT_TRUE(watch.watch(deck));
  ASSERT_TRUE(watch.watch(""));
  EXPECT_FALSE(watch.watching());
  const auto t0 = DeckWatch::Clock::now();
  write_file(deck, "CE\nGW\n");
  EXPECT_FALSE(watch.changed(t0));
  EXPECT_FALSE(watch.changed(t0 + milliseconds(500)));
}

}  // namespace
}  // namespace console

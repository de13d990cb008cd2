// The bound on the pair search's work (SearchSettings::most_tests, which the deck fuzzer sets):
// a count of tests, not a time, that ends the search as the stop flag does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "check/deck_check.h"
#include "check/pair_search.h"
#include "check/segments.h"
#include "check_test_support.h"
#include "deck/card_notes.h"
#include "deck_test_support.h"

namespace check {
namespace {

using check_test::rows_of;

// A small pile of the kind GM builds: thick wires turned about Z, each crossing the others, and
// wires from the origin (a node of them all), every one stacked three times.
const char* const kPile[] = {"GW 1 5 .05 0 .022 .5 .02 .022 .5", "GW 2 3 0 0 0 .3 .1 .2 .001",
                             "GM 1 23 0 0 7 0 0 0 1", "GM 0 2 0 0 0 0 0 0 0"};

class SearchBound : public testing::Test {
 protected:
  void SetUp() override {
    reader_.settings.notes = &notes_;
    const deck::StructureResult result = reader_.read();
    ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
    wires_ = checked_wires(reader_.table);
    classes_ = classes_of(wires_);
  }

  // The pairs of classes the search visits, in its order, and how it ended.
  std::pair<std::vector<std::pair<std::uint32_t, std::uint32_t>>, SearchEnd> search(
      const SearchSettings& settings) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> visited;
    const SearchEnd end =
        for_each_class_pair(wires_, classes_, settings,
                            [&](const ClassPair& pair) { visited.emplace_back(pair.c, pair.d); });
    return {visited, end};
  }

  std::vector<Finding> checked(const SearchSettings& search) const {
    CheckSettings settings;
    settings.search = search;
    return check_structure(reader_.table, notes_, settings);
  }

  deck_test::TempDeck file_{check_test::deck_of({kPile[0], kPile[1], kPile[2], kPile[3]})};
  deck_test::Reader reader_{file_.path()};
  deck::CardNotes notes_;
  std::vector<CheckedWire> wires_;
  WireClasses classes_;
};

TEST_F(SearchBound, EndsTheSearchAtItsCountAsTheStopFlagDoes) {
  ASSERT_EQ(wires_.size(), 144U);
  const auto [all, whole] = search({});
  ASSERT_TRUE(whole.whole);
  ASSERT_GT(all.size(), 1000U);
  const std::vector<Finding> full = checked({});
  ASSERT_GT(full.size(), 3U);

  // Bound by exactly the tests it needs, the search is whole; by one fewer, it is stopped.
  SearchSettings exact;
  exact.most_tests = whole.tests;
  const auto [all_again, ended] = search(exact);
  EXPECT_TRUE(ended.whole);
  EXPECT_EQ(ended.tests, whole.tests);
  EXPECT_EQ(all_again, all);

  // The check's own steps on each pair count too: it needs more, and with the least bound that
  // lets it end it lists everything; with one fewer, nothing.
  std::uint64_t stops = whole.tests;  // a bound that stops the check
  std::uint64_t ends = 4 * whole.tests;
  SearchSettings least;
  least.most_tests = stops;
  ASSERT_TRUE(checked(least).empty());
  least.most_tests = ends;
  ASSERT_FALSE(checked(least).empty());
  while (ends - stops > 1) {
    least.most_tests = stops + (ends - stops) / 2;
    (checked(least).empty() ? stops : ends) = least.most_tests;
  }
  least.most_tests = ends;
  EXPECT_EQ(rows_of(checked(least)), rows_of(full));
  least.most_tests = ends - 1;
  EXPECT_TRUE(checked(least).empty());

  for (const std::uint64_t most : {std::uint64_t{1}, whole.tests / 2, whole.tests - 1}) {
    SearchSettings bounded;
    bounded.most_tests = most;
    const auto [some, end] = search(bounded);
    EXPECT_FALSE(end.whole) << most;
    EXPECT_EQ(end.tests, most);
    // What it visited before it ended is what the whole search visits first.
    ASSERT_LE(some.size(), all.size()) << most;
    EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin())) << most;
    EXPECT_TRUE(checked(bounded).empty()) << most;
  }

  // ESC's flag, set before the search: nothing done, nothing listed.
  const std::atomic<bool> stop{true};
  SearchSettings stopped;
  stopped.stop = &stop;
  const auto [none, end] = search(stopped);
  EXPECT_FALSE(end.whole);
  EXPECT_EQ(end.tests, 0U);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(checked(stopped).empty());
}

}  // namespace
}  // namespace check

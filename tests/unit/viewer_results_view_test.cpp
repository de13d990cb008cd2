#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/results_view.h"

namespace {

TEST(ResultsView, RampStepsBySevenths) {
  const struct {
    double ratio;
    std::uint8_t colour;
  } cases[] = {{0.0, 1},  {0.1428, 1}, {1.0 / 7.0 + 1e-12, 9},  {0.25, 9},  {0.4, 11}, {0.5, 10},
               {0.6, 14}, {0.8, 12},   {6.0 / 7.0 - 1e-12, 12}, {0.99, 15}, {1.0, 15}, {-1.0, 1}};
  for (const auto& c : cases) EXPECT_EQ(viewer::ramp_colour(c.ratio), c.colour) << c.ratio;
}

TEST(ResultsView, CurrentsInTheirUnit) {
  const struct {
    double amperes;
    const char* text;
  } cases[] = {{0.0123, "12.3 MA"}, {1.234, "1.23 A"},   {0.000456, "456 UA"}, {0.0, "0 A"},
               {0.9996, "1.00 A"},  {0.12345, "123 MA"}, {2e-9, "2.00 NA"},    {150.0, "150 A"}};
  for (const auto& c : cases) EXPECT_EQ(viewer::current_text(c.amperes), c.text) << c.amperes;
}

deck::FeedPoint feed(std::int32_t tag, std::int32_t segment, double r, double x) {
  deck::FeedPoint f;
  f.tag = tag;
  f.segment = segment;
  f.impedance_real.value = r;
  f.impedance_imaginary.value = x;
  return f;
}

TEST(ResultsView, FeedRowNamesTheSegmentAsItsTagCountsIt) {
  geometry::Nec2Structure structure;
  for (int k = 0; k < 3; ++k) structure.segments.push_back({0, 0, 0, 0, 0, 1, .01, 1});
  for (int k = 0; k < 4; ++k) structure.segments.push_back({1, 0, 0, 1, 0, 1, .01, 2});
  structure.wires = {{0, 3, false, {}}, {3, 4, false, {}}};
  deck::EngineResults results;
  results.frequency_mhz = 7.1;
  results.currents.resize(7);
  for (std::size_t k = 0; k < 7; ++k) results.currents[k].magnitude.value = 0.001 * double(k);
  results.feeds = {feed(2, 5, 72.44, 12.06)};
  viewer::ResultsView view = viewer::make_results_view(results, structure, false, 50, false);
  EXPECT_EQ(view.feed_text, "FEED TAG 2 SEG 2: Z 72.4+J12.1 OHM  SWR 1.52 (50)  7.100 MHZ");
  results.feeds.push_back(feed(1, 1, 10, -300));
  results.feeds.push_back(feed(1, 2, 10, -300));
  EXPECT_EQ(viewer::feed_row_text(results, view, 75),
            "FEED TAG 2 SEG 2: Z 72.4+J12.1 OHM  SWR 1.18 (75)  7.100 MHZ  +2 MORE");
  results.feeds = {feed(1, 1, 0, -300)};
  EXPECT_EQ(viewer::feed_row_text(results, view, 50),
            "FEED TAG 1 SEG 1: Z 0.0-J300.0 OHM  SWR >999 (50)  7.100 MHZ");
  EXPECT_EQ(viewer::wire_maximum_text(view, 2), "WIRE 2 MAX 6.00 MA SEG 4/4");
  EXPECT_EQ(viewer::wire_maximum_text(view, 1), "WIRE 1 MAX 2.00 MA SEG 3/3");
  EXPECT_EQ(view.segments[6].colour, 15);
  EXPECT_EQ(view.segments[0].colour, 1);
  // Mirrored, the segments are drawn at -X.
  const viewer::ResultsView mirrored =
      viewer::make_results_view(results, structure, true, 50, true);
  EXPECT_EQ(mirrored.segments[3].x1, -1.0F);
  EXPECT_EQ(mirrored.notes, std::vector<std::string>{"PT LEFT OUT"});
}

}  // namespace

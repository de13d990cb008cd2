// The segment listing in both readings: each wire's SEGS equal pieces in 32 bits, or the
// engine's segments and patches in 64 bits under --nec2.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/nec2_structure.h"
#include "shell/segments_listing.h"
#include "shell/structure_cycle.h"

namespace shell {
namespace {

struct Listing {
  ExitStatus status = ExitStatus::kOk;
  std::string out;
  std::string err;
};

Listing list(const std::string& deck, bool nec2) {
  auto state = std::make_unique<ProgramState>();
  state->deck_name = "deck.nec";
  state->read_settings.reading = nec2 ? deck::Reading::kNec2 : deck::Reading::kSystem;
  open_deck_bytes(*state, deck);
  std::ostringstream out;
  std::ostringstream err;
  Listing listing;
  listing.status = list_segments(*state, "tolvane", out, err);
  listing.out = out.str();
  listing.err = err.str();
  return listing;
}

std::vector<std::vector<std::string>> rows_of(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

TEST(SegmentListing, EachWireInEqualPiecesByTheSystemsReading) {
  // GS ends the geometry and the taper card means nothing: the second wire has radius 0.
  const Listing l = list(
      "CE\nGW 1 2 0 0 0 4 0 0 .5\nGW 2 1 0 0 0 0 0 .1 0\nGS 0 0 2\nGW 3 1 0 0 0 1 0 0 1\nGE\nEN\n",
      false);
  EXPECT_EQ(l.status, ExitStatus::kOk) << l.err;
  EXPECT_EQ(l.out,
            "# structure 1\n"
            "SEG\tTAG\tX\tY\tZ\tLEN\tALPHA\tBETA\tRAD\n"
            "1\t1\t1\t0\t0\t2\t0\t0\t0.5\n"
            "2\t1\t3\t0\t0\t2\t0\t0\t0.5\n"
            // The 32-bit .1, halved and written as the float it rounds to.
            "3\t2\t0\t0\t0.05\t0.1\t90\t0\t0\n"
            "PATCH\tX\tY\tZ\tALPHA\tBETA\tAREA\n");
}

TEST(SegmentListing, TheEnginesSegmentsAndPatchesUnderNec2) {
  const Listing l = list(
      "CE\nGW 1 2 0 0 0 0 0 3 0\nGC 0 0 2 .02 .01\nSP 0 0 1 2 3 0 0 .25\nGS 0 0 2\nGE\nEN\n", true);
  ASSERT_EQ(l.status, ExitStatus::kOk) << l.err;
  const auto rows = rows_of(l.out);
  ASSERT_EQ(rows.size(), 6U) << l.out;
  EXPECT_EQ(rows[0], std::vector<std::string>{"# structure 1"});
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"SEG", "TAG", "X", "Y", "Z", "LEN", "ALPHA", "BETA", "RAD"}));
  // Tapered 1 : 2 over a length of 3, radii .02 to .01, then all scaled by 2.
  const double vertical = std::asin(1.0) * geometry::kNec2RadianInDegrees;
  const double want[2][9] = {{1, 1, 0, 0, 1, 2, vertical, 0, .04},
                             {2, 1, 0, 0, 4, 4, vertical, 0, .02}};
  for (std::size_t r = 0; r < 2; ++r) {
    ASSERT_EQ(rows[2 + r].size(), 9U);
    for (std::size_t k = 0; k < 9; ++k) {
      EXPECT_EQ(std::stod(rows[2 + r][k]), want[r][k]) << "row " << r + 1 << " field " << k;
    }
  }
  EXPECT_EQ(rows[4], (std::vector<std::string>{"PATCH", "X", "Y", "Z", "ALPHA", "BETA", "AREA"}));
  // The patch scaled too, its area by 4; its normal level along +X.
  EXPECT_EQ(rows[5], (std::vector<std::string>{"1", "2", "4", "6", "0", "0", "1"}));
}

TEST(SegmentListing, ARefusedStructureEndsTheListingAfterTheOnesBefore) {
  const Listing l =
      list("CE\nGW 1 1 0 0 0 1 0 0 .1\nGE\nNX\nCE\nGW 2 1 0 0 0 0 1 0 .1\nGX 0 100\nGE\n", true);
  EXPECT_EQ(l.status, ExitStatus::kDeckError);
  EXPECT_EQ(l.out.find("# structure 2"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find("# structure 1"), std::string::npos) << l.out;
  EXPECT_EQ(l.err, "deck.nec, line 7, GX card: segment 1 lies in the plane of symmetry X = 0\n");
}

}  // namespace
}  // namespace shell

// GE for a structure wanted for its wire table alone: the wire listing the same, bit for bit,
// whether the junctions are met or left unmet, on decks where meeting them moves the wires' ends,
// moves only ends the table does not show, or moves none.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/nec2_builders.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"
#include "shell/wires_listing.h"

namespace geometry {
namespace {

Nec2Card card(std::int32_t i1, std::int32_t i2, std::vector<double> f = {}) {
  Nec2Card c;
  c.i1 = i1;
  c.i2 = i2;
  for (std::size_t k = 0; k < f.size(); ++k) c.f[k] = f[k];
  return c;
}

void gw(Nec2Structure& s, std::int32_t tag, std::int32_t segments, std::vector<double> ends) {
  ends.push_back(.001);
  ASSERT_FALSE(build_nec2_gw(card(tag, segments, ends), nullptr, s));
}

std::string listing(const Nec2Structure& s) {
  WireTable table;
  fill_wire_table(s, table, false);
  std::ostringstream out;
  shell::write_structure_listing(out, 1, table);
  return out.str();
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Each wire's first and last end in 64 bits, as the table is filled from them.
std::vector<std::uint64_t> wire_ends(const Nec2Structure& s) {
  std::vector<std::uint64_t> ends;
  for (const Nec2Wire& w : s.wires) {
    const Nec2Segment& a = s.segments[w.first_segment];
    const Nec2Segment& b =
        s.segments[w.first_segment + static_cast<std::size_t>(w.segment_count) - 1];
    for (const double v : {a.x1, a.y1, a.z1, b.x2, b.y2, b.z2}) ends.push_back(bits(v));
  }
  return ends;
}

bool same_segments(const Nec2Structure& a, const Nec2Structure& b) {
  if (a.segments.size() != b.segments.size()) return false;
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    const Nec2Segment& p = a.segments[i];
    const Nec2Segment& q = b.segments[i];
    for (const auto& [u, v] : {std::pair{p.x1, q.x1},
                               {p.y1, q.y1},
                               {p.z1, q.z1},
                               {p.x2, q.x2},
                               {p.y2, q.y2},
                               {p.z2, q.z2}}) {
      if (bits(u) != bits(v)) return false;
    }
  }
  return true;
}

struct Built {
  Nec2Structure whole;      // build_nec2_ge
  Nec2Structure for_table;  // build_nec2_ge_for_wire_table
  Nec2Structure runs;       // the same, GW's wires kept as runs as the cards are built
  std::string refusal;      // of all alike
};

// The cards that move and copy work on segments: a structure's runs are made into segments
// before them, as the reading does.
void gm(Nec2Structure& s, const Nec2Card& c) {
  make_run_segments(s);
  ASSERT_FALSE(build_nec2_gm(c, s));
}

// The deck built three times, GE taken each way, the last with its GW wires kept as runs; all
// must be taken alike, and list alike.
Built build_both(const std::function<void(Nec2Structure&)>& cards, std::int32_t ge = 0) {
  Built b;
  cards(b.whole);
  cards(b.for_table);
  b.runs.keep_runs = true;
  cards(b.runs);
  const Refused whole = build_nec2_ge(card(ge, 0), b.whole);
  const Refused for_table = build_nec2_ge_for_wire_table(card(ge, 0), b.for_table);
  const Refused runs = build_nec2_ge_for_wire_table(card(ge, 0), b.runs);
  EXPECT_EQ(whole.has_value(), for_table.has_value());
  EXPECT_EQ(whole.has_value(), runs.has_value());
  if (whole && for_table && runs) {
    EXPECT_EQ(whole->message, for_table->message);
    EXPECT_EQ(whole->message, runs->message);
  }
  b.refusal = for_table ? for_table->message : "(taken)";
  if (!whole) {
    EXPECT_EQ(listing(b.runs), listing(b.whole));
  }
  return b;
}

TEST(Nec2GeForWireTable, TheListingIsTheSameWhereJunctionsMoveEndsOrNot) {
  const struct Case {
    const char* name;
    std::function<void(Nec2Structure&)> cards;
    std::int32_t ge;
    bool left_unmet;  // the junctions left unmet: no wire's end can move
    bool ends_move;   // GE moves ends (those the table shows, or others)
  } cases[] = {
      {"a loop of wires meeting end to end",
       [](Nec2Structure& s) {
         gw(s, 1, 3, {0, 0, 0, 1, 0, 0});
         gw(s, 2, 4, {1, 0, 0, 1, 1, 0});
         gw(s, 3, 5, {1, 1, 0, 0, 0, 0});
       },
       0, true, false},
      {"crossing wires whose middle ends nearly meet",
       [](Nec2Structure& s) {
         gw(s, 1, 2, {-1, 0, 0, 1, 0, 0});
         gw(s, 2, 2, {0, -1, 3e-4, 0, 1, 3e-4});
       },
       0, true, true},
      {"a wire standing on another's middle end",
       [](Nec2Structure& s) {
         gw(s, 1, 2, {-1, 0, 0, 1, 0, 0});
         gw(s, 2, 1, {0, 0, 0, 0, 0, 1});
       },
       0, true, false},
      {"wire ends a little apart",
       [](Nec2Structure& s) {
         gw(s, 1, 1, {0, 0, 0, 1, 0, 0});
         gw(s, 2, 1, {1.0004, 0, 0, 2, 0, 0});
       },
       0, false, true},
      {"an end within the reach of a longer wire's end only",
       [](Nec2Structure& s) {
         gw(s, 1, 1, {-1, 0, 0, 0, 0, 0});
         gw(s, 2, 1, {.0005, 0, 0, .5, 0, 0});
       },
       -1, false, true},
      {"a wire's end near another's middle end",
       [](Nec2Structure& s) {
         gw(s, 1, 2, {-1, 0, 0, 1, 0, 0});
         gw(s, 2, 1, {0, 0, 4e-4, 0, 0, 1});
       },
       0, false, true},
      // 0.1 + 0.1 + 0.1 is not three times 0.1: the mean of the three ends moves them.
      {"three wires meeting where their mean is not the point",
       [](Nec2Structure& s) {
         gw(s, 1, 1, {.1, 0, 0, .1, 1, 0});
         gw(s, 2, 1, {.1, 0, 0, .1, -1, 0});
         gw(s, 3, 1, {.1, 0, 0, .1, 0, 1});
       },
       0, false, true},
      {"a foot near the ground plane",
       [](Nec2Structure& s) {
         gw(s, 1, 10, {0, 0, .0009, 0, 0, 10.0009});
         gw(s, 2, 1, {0, 0, 10.0009, 1, 0, 10.0009});
       },
       1, false, true},
      {"a wire ending on a patch",
       [](Nec2Structure& s) {
         ASSERT_FALSE(build_nec2_sp(card(0, 0, {0, 0, 0, 90, 0, .01}), nullptr, s));
         gw(s, 1, 2, {0, 0, 0, 0, 0, 1});
       },
       0, false, false},
      {"a wire of 2 m and one of 2 mm copied beside it",
       [](Nec2Structure& s) {
         gw(s, 1, 7, {0, 0, 0, 2, 0, 0});
         gw(s, 2, 1, {2, 0, 0, 2, .002, 0});
         gm(s, card(1, 3, {0, 0, 30, 0, 0, 1, 0}));
       },
       0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = build_both(c.cards, c.ge);
    EXPECT_EQ(listing(b.for_table), listing(b.whole));
    EXPECT_EQ(wire_ends(b.for_table), wire_ends(b.whole));
    EXPECT_EQ(b.whole.patches.size(), b.for_table.patches.size());
    EXPECT_TRUE(b.whole.junctions_met);
    EXPECT_EQ(b.for_table.junctions_met, !c.left_unmet);
    // Left unmet, the segments stay as the cards made them.
    Nec2Structure unmet;
    c.cards(unmet);
    EXPECT_EQ(!same_segments(b.whole, unmet), c.ends_move);
    if (c.left_unmet) {
      EXPECT_TRUE(same_segments(b.for_table, unmet));
    }
  }
}

TEST(Nec2GeForWireTable, RefusesWhatGeRefuses) {
  const Built zero = build_both([](Nec2Structure& s) {
    gw(s, 1, 1, {0, 0, 0, 1, 0, 0});
    gw(s, 2, 2, {3, 3, 3, 3, 3, 3});
  });
  EXPECT_EQ(zero.refusal, "segment 2 has length 0");
  // Steps too short for the numbers they are added to: 16/3 is lost beside 1E17, whose last
  // place is 16, and the first segment ends where it starts.
  const Built lost = build_both([](Nec2Structure& s) {
    gw(s, 1, 2, {0, 0, 0, 1, 0, 0});
    gw(s, 2, 3, {1e17, 0, 0, 1e17 + 16, 0, 0});
  });
  EXPECT_EQ(lost.refusal, "segment 3 has length 0");
  const Built tiny = build_both([](Nec2Structure& s) { gw(s, 1, 3, {0, 0, 0, 3e-21, 0, 0}); });
  EXPECT_EQ(tiny.refusal, "segment 1 has length below 1E-20");
  const Built below = build_both([](Nec2Structure& s) { gw(s, 1, 1, {0, 0, -.5, 0, 0, 1}); }, 1);
  EXPECT_EQ(below.refusal, "segment 1 extends below the ground (GE gives a ground plane)");
}

// Random decks of wires between the points of a coarse lattice, most ends moved by a few
// thousandths of a segment or less, copied, turned and mirrored: the listing is the same either
// way, the junctions met or not.
TEST(Nec2GeForWireTable, RandomDecksListAlike) {
  std::mt19937 random(20270102);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr double kJiggles[] = {0, 0, 2e-5, 1e-4, 5e-4, 1e-3};
  for (int deck = 0; deck < 300; ++deck) {
    SCOPED_TRACE("deck " + std::to_string(deck));
    const double lattice = std::vector<double>{.1, .25, .5, 1}[static_cast<std::size_t>(pick(4))];
    std::vector<std::vector<double>> points(static_cast<std::size_t>(2 + pick(10)));
    for (auto& p : points) {
      for (int a = 0; a < 3; ++a) p.push_back((pick(9) - 4) * lattice);
    }
    struct Wire {
      std::vector<double> ends;
      std::int32_t segments;
    };
    std::vector<Wire> wires;
    for (int w = 0, count = 1 + pick(14); w < count; ++w) {
      Wire wire{
          {}, std::vector<std::int32_t>{1, 1, 2, 3, 5, 10, 37}[static_cast<std::size_t>(pick(7))]};
      const auto& a = points[static_cast<std::size_t>(pick(static_cast<int>(points.size())))];
      const auto& b = points[static_cast<std::size_t>(pick(static_cast<int>(points.size())))];
      for (const auto* p : {&a, &b}) {
        for (const double v : *p) {
          wire.ends.push_back(v + (pick(3) - 1) * kJiggles[pick(6)] * lattice);
        }
      }
      if (wire.ends[0] == wire.ends[3] && wire.ends[1] == wire.ends[4] &&
          wire.ends[2] == wire.ends[5]) {
        continue;
      }
      wires.push_back(std::move(wire));
    }
    const int move = pick(8);
    const int ge = pick(3) == 0 ? -1 : 0;
    const Built b = build_both(
        [&](Nec2Structure& s) {
          std::int32_t tag = 1;
          for (const Wire& w : wires) gw(s, tag++, w.segments, w.ends);
          if (move == 0) gm(s, card(1, 2, {0, 0, 90, lattice, 0, 0, 0}));
          if (move == 1 || move == 2) make_run_segments(s);
          if (move == 1) {
            ASSERT_FALSE(build_nec2_gr(card(0, 4), s));
          }
          if (move == 2) {
            ASSERT_FALSE(build_nec2_gs(card(0, 0, {.3048}), s));
          }
        },
        ge);
    EXPECT_EQ(listing(b.for_table), listing(b.whole));
    EXPECT_EQ(wire_ends(b.for_table), wire_ends(b.whole));
  }
}

}  // namespace
}  // namespace geometry

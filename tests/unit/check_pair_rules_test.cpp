// The pair rules worked out by hand, case by case, from what the listing's kinds mean: two
// segments built here (not from a deck), the rules that hold of them and the value each gives.
// Coordinates are chosen so that every distance is exact in binary (1/64, 1/512 ...), and each
// rule has a case just inside its bound and one just outside.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/pair_rules.h"
#include "check/segments.h"

namespace check {
namespace {

using K = FindingKind;

struct Hit {
  K kind;
  double value;
  bool operator==(const Hit&) const = default;
};

void PrintTo(const Hit& h, std::ostream* out) { *out << kind_name(h.kind) << " " << h.value; }

struct RuleCase {
  const char* name;
  Segment a;
  Segment b;
  std::vector<Hit> hits;
};

void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

// A segment from p to q with its true length.
Segment piece(Vec3 p, Vec3 q, double rad = 1e-5) { return {p, q, distance(p, q), rad}; }

std::vector<RuleCase> rule_cases() {
  constexpr double k64 = 1.0 / 64;    // 0.015625
  constexpr double k512 = 1.0 / 512;  // 0.001953125, about two joining distances of a metre
  return {
      // overlap: two ends of the pair on the other segment, not joined to each other; the
      // value is the length they share.
      {"overlap: a duplicate",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({0, 0, 0}, {1, 0, 0}),
       {{K::kOverlap, 1.0}}},
      {"overlap: one wholly inside the other",
       piece({0, 0, 0}, {3, 0, 0}),
       piece({1, 0, 0}, {2, 0, 0}),
       {{K::kOverlap, 1.0}}},
      {"overlap: the longer inside, given second",
       piece({1, 0, 0}, {2, 0, 0}),
       piece({0, 0, 0}, {3, 0, 0}),
       {{K::kOverlap, 1.0}}},
      {"overlap: half along each other",
       piece({0, 0, 0}, {2, 0, 0}),
       piece({1, 0, 0}, {3, 0, 0}),
       {{K::kOverlap, 1.0}}},
      {"overlap: half along, the other way round",
       piece({0, 0, 0}, {2, 0, 0}),
       piece({3, 0, 0}, {1, 0, 0}),
       {{K::kOverlap, 1.0}}},
      // The joining distance of a metre is a millimetre: 0.9 of it off the axis still lies on
      // the segment, 1.1 of it does not (and the radii are far smaller).
      {"overlap: alongside at 0.9 joining distances",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({.5, .0009, 0}, {1.5, .0009, 0}),
       {{K::kOverlap, .5}}},
      {"no overlap: alongside at 1.1 joining distances",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({.5, .0011, 0}, {1.5, .0011, 0}),
       {}},
      // crossing: not joined, no overlap, axes within the sum of the radii; the value is the
      // distance between the axes.
      {"crossing: axes 1/64 apart, radii summing to 0.02",
       piece({-1, 0, 0}, {1, 0, 0}, .01),
       piece({0, -1, k64}, {0, 1, k64}, .01),
       {{K::kCrossing, k64}}},
      {"no crossing: axes 3/128 apart",
       piece({-1, 0, 0}, {1, 0, 0}, .01),
       piece({0, -1, 1.5 * k64}, {0, 1, 1.5 * k64}, .01),
       {}},
      {"crossing: axes exactly the sum of the radii apart",
       piece({-1, 0, 0}, {1, 0, 0}, k64 / 2),
       piece({0, -1, k64}, {0, 1, k64}, k64 / 2),
       {{K::kCrossing, k64}}},
      {"crossing: no radii, within the joining distance of 2 m",
       piece({-1, 0, 0}, {1, 0, 0}, 0),
       piece({0, -1, 1.0 / 1024}, {0, 1, 1.0 / 1024}, 0),
       {{K::kCrossing, 1.0 / 1024}}},
      {"no crossing: no radii, past the joining distance",
       piece({-1, 0, 0}, {1, 0, 0}, 0),
       piece({0, -1, 1.0 / 256}, {0, 1, 1.0 / 256}, 0),
       {}},
      {"crossing: a negative radius counts as 0",
       piece({-1, 0, 0}, {1, 0, 0}, -1),
       piece({0, -1, k64 / 2}, {0, 1, k64 / 2}, .01),
       {{K::kCrossing, k64 / 2}}},
      {"no crossing: a negative radius takes nothing from the other",
       piece({-1, 0, 0}, {1, 0, 0}, -1),
       piece({0, -1, k64}, {0, 1, k64}, .01),
       {}},
      {"crossing: an end on the middle of the other",
       piece({-1, 0, 0}, {1, 0, 0}),
       piece({0, 0, 0}, {0, 0, 1}),
       {{K::kCrossing, 0.0}}},
      // gap: not joined, crossing or overlapping, an end within a tenth of the shorter segment
      // of an end of the other; the value is that distance.
      {"gap: 1/16 of a 1 m segment",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1.0625, 0, 0}, {2.0625, 0, 0}),
       {{K::kGap, .0625}}},
      {"no gap: 1/8 of a 1 m segment",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1.125, 0, 0}, {2.125, 0, 0}),
       {}},
      {"gap: exactly a tenth of 1.25 m",
       piece({0, 0, 0}, {1.25, 0, 0}),
       piece({1.375, 0, 0}, {2.625, 0, 0}),
       {{K::kGap, .125}}},
      {"no gap: a tenth of the shorter, a quarter metre",
       piece({0, 0, 0}, {4, 0, 0}),
       piece({4.25, 0, 0}, {4.5, 0, 0}),
       {}},
      {"gap: a tenth of the shorter, 4 m",
       piece({0, 0, 0}, {4, 0, 0}),
       piece({4.25, 0, 0}, {8.25, 0, 0}),
       {{K::kGap, .25}}},
      {"gap: ends just past the joining distance",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1, k512, 0}, {1, 6, 0}),
       {{K::kGap, k512}}},
      // junction-ratio: joined, one more than 5 times the other's length; the value is the
      // ratio.
      {"junction ratio 6",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1, 0, 0}, {1, 6, 0}),
       {{K::kJunctionRatio, 6.0}}},
      {"junction ratio 6, the long one first",
       piece({1, 0, 0}, {1, 6, 0}),
       piece({0, 0, 0}, {1, 0, 0}),
       {{K::kJunctionRatio, 6.0}}},
      {"joined within half the joining distance",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1, .0005, 0}, {1, 6.0005, 0}),
       {{K::kJunctionRatio, 6.0}}},
      {"junction ratio 5 is no finding",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1, 0, 0}, {1, 5, 0}),
       {}},
      {"joined end to end, equal lengths: nothing",
       piece({0, 0, 0}, {1, 0, 0}),
       piece({1, 0, 0}, {2, 0, 0}),
       {}},
      // Far apart: nothing.
      {"apart", piece({0, 0, 0}, {1, 0, 0}), piece({0, 5, 0}, {1, 5, 0}), {}},
  };
}

class PairRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(PairRules, HoldWithTheirValues) {
  const RuleCase& c = GetParam();
  const PairHits hits = classify_pair(c.a, c.b);
  std::vector<Hit> got;
  for (int k = 0; k < hits.count; ++k) {
    const PairHit& h = hits.hits[static_cast<std::size_t>(k)];
    got.push_back({h.kind, h.value});
  }
  EXPECT_EQ(got, c.hits) << c.name;
}

INSTANTIATE_TEST_SUITE_P(WorkedCases, PairRules, ::testing::ValuesIn(rule_cases()));

// Segments joined at their ends: ends_joined tells them as the rules do (just within and just
// beyond the joining distance, a thousandth of the shorter segment), and then the rules give the
// same hits whatever the pair's context.
TEST(PairRules, EndsJoinedAreThoseWhoseRulesAskNoContext) {
  const auto segment = [](Vec3 a, Vec3 b) { return Segment{a, b, distance(a, b), 0.001}; };
  struct JoinCase {
    Segment a;
    Segment b;
    bool joined;
  };
  const std::vector<JoinCase> cases{
      {segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 0}), true},
      {segment({0, 0, 0}, {1, 0, 0}), segment({1.0009, 0, 0}, {1.0009, 1, 0}), true},
      {segment({0, 0, 0}, {1, 0, 0}), segment({1.0011, 0, 0}, {1.0011, 1, 0}), false},
      {segment({0, 0, 0}, {1, 0, 0}), segment({0, 1, 0}, {0, 0.0009, 0}), true},
      {segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {1, 0, 0}), true},
      {segment({0, 0, 0}, {1, 0, 0}), segment({0.5, -1, 0}, {0.5, 1, 0}), false},
      {segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1.0000001, 0.5, 0}), true},
      {segment({0, 0, 0}, {1, 0, 0}), segment({0.0001, 0, 0}, {0.9, 0.01, 0}), true},
      {segment({0, 0, 0}, {0.1, 0, 0}), segment({0.10011, 0, 0}, {5, 0, 0}), false},
  };
  const std::vector<PairContext> contexts{
      {}, {{true, true}, {true, true}, false}, {{true, false}, {false, true}, true}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const JoinCase& c = cases[k];
    EXPECT_EQ(ends_joined(c.a, c.b), c.joined) << "case " << k;
    EXPECT_EQ(ends_joined(c.b, c.a), c.joined) << "case " << k;
    if (!c.joined) continue;
    const PairHits plain = classify_pair(c.a, c.b);
    for (const PairContext& context : contexts) {
      const PairHits hits = classify_pair(c.a, c.b, context);
      ASSERT_EQ(hits.count, plain.count) << "case " << k;
      for (int h = 0; h < hits.count; ++h) {
        const auto at = static_cast<std::size_t>(h);
        EXPECT_EQ(hits.hits[at].kind, plain.hits[at].kind) << "case " << k;
        EXPECT_EQ(hits.hits[at].value, plain.hits[at].value) << "case " << k;
      }
    }
  }
}

}  // namespace
}  // namespace check

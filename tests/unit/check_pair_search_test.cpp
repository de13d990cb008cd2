// The grid pair search against the brute-force search over every pair of segments: the same
// findings, value for value, on a few hundred random structures from a fixed seed, built to meet
// often (shared ends, ends on other wires, collinear pieces, near misses), at scales from
// micrometres to far from the origin, with wires of very different sizes mixed, and with the
// wires cut into pieces of one and of several segments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <span>
#include <vector>

#include "check/pair_search.h"
#include "check_test_support.h"

namespace check {
namespace {

using check_test::brute_force_pairs;

// Coordinates that are 32-bit floats, held in double.
struct Point {
  double x, y, z;
};

double as_float(double v) { return static_cast<double>(static_cast<float>(v)); }
Point as_float(Point p) { return {as_float(p.x), as_float(p.y), as_float(p.z)}; }

// A random structure whose wires often touch: ends taken from earlier ends or from points along
// earlier wires, or nudged off them by about a joining distance, or new lattice points.
class RandomStructure {
 public:
  RandomStructure(std::mt19937& random, double scale, Point offset)
      : random_(random), scale_(scale), offset_(offset) {}

  void fill(geometry::WireTable& table) {
    const int count = pick(2, 48);
    table.wire_count = 0;
    for (int i = 1; i <= count; ++i) {
      const Point a = as_float(end_point());
      Point b = as_float(end_point());
      if (pick(0, 9) == 0) b = a;  // now and then a wire of no length
      geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
      w.tag = static_cast<std::int16_t>(i);
      w.segs = static_cast<std::int16_t>(pick(0, 20) == 0 ? pick(-1, 0) : pick(1, 9));
      w.x1 = static_cast<float>(a.x);
      w.y1 = static_cast<float>(a.y);
      w.z1 = static_cast<float>(a.z);
      w.x2 = static_cast<float>(b.x);
      w.y2 = static_cast<float>(b.y);
      w.z2 = static_cast<float>(b.z);
      constexpr std::array<double, 7> kRadii{0.0, 1e-5, 1e-3, 0.01, 0.05, 0.2, -0.01};
      w.rad = static_cast<float>(kRadii[static_cast<std::size_t>(pick(0, 6))] * scale_);
      table.wire_count = static_cast<std::int16_t>(i);
      ends_.push_back(a);
      ends_.push_back(b);
      wires_.push_back({a, b, std::max<int>(w.segs, 1)});
    }
  }

 private:
  struct Made {
    Point a, b;
    int segs;
  };

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Point lattice() {
    const auto coordinate = [this](double offset) { return pick(-16, 16) / 8.0 * scale_ + offset; };
    return {coordinate(offset_.x), coordinate(offset_.y), coordinate(offset_.z)};
  }

  Point end_point() {
    const int how = pick(0, 9);
    Point p = lattice();
    if (how <= 2 && !ends_.empty()) {
      p = ends_[static_cast<std::size_t>(pick(0, static_cast<int>(ends_.size()) - 1))];
    } else if (how <= 4 && !wires_.empty()) {
      // A segment end or a point inside a segment of an earlier wire.
      const Made& m =
          wires_[static_cast<std::size_t>(pick(0, static_cast<int>(wires_.size()) - 1))];
      const double t = pick(0, 2 * m.segs) / (2.0 * m.segs);
      p = {m.a.x + (m.b.x - m.a.x) * t, m.a.y + (m.b.y - m.a.y) * t, m.a.z + (m.b.z - m.a.z) * t};
    }
    if (pick(0, 3) == 0) {
      // Off by a few thousandths of the lattice step, about the joining and gap distances.
      constexpr std::array<double, 6> kNudges{-0.02, -0.0011, -0.0009, 0.0009, 0.0011, 0.02};
      const double nudge = kNudges[static_cast<std::size_t>(pick(0, 5))] * scale_;
      double& c = pick(0, 2) == 0 ? p.x : (pick(0, 1) == 0 ? p.y : p.z);
      c += nudge;
    }
    return p;
  }

  std::mt19937& random_;
  double scale_;
  Point offset_;
  std::vector<Point> ends_;
  std::vector<Made> wires_;
};

void expect_same(const std::vector<Finding>& fast, const std::vector<Finding>& brute, int deck) {
  ASSERT_EQ(fast.size(), brute.size()) << "deck " << deck;
  for (std::size_t k = 0; k < fast.size(); ++k) {
    const Finding& f = fast[k];
    const Finding& b = brute[k];
    EXPECT_TRUE(f.kind == b.kind && f.wire == b.wire && f.seg == b.seg &&
                f.other_wire == b.other_wire && f.other_seg == b.other_seg && f.value == b.value)
        << "deck " << deck << " finding " << k << ": " << kind_name(f.kind) << " " << f.wire << "/"
        << f.seg << " " << f.other_wire << "/" << f.other_seg << " " << f.value.value_or(-1)
        << " against " << kind_name(b.kind) << " " << b.wire << "/" << b.seg << " " << b.other_wire
        << "/" << b.other_seg << " " << b.value.value_or(-1);
  }
}

TEST(PairSearch, AgreesWithEveryPairOnRandomStructures) {
  std::mt19937 random(20240617);
  constexpr std::array<double, 4> kScales{1.0, 1e-6, 1e3, 0.3};
  constexpr std::array<Point, 3> kOffsets{{{0, 0, 0}, {1e4, -2e4, 3e3}, {-0.5, 0.25, 7}}};
  std::map<FindingKind, int> seen;
  geometry::WireTable table;
  for (int deck = 0; deck < 400; ++deck) {
    const double scale = kScales[static_cast<std::size_t>(deck) % kScales.size()];
    const Point offset = kOffsets[static_cast<std::size_t>(deck / 4) % kOffsets.size()];
    const Point scaled{offset.x * scale, offset.y * scale, offset.z * scale};
    RandomStructure(random, scale, scaled).fill(table);
    const std::vector<CheckedWire> wires = checked_wires(table);
    const std::vector<Finding> brute = brute_force_pairs(wires);
    for (const Finding& f : brute) ++seen[f.kind];
    for (const int per_piece : {0, 1, 3, 7}) {
      SearchSettings settings;
      settings.segments_per_piece = per_piece;
      expect_same(search_pairs(wires, settings), brute, deck);
    }
  }
  // The structures meet in every way a pair rule tells apart.
  for (const FindingKind kind : {FindingKind::kOverlap, FindingKind::kCrossing, FindingKind::kGap,
                                 FindingKind::kJunctionRatio, FindingKind::kJunctionAngle,
                                 FindingKind::kNearMiss, FindingKind::kEndOnWire}) {
    EXPECT_GT(seen[kind], 20) << kind_name(kind);
  }
}

// One long wire of many segments among short ones, and short wires far from each other's size:
// the cells of the grid come in many levels.
TEST(PairSearch, WiresOfVerySizesMeetAcrossTheLevels) {
  geometry::WireTable table;
  const auto add = [&table](geometry::Wire w) {
    table.wires[static_cast<std::size_t>(++table.wire_count)] = w;
  };
  add({1, 1, -1000, 0, 0, 1000, 0, 0, 0.001F});  // one segment 2 km long
  add({2, 400, -1000, 1, 0, 1000, 1, 0, 0.001F});
  for (int k = 0; k < 50; ++k) {
    const auto x = static_cast<float>(k * 37 - 900);
    add({3, 1, x, 0, 0, x, 0, 1e-3F, 1e-6F});                    // an end on the long wire's middle
    add({4, 3, x, 1, 0, x, 1.5F, 0, 0.01F});                     // on wire 2's axis
    add({5, 1, x, 0.5F, 1e-4F, x + 1e-3F, 0.5F, 1e-4F, 1e-7F});  // tiny, touching nothing
  }
  const std::vector<CheckedWire> wires = checked_wires(table);
  const std::vector<Finding> brute = brute_force_pairs(wires);
  EXPECT_GE(brute.size(), 100U);
  for (const int per_piece : {0, 5, 64}) {
    SearchSettings settings;
    settings.segments_per_piece = per_piece;
    expect_same(search_pairs(wires, settings), brute, per_piece);
  }
}

// Thick wires of many segments, along and across each other, and copies of one wire: the search
// walks along the wires and pairs the copies once, and still finds what every pair finds.
TEST(PairSearch, ThickLongWiresAndCopiesAgreeWithEveryPair) {
  geometry::WireTable table;
  const auto add = [&table](geometry::Wire w) {
    table.wires[static_cast<std::size_t>(++table.wire_count)] = w;
  };
  add({1, 300, 0, 0, 0, 100, 0, 0, 10});            // thick: every neighbour within its radius
  add({2, 301, 0, 5, 0, 100, 5, 0, 10});            // along it, 5 apart
  add({3, 7, 50, -20, -3, 50, 20, 3, 0.5F});        // across both
  add({4, 400, 20, 0, 0, 80, 0, 0, 0.001F});        // inside wire 1, shorter segments
  add({5, 1, 100, 0, 0, 100.0001F, 30, 0, 0.01F});  // from wire 1's end, nearly
  add({6, 500, -5, 1, 0, 105, 1, 0, 0.001F});       // thin, past both ends
  add({7, 300, 0, 0, 0, 100, 0, 0, 10});            // wire 1 again, twice
  add({8, 300, 0, 0, 0, 100, 0, 0, 10});
  add({9, 250, 30, 30, 30, 90, -10, 5, 0.2F});  // oblique: cut into pieces
  add({10, 301, 0, 5, 0, 100, 5, 0, 10});       // wire 2 again, after the others
  const std::vector<CheckedWire> wires = checked_wires(table);
  const std::vector<Finding> brute = brute_force_pairs(wires);
  std::map<FindingKind, int> seen;
  for (const Finding& f : brute) ++seen[f.kind];
  EXPECT_GE(seen[FindingKind::kCrossing], 10);
  EXPECT_GE(seen[FindingKind::kOverlap], 5);
  EXPECT_GE(seen[FindingKind::kJunctionRatio], 1);
  for (const int per_piece : {0, 1, 37}) {
    SearchSettings settings;
    settings.segments_per_piece = per_piece;
    expect_same(search_pairs(wires, settings), brute, per_piece);
  }
}

// The shapes of the piles the deck fuzzer builds with GM: many wires meeting at one node, long
// wires of many segments fanning out from one point at small angles, and thick and thin wires
// turned about one axis, every one crossing every other; and all three in one structure.
TEST(PairSearch, StarsFansAndPilesAgreeWithEveryPair) {
  const auto f = [](double v) { return static_cast<float>(v); };
  std::vector<std::vector<geometry::Wire>> shapes(4);
  for (int k = 0; k < 30; ++k) {
    // From the origin to points spread over a sphere; a few close together (small angles) and
    // of very different segment lengths.
    const double turn = k * 2.399963;
    const double rise = 1.0 - 2.0 * (k + 0.5) / 30.0;
    const double across = std::sqrt(1.0 - rise * rise);
    const double length = k % 7 == 0 ? 0.05 : 1.0 + 0.1 * (k % 3);
    const auto segs = static_cast<std::int16_t>(1 + k % 12);
    const float rad = k % 5 == 0 ? 0.05F : 0.001F;
    shapes[0].push_back({static_cast<std::int16_t>(k), segs, 0, 0, 0,
                         f(length * across * std::cos(turn)), f(length * across * std::sin(turn)),
                         f(length * rise), rad});
    if (k % 10 == 0) {
      shapes[0].push_back({static_cast<std::int16_t>(k), 3, 0, 0, 0, f(std::cos(turn) * 0.9),
                           f(std::sin(turn) * 0.9 + 0.05), f(rise), rad});
    }
  }
  for (int k = 0; k < 12; ++k) {
    const double angle = k * 0.01;
    const auto segs = static_cast<std::int16_t>(k % 4 == 0 ? 61 : 60);
    shapes[1].push_back({static_cast<std::int16_t>(k), segs, 0, 509, 0, f(0.25 * std::cos(angle)),
                         0.509F, f(0.25 * std::sin(angle)), k % 3 == 0 ? 0.0F : 1.23456e-5F});
    shapes[1].push_back({static_cast<std::int16_t>(k), 60, f(k * 0.001), 0, 0,
                         f(k * 0.001 + 0.5 * std::cos(angle)), 0, f(0.5 * std::sin(angle)), 0});
  }
  for (int k = 0; k < 25; ++k) {
    const double angle = k * 7.0 * 3.14159265358979 / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    shapes[2].push_back({static_cast<std::int16_t>(k), 5, f(0.05 * c), f(0.05 * s), 0.022F,
                         f(0.5 * c - 0.02 * s), f(0.5 * s + 0.02 * c), 0.022F,
                         k % 2 == 0 ? 0.5F : 0.003F});
    shapes[2].push_back({static_cast<std::int16_t>(k), 6, f(-0.3 * c), f(-0.3 * s), f(k * 1e-3),
                         f(0.3 * c), f(0.3 * s), f(k * 1e-3), 0.001F});
  }
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t w = 0; w < shapes[k].size(); w += 2) shapes[3].push_back(shapes[k][w]);
  }
  std::map<FindingKind, int> seen;
  for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
    geometry::WireTable table;
    for (const geometry::Wire& w : shapes[shape]) {
      table.wires[static_cast<std::size_t>(++table.wire_count)] = w;
    }
    const std::vector<CheckedWire> wires = checked_wires(table);
    const std::vector<Finding> brute = brute_force_pairs(wires);
    EXPECT_GE(brute.size(), 20U) << shape;
    for (const Finding& found : brute) ++seen[found.kind];
    for (const int per_piece : {0, 4}) {
      SearchSettings settings;
      settings.segments_per_piece = per_piece;
      expect_same(search_pairs(wires, settings), brute, static_cast<int>(shape));
    }
  }
  for (const FindingKind kind : {FindingKind::kOverlap, FindingKind::kCrossing, FindingKind::kGap,
                                 FindingKind::kJunctionRatio, FindingKind::kJunctionAngle,
                                 FindingKind::kNearMiss, FindingKind::kEndOnWire}) {
    EXPECT_GT(seen[kind], 0) << kind_name(kind);
  }
}

// Wires grouped by geometry, as every pair of wires compared would group them: equal ends (0 and
// -0 one point; a coordinate that is not a number equal to nothing), SEGS and RAD; classes in the
// order of their first members, each class's wires ascending.
TEST(PairSearch, ClassesAreTheWiresOfOneGeometry) {
  std::mt19937 random(11);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int deck = 0; deck < 40; ++deck) {
    std::vector<CheckedWire> wires;
    const int count = pick(0, 300);
    const int kinds = pick(1, 12);
    for (int i = 1; i <= count; ++i) {
      const int k = pick(0, kinds);
      CheckedWire w;
      w.number = i;
      const double zero = pick(0, 1) == 0 ? 0.0 : -0.0;
      w.p1 = {zero, k * 0.5, k == 3 && pick(0, 1) == 0 ? nan : 1.0};
      w.p2 = {k * 0.25, zero, 2.0};
      w.segs = 1 + k % 3 + (pick(0, 9) == 0 ? 1 : 0);
      w.rad = k % 2 == 0 ? 0.001 : (pick(0, 9) == 0 ? 0.002 : 0.001);
      w.length = 1.0;
      wires.push_back(w);
    }
    const WireClasses classes = classes_of(wires);
    // Each wire's class: that of the first wire before it of its geometry, or a new one.
    const auto same = [](const CheckedWire& a, const CheckedWire& b) {
      return a.p1.x == b.p1.x && a.p1.y == b.p1.y && a.p1.z == b.p1.z && a.p2.x == b.p2.x &&
             a.p2.y == b.p2.y && a.p2.z == b.p2.z && a.segs == b.segs && a.rad == b.rad;
    };
    std::vector<std::uint32_t> class_of(wires.size());
    std::vector<std::vector<std::uint32_t>> members;
    for (std::uint32_t w = 0; w < wires.size(); ++w) {
      std::uint32_t v = 0;
      while (v < w && !same(wires[v], wires[w])) ++v;
      if (v == w) {
        class_of[w] = static_cast<std::uint32_t>(members.size());
        members.emplace_back();
      } else {
        class_of[w] = class_of[v];
      }
      members[class_of[w]].push_back(w);
    }
    ASSERT_EQ(classes.class_of, class_of) << "deck " << deck;
    ASSERT_EQ(classes.size(), members.size()) << "deck " << deck;
    for (std::uint32_t c = 0; c < members.size(); ++c) {
      const std::span<const std::uint32_t> got = classes.members(c);
      EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()), members[c])
          << "deck " << deck << " class " << c;
    }
  }
}

// The segments near a piece: every one within the distance, two more at most on either side.
TEST(PairSearch, SegmentsNearAreThoseWithinTheDistance) {
  const std::array<CheckedWire, 3> wires{{
      {1, {0, 0, 0}, {10, 0, 0}, 100, 0.1, 0.001, false},
      {2, {-3, 2, 1}, {7, -1, 4}, 37, 10.0 / 37.0, 0.001, false},
      {3, {1e4, 1e4, 0}, {1e4 + 1, 1e4, 0}, 1000, 0.001, 0.001, false},
  }};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const CheckedWire& wire : wires) {
    for (int k = 0; k < 200; ++k) {
      const Vec3 mid =
          segment_end(wire, static_cast<int>(random() % static_cast<unsigned>(wire.segs)));
      const Vec3 x0{mid.x + unit(random), mid.y + unit(random), mid.z + unit(random)};
      const Vec3 x1{x0.x + unit(random), x0.y + unit(random), x0.z};
      const double distance = 0.5 * (unit(random) + 1.0);
      const SegmentRange near = segments_near(wire, x0, x1, distance);
      int first = 0;
      int last = -1;
      for (int seg = 1; seg <= wire.segs; ++seg) {
        const Segment s = segment_of(wire, seg);
        if (segment_distance(s.a, s.b, x0, x1) <= distance) {
          if (first == 0) first = seg;
          last = seg;
        }
      }
      if (first == 0) {
        EXPECT_TRUE(near.last < near.first || near.last - near.first <= 3) << wire.number;
        continue;
      }
      EXPECT_LE(near.first, first) << wire.number << " " << k;
      EXPECT_GE(near.first, first - 2) << wire.number << " " << k;
      EXPECT_GE(near.last, last) << wire.number << " " << k;
      EXPECT_LE(near.last, last + 2) << wire.number << " " << k;
    }
  }
}

}  // namespace
}  // namespace check

// Every kind of finding, each with a small deck that shows it and one that just misses it: the
// joining distance at 0.9 and 1.1 of itself, RAD_a + RAD_b crossed by a little either way, a gap
// of 0.09 and 0.11 of the segment length, a length ratio of 5.1 and 4.9, and the like. Both decks'
// whole findings are compared, field by field and value by value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "check_test_support.h"

namespace check {
namespace {

using check_test::card_finding;
using check_test::check_deck;
using check_test::deck_of;
using check_test::finding;
using check_test::rows_of;
using K = FindingKind;

struct KindCase {
  const char* name;
  std::string fault_deck;
  std::vector<Finding> fault;
  std::string miss_deck;
  std::vector<Finding> miss;
  CheckSettings settings = {};
};

// A float deck value as the check measures it, in double.
double d(float value) { return static_cast<double>(value); }

std::string miss_note(double apart, double joining) {
  return "not joined: ends " + value_text(apart) + " apart, joined within " + value_text(joining);
}

// The angle in degrees between the x axis and the direction (x, y) from the origin.
double angle_to_x(float x, float y) {
  const double length = std::sqrt(d(x) * d(x) + d(y) * d(y));
  return std::acos(d(x) / length) * (180.0 / std::numbers::pi);
}

std::vector<KindCase> kind_cases() {
  // Wires of radius 1e-5 come nowhere near the radii rules.
  CheckSettings one_metre_wavelength;
  one_metre_wavelength.frequency_mhz = 299.792458;
  CheckSettings five_metre_wavelength;
  five_metre_wavelength.frequency_mhz = 59.9584916;
  CheckSettings all;
  all.all = true;
  CheckSettings frequency_from_deck;
  frequency_from_deck.frequency_from_deck = true;
  const double hub_thin = (d(.009F) / 2.0) / d(.003F);
  const std::string copies = deck_of({"GW 1 1 0 0 0 1 0 0 .001", "GM 0 3 0 0 0 0 0 0 0"});
  const std::string copies_apart = deck_of({"GW 1 1 0 0 0 1 0 0 .001", "GM 0 3 0 0 0 0 0 2 0"});
  return {
      {"stacked copies: one row for each two cards, the pairs counted",
       copies,
       {finding(K::kOverlap, 1, 1, 2, 2, 1, 3, 1.0, "and 2 more pairs of wires of the same cards"),
        finding(K::kOverlap, 2, 1, 3, 3, 1, 3, 1.0, "and 2 more pairs of wires of the same card")},
       copies_apart,
       {}},
      {"stacked copies with --all: every pair",
       copies,
       {finding(K::kOverlap, 1, 1, 2, 2, 1, 3, 1.0), finding(K::kOverlap, 1, 1, 2, 3, 1, 3, 1.0),
        finding(K::kOverlap, 1, 1, 2, 4, 1, 3, 1.0), finding(K::kOverlap, 2, 1, 3, 3, 1, 3, 1.0),
        finding(K::kOverlap, 2, 1, 3, 4, 1, 3, 1.0), finding(K::kOverlap, 3, 1, 3, 4, 1, 3, 1.0)},
       copies_apart,
       {},
       all},
      {"zero-length",
       deck_of({"GW 1 1 0 0 0 0 0 0 .001"}),
       {finding(K::kZeroLength, 1, 0, 2)},
       deck_of({"GW 1 1 0 0 0 0 0 .001 .0001"}),
       {}},
      {"segments below 1",
       deck_of({"GW 1 0 0 0 0 0 0 1 .001", "GW 2 -3 2 0 0 2 0 1 .001"}),
       {finding(K::kSegments, 1, 0, 2), finding(K::kSegments, 2, 0, 3)},
       deck_of({"GW 1 1 0 0 0 0 0 1 .001"}),
       {}},
      {"radius 0 or below",
       deck_of({"GW 1 1 0 0 0 0 0 1 0", "GW 2 1 2 0 0 2 0 1 -1"}),
       {finding(K::kRadius, 1, 0, 2), finding(K::kRadius, 2, 0, 3)},
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-6"}),
       {}},
      {"thin: s below 8 radii",
       deck_of({"GW 1 1 0 0 0 0 0 1 .127"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, 1.0 / d(.127F))},
       deck_of({"GW 1 1 0 0 0 0 0 1 .123"}),
       {}},
      {"thin: s of exactly 8 radii is not thin",
       deck_of({"GW 1 1 0 0 0 0 0 1 .126"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, 1.0 / d(.126F))},
       deck_of({"GW 1 1 0 0 0 0 0 1 .125"}),
       {}},
      {"wavelength: s of exactly a tenth is not too long",
       deck_of({"GW 1 1 0 0 0 0 0 .51 .001"}),
       {finding(K::kWavelength, 1, 0, 2, 0, 0, 0, d(.51F) / 5.0)},
       deck_of({"GW 1 1 0 0 0 0 0 .5 .001"}),
       {},
       five_metre_wavelength},
      {"wavelength: s above a tenth",
       deck_of({"GW 1 1 0 0 0 0 0 .11 .001"}),
       {finding(K::kWavelength, 1, 0, 2, 0, 0, 0, d(.11F))},
       deck_of({"GW 1 1 0 0 0 0 0 .09 .001"}),
       {},
       one_metre_wavelength},
      {"overlap: ends 0.9 and 1.1 joining distances off the other piece",
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 .0009 0 .5 .0009 0 1.5 1E-5"}),
       {finding(K::kOverlap, 1, 1, 2, 2, 1, 3, 0.5)},
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 .0011 0 .5 .0011 0 1.5 1E-5"}),
       {}},
      {"overlap: a duplicate",
       deck_of({"GW 1 3 0 0 0 0 0 3 1E-5", "GW 2 3 0 0 0 0 0 3 1E-5"}),
       {finding(K::kOverlap, 1, 1, 2, 2, 1, 3, 1.0)},
       deck_of({"GW 1 3 0 0 0 0 0 3 1E-5", "GW 2 3 0 0 3 0 0 6 1E-5"}),
       {}},
      {"crossing: axes RAD_a + RAD_b less and more a little",
       deck_of({"GW 1 1 -1 0 0 1 0 0 .01", "GW 2 1 0 -1 .0199 0 1 .0199 .01"}),
       {finding(K::kCrossing, 1, 1, 2, 2, 1, 3, d(.0199F))},
       deck_of({"GW 1 1 -1 0 0 1 0 0 .01", "GW 2 1 0 -1 .0201 0 1 .0201 .01"}),
       {}},
      {"crossing: no radii, the joining distance",
       deck_of({"GW 1 1 -1 0 0 1 0 0 0", "GW 2 1 0 -1 .0018 0 1 .0018 0"}),
       {finding(K::kRadius, 1, 0, 2), finding(K::kCrossing, 1, 1, 2, 2, 1, 3, d(.0018F)),
        finding(K::kRadius, 2, 0, 3)},
       deck_of({"GW 1 1 -1 0 0 1 0 0 0", "GW 2 1 0 -1 .0022 0 1 .0022 0"}),
       {finding(K::kRadius, 1, 0, 2), finding(K::kRadius, 2, 0, 3)}},
      {"end-on-wire: an open end on the middle of a segment",
       deck_of({"GW 1 1 -1 0 0 1 0 0 .001", "GW 2 1 0 0 0 0 0 1 .001"}),
       {finding(K::kEndOnWire, 1, 1, 2, 2, 1, 3, 0.0)},
       deck_of({"GW 1 2 -1 0 0 1 0 0 .001", "GW 2 1 0 0 0 0 0 1 .001"}),
       {}},
      {"gap: 0.09 and 0.11 of the segment length, between ends joined elsewhere",
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1.09 0 0 2.09 1E-5",
                "GW 3 1 0 0 1 1 0 1 1E-5", "GW 4 1 0 0 1.09 -1 0 1.09 1E-5"}),
       {finding(K::kGap, 1, 1, 2, 2, 1, 3, d(1.09F) - 1.0),
        finding(K::kGap, 1, 1, 2, 4, 1, 5, d(1.09F) - 1.0),
        finding(K::kGap, 2, 1, 3, 3, 1, 4, d(1.09F) - 1.0),
        finding(K::kGap, 3, 1, 4, 4, 1, 5, d(1.09F) - 1.0)},
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1.11 0 0 2.11 1E-5",
                "GW 3 1 0 0 1 1 0 1 1E-5", "GW 4 1 0 0 1.11 -1 0 1.11 1E-5"}),
       {}},
      {"near-miss: open ends 1.1 joining distances apart; joined at 0.9",
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1.0011 0 0 2 1E-5"}),
       {finding(K::kNearMiss, 1, 1, 2, 2, 1, 3, d(1.0011F) - 1.0,
                miss_note(d(1.0011F) - 1.0, 1e-3 * (2.0 - d(1.0011F))))},
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1.0009 0 0 2 1E-5"}),
       {}},
      {"near-miss: an end 6.7 mm short of another",
       deck_of({"GW 1 10 0 0 0 0 0 1 .001", "GW 2 10 0 0 1.0067 0 0 2 .001"}),
       {finding(K::kNearMiss, 1, 10, 2, 2, 1, 3, d(1.0067F) - 1.0,
                miss_note(d(1.0067F) - 1.0, 1e-3 * ((2.0 - d(1.0067F)) / 10.0)))},
       deck_of({"GW 1 10 0 0 0 0 0 1 .001", "GW 2 10 0 0 1 0 0 2 .001"}),
       {}},
      {"junctions: a wire through a radial beside fat radials' hub; the hub alone",
       deck_of({"GW 1 2 0 0 0 .009 0 0 .003", "GW 2 2 0 0 0 0 .009 0 .003",
                "GW 3 2 0 0 0 -.009 0 0 .003", "GW 4 2 0 0 0 0 -.009 0 .003",
                "GW 5 1 .004 -.01 0 .004 .01 0 .0001"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, hub_thin), finding(K::kCrossing, 1, 1, 2, 5, 1, 6, 0.0),
        finding(K::kThin, 2, 0, 3, 0, 0, 0, hub_thin),
        finding(K::kThin, 3, 0, 4, 0, 0, 0, hub_thin),
        finding(K::kThin, 4, 0, 5, 0, 0, 0, hub_thin)},
       deck_of({"GW 1 2 0 0 0 .009 0 0 .003", "GW 2 2 0 0 0 0 .009 0 .003",
                "GW 3 2 0 0 0 -.009 0 0 .003", "GW 4 2 0 0 0 0 -.009 0 .003"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, hub_thin),
        finding(K::kThin, 2, 0, 3, 0, 0, 0, hub_thin),
        finding(K::kThin, 3, 0, 4, 0, 0, 0, hub_thin),
        finding(K::kThin, 4, 0, 5, 0, 0, 0, hub_thin)}},
      {"junction-angle: joined wires at 8 and 12 degrees",
       deck_of({"GW 1 1 0 0 0 1 0 0 .001", "GW 2 1 0 0 0 0.9902681 0.1391731 0 .001"}),
       {finding(K::kJunctionAngle, 1, 1, 2, 2, 1, 3, angle_to_x(0.9902681F, 0.1391731F))},
       deck_of({"GW 1 1 0 0 0 1 0 0 .001", "GW 2 1 0 0 0 0.9781476 0.2079117 0 .001"}),
       {}},
      {"thin under the extended kernel: 1.5 radii, and 3 radii",
       deck_of({"GW 1 2 0 0 0 0 0 .06 .02"}, "GE 0\nEK"),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, (d(.06F) / 2.0) / d(.02F),
                "extended thin-wire kernel (EK): thin below 2 radii")},
       deck_of({"GW 1 1 0 0 0 0 0 .03 .01"}, "GE 0\nEK 0"),
       {}},
      {"thin without the kernel: 3 radii; EK -1 ends it",
       deck_of({"GW 1 1 0 0 0 0 0 .03 .01"}, "GE 0\nEK 0\nEK -1"),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, d(.03F) / d(.01F))},
       deck_of({"GW 1 1 0 0 0 0 0 .09 .01"}, "GE 0\nEK -1"),
       {}},
      {"short-wire: shorter than twice its radius",
       deck_of({"GW 1 1 0 0 0 0 0 .0019 .001"}),
       {finding(K::kShortWire, 1, 0, 2, 0, 0, 0, d(.0019F) / d(.001F)),
        finding(K::kThin, 1, 0, 2, 0, 0, 0, d(.0019F) / d(.001F))},
       deck_of({"GW 1 1 0 0 0 0 0 .0021 .001"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, d(.0021F) / d(.001F))}},
      {"radius-wavelength: 2 pi RAD above a tenth of the wavelength",
       deck_of({"GW 1 1 0 0 0 0 0 .05 .02"}),
       {finding(K::kRadiusWavelength, 1, 0, 2, 0, 0, 0, 2.0 * std::numbers::pi * d(.02F)),
        finding(K::kThin, 1, 0, 2, 0, 0, 0, d(.05F) / d(.02F))},
       deck_of({"GW 1 1 0 0 0 0 0 .05 .015"}),
       {finding(K::kThin, 1, 0, 2, 0, 0, 0, d(.05F) / d(.015F))},
       one_metre_wavelength},
      {"wavelength: in metres by the unapplied GS scale",
       "CE\nGW 1 1 0 0 0 0 0 500 1\nGS 0 0 .001\nGE 0\n",
       {card_finding(K::kGsScale, 3, "scale \".001\" not applied: wires shown in the deck's unit",
                     0.001),
        finding(K::kWavelength, 1, 0, 2, 0, 0, 0, d(500.F) / (1.0 / 0.001))},
       "CE\nGW 1 1 0 0 0 0 0 50 1\nGS 0 0 .001\nGE 0\n",
       {card_finding(K::kGsScale, 3, "scale \".001\" not applied: wires shown in the deck's unit",
                     0.001)},
       one_metre_wavelength},
      {"wavelength: the deck's first FR card, with --freq auto",
       deck_of({"GW 1 1 0 0 0 0 0 .11 .001"}, "GE 0\nFR 0 1 0 0 299.792458 0\nFR 0 1 0 0 1 0"),
       {finding(K::kWavelength, 1, 0, 2, 0, 0, 0, d(.11F))},
       deck_of({"GW 1 1 0 0 0 0 0 .11 .001"}, "GE 0\nFR 0 1 0 0 1 0\nFR 0 1 0 0 299.792458 0"),
       {},
       frequency_from_deck},
      {"junction ratio 5.1 and 4.9",
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1 0 0 1.196 1E-5"}),
       {finding(K::kJunctionRatio, 1, 1, 2, 2, 1, 3, 1.0 / (d(1.196F) - 1.0))},
       deck_of({"GW 1 1 0 0 0 0 0 1 1E-5", "GW 2 1 0 0 1 0 0 1.204 1E-5"}),
       {}},
      {"below ground: an end more than the joining distance under z = 0",
       deck_of({"GW 1 1 0 0 -.0011 0 0 .9989 .001", "GW 2 3 2 0 1 2 0 -.00037 .001"}, "GE 1"),
       {finding(K::kBelowGround, 1, 1, 2), finding(K::kBelowGround, 2, 3, 3)},
       deck_of({"GW 1 1 0 0 -.0009 0 0 .9991 .001", "GW 2 3 2 0 1 2 0 -.0003 .001"}, "GE 1"),
       {}},
      {"below ground: GE -1 is a ground too, GE 0 is none",
       deck_of({"GW 1 1 0 0 -1 0 0 1 .001"}, "GE -1"),
       {finding(K::kBelowGround, 1, 1, 2)},
       deck_of({"GW 1 1 0 0 -1 0 0 1 .001"}, "GE 0"),
       {}},
      {"field-text: text after the number, or no number",
       deck_of({"GW A 1 0 0 0 0 0 1..5 .001m", "GW 2 1 1 0 0 1 0 1 0.5O"}),
       {card_finding(K::kFieldText, 2, "GW ITG \"A\" read as 0"),
        card_finding(K::kFieldText, 2, "GW ZW2 \"1..5\" read as 1"),
        card_finding(K::kFieldText, 2, "GW RAD \".001m\" read as 0.001"),
        card_finding(K::kFieldText, 3, "GW RAD \"0.5O\" read as 0.5"),
        finding(K::kThin, 2, 0, 3, 0, 0, 0, 2.0)},
       deck_of({"GW 1 1 0 0 0 0 0 1.5 .001", "GW 2 1 1 0 0 1 0 1 0.05"}),
       {}},
      {"fraction: an integer field rounded",
       deck_of({"GW 1 2.5 0 0 0 0 0 1 .001", "GA 2 3.5 1 0 90 .001"}),
       {card_finding(K::kFraction, 2, "GW NS \"2.5\" rounded to 2"),
        card_finding(K::kFraction, 3, "GA NS \"3.5\" rounded to 4")},
       deck_of({"GW 1 2.0 0 0 0 0 0 1 .001", "GA 2 4. 1 0 90 .001"}),
       {}},
      {"fraction: an integer field in D or d exponent form",
       deck_of({"GW 1 25D-1 0 0 0 0 0 1 .001", "GW 2 35d-1 1 0 0 1 0 1 .001"}),
       {card_finding(K::kFraction, 2, "GW NS \"25D-1\" rounded to 2"),
        card_finding(K::kFraction, 3, "GW NS \"35d-1\" rounded to 4")},
       deck_of({"GW 1 20D-1 0 0 0 0 0 1 .001", "GW 2 3d0 1 0 0 1 0 1 .001"}),
       {}},
      {"overlap: one segment wholly inside another",
       deck_of({"GW 1 1 0 0 0 0 0 3 1E-5", "GW 2 1 0 0 1 0 0 2 1E-5"}),
       {finding(K::kOverlap, 1, 1, 2, 2, 1, 3, 1.0)},
       deck_of({"GW 1 1 0 0 0 0 0 3 1E-5", "GW 2 1 .0011 0 1 .0011 0 2 1E-5"}),
       {}},
      {"unknown card in the geometry",
       "CE\nGW 1 1 0 0 0 0 0 1 .001\ngc 0 0 1\nGC 0 0 1 .001 .002\n\nGE 0\n",
       {card_finding(K::kUnknownCard, 3, "card \"gc\" is not read"),
        card_finding(K::kUnknownCard, 4, "card \"GC\" is not read")},
       "CE\nGW 1 1 0 0 0 0 0 1 .001\n   \nGE 0\nGC 0 0 1 .001 .002\nEN\n",
       {}},
      {"geometry cards after GS",
       "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS 0 0 1\nGW 2 1 0 0 2 0 0 3 .001\nGM 0 0 0 0 90\nGE 0\n"
       "GW 3 1 0 0 2 0 0 3 .001\n",
       {card_finding(K::kAfterGs, 4, "GW card after GS on line 3 is not read"),
        card_finding(K::kAfterGs, 5, "GM card after GS on line 3 is not read")},
       "CE\nGW 1 1 0 0 0 0 0 1 .001\nGW 2 1 0 0 2 0 0 3 .001\nGS 0 0 1\nGE 0\n",
       {}},
      {"GS scale not 1",
       "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS 0 0 .0254\nGE 0\n",
       {card_finding(K::kGsScale, 3, "scale \".0254\" not applied: wires shown in the deck's unit",
                     0.0254)},
       "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS 0 0 1.0\nGE 0\n",
       {}},
      {"control card naming a segment the structure lacks",
       "CE\nGW 1 5 0 0 -.5 0 0 .5 .001\nGE 0\nEX 0 1 6 0 1\nEN\n",
       {card_finding(K::kMarker, 4,
                     "EX card marks nothing: names segment 6 of tag 1, which the structure does "
                     "not have")},
       "CE\nGW 1 5 0 0 -.5 0 0 .5 .001\nGE 0\nEX 0 1 5 0 1\nEN\n",
       {}},
  };
}

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// The pairs of wires of the same two cards make one row: the first pair in wire order, and the
// worst value among them (for a crossing, the nearest axes). Wire 2 and its two copies by GM
// cross wire 1, 1/64, 3/128 and 1/128 above it.
TEST(KindRows, APairOfCardsRowHasItsFirstPairAndItsWorstValue) {
  const auto findings =
      check_deck(deck_of({"GW 1 1 -1 0 0 1 0 0 .01", "GW 2 1 0 -1 .015625 0 1 .015625 .01",
                          "GM 0 2 0 0 0 0 0 -.00390625 2"}));
  std::vector<Finding> with_copies;
  for (const Finding& f : findings) {
    if (f.kind == K::kCrossing && f.wire == 1 && f.other_line == 4) with_copies.push_back(f);
  }
  ASSERT_EQ(with_copies.size(), 1U);
  EXPECT_EQ(rows_of(with_copies),
            rows_of({finding(K::kCrossing, 1, 1, 2, 3, 1, 4, 1.0 / 128,
                             "and 1 more pairs of wires of the same cards")}));
}

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, FaultShowsAndTheNearMissDoesNot) {
  const KindCase& c = GetParam();
  EXPECT_EQ(rows_of(check_deck(c.fault_deck, c.settings)), rows_of(c.fault)) << c.name;
  EXPECT_EQ(rows_of(check_deck(c.miss_deck, c.settings)), rows_of(c.miss)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Kinds, ::testing::ValuesIn(kind_cases()));

// A helix of 100 segments, each one thin: one row for the card, at its first wire with the worst
// value; --all lists the 100, and the one row's value is the least of theirs.
TEST(Rows, AHelixThinOnEveryWireIsOneRow) {
  const std::string helix = deck_of({"GH 1 100 .05 .5 .1 .1 .1 .1 .01"});
  CheckSettings five_metre_wavelength;
  five_metre_wavelength.frequency_mhz = 59.9584916;
  CheckSettings all;
  all.all = true;
  const std::vector<Finding> each = check_deck(helix, all);
  ASSERT_EQ(each.size(), 100U);
  double least = *each.front().value;
  for (std::size_t k = 0; k < each.size(); ++k) {
    EXPECT_EQ(each[k].kind, FindingKind::kThin);
    EXPECT_EQ(each[k].wire, static_cast<int>(k) + 1);
    EXPECT_EQ(each[k].line, 2);
    least = std::min(least, *each[k].value);
  }
  EXPECT_EQ(
      rows_of(check_deck(helix)),
      rows_of({finding(K::kThin, 1, 0, 2, 0, 0, 0, least, "and 99 more wires of the same card")}));
}

}  // namespace
}  // namespace check

#include <gtest/gtest.h>

#include <string>

#include "deck/card_layouts.h"
#include "deck/card_reader.h"
#include "deck/normalisers.h"

namespace deck {
namespace {

template <typename Card>
Card read_line(const CardLayout<Card>& layout, const std::string& line) {
  FieldTexts texts;
  EXPECT_FALSE(take_field_texts(layout, line, texts, WideFields::kStop)) << line;
  Card card;
  const geometry::Refused refused = read_card(layout, texts, card);
  EXPECT_FALSE(refused) << line << ": " << (refused ? refused->message : "");
  return card;
}

TEST(ReadCard, TakesEachFieldIntoItsMember) {
  const auto gw = read_line(kGwLayout, "GW 7 3.5 1 2 3 4 5 6 .25");
  EXPECT_EQ(gw.itg, 7);
  EXPECT_EQ(gw.ns, 4);
  EXPECT_EQ(gw.xw1, 1.0F);
  EXPECT_EQ(gw.yw1, 2.0F);
  EXPECT_EQ(gw.zw1, 3.0F);
  EXPECT_EQ(gw.xw2, 4.0F);
  EXPECT_EQ(gw.yw2, 5.0F);
  EXPECT_EQ(gw.zw2, 6.0F);
  EXPECT_EQ(gw.rad, 0.25F);

  const auto ga = read_line(kGaLayout, "GA 2 8 1.5 10 100 .01");
  EXPECT_EQ(ga.itg, 2);
  EXPECT_EQ(ga.ns, 8);
  EXPECT_EQ(ga.rada, 1.5F);
  EXPECT_EQ(ga.ang1, 10.0F);
  EXPECT_EQ(ga.ang2, 100.0F);
  EXPECT_EQ(ga.rad, 0.01F);

  const auto gh = read_line(kGhLayout, "GH 3 16 .5 4 1 2 3 4 .001");
  EXPECT_EQ(gh.itg, 3);
  EXPECT_EQ(gh.ns, 16);
  EXPECT_EQ(gh.s, 0.5F);
  EXPECT_EQ(gh.hl, 4.0F);
  EXPECT_EQ(gh.a1, 1.0F);
  EXPECT_EQ(gh.b1, 2.0F);
  EXPECT_EQ(gh.a2, 3.0F);
  EXPECT_EQ(gh.b2, 4.0F);
  EXPECT_EQ(gh.rad, 0.001F);

  const auto gx = read_line(kGxLayout, "GX 10 12");
  EXPECT_EQ(gx.tag_increment, 10);
  EXPECT_EQ(gx.planes, 4) << "the digit mask of 12";

  const auto gr = read_line(kGrLayout, "GR 1 99999");
  EXPECT_EQ(gr.nr, 99999);
}

TEST(ReadCard, ReadsGmsF8ToF10OnlyFromALongCard) {
  const auto short_card = read_line(kGmLayout, "GM 1 2 10 20 30 4 5 6 3.007");
  EXPECT_EQ(short_card.itgi, 1);
  EXPECT_EQ(short_card.nrpt, 2);
  EXPECT_EQ(short_card.rox, 10.0F);
  EXPECT_EQ(short_card.roy, 20.0F);
  EXPECT_EQ(short_card.roz, 30.0F);
  EXPECT_EQ(short_card.xs, 4.0F);
  EXPECT_EQ(short_card.ys, 5.0F);
  EXPECT_EQ(short_card.zs, 6.0F);
  EXPECT_EQ(short_card.f7, 3.007F);
  EXPECT_FALSE(short_card.long_card);

  const auto long_card = read_line(kGmLayout, "GM 0 1 0 0 0 0 0 0 2 3 4 5");
  EXPECT_TRUE(long_card.long_card);
  EXPECT_EQ(long_card.f7, 2.0F);
  EXPECT_EQ(long_card.f8, 3.0F);
  EXPECT_EQ(long_card.f9, 4.0F);
  EXPECT_EQ(long_card.f10, 5.0F);
}

// A field whose value does not fit its member refuses the card, named as the over-length
// message names it, with its meaning in brackets where it has one.
struct RefusedFieldCase {
  std::string line;
  std::string message;
};

template <typename Card>
std::string refusal_of(const CardLayout<Card>& layout, const std::string& line) {
  FieldTexts texts;
  EXPECT_FALSE(take_field_texts(layout, line, texts, WideFields::kStop)) << line;
  Card card;
  const geometry::Refused refused = read_card(layout, texts, card);
  if (!refused) return "";
  EXPECT_EQ(refused->kind, geometry::RefusalKind::kRefused);
  return refused->message;
}

std::string refusal_of_card(const std::string& line) {
  const std::string name = line.substr(0, 2);
  if (name == "GW") return refusal_of(kGwLayout, line);
  if (name == "GA") return refusal_of(kGaLayout, line);
  if (name == "GH") return refusal_of(kGhLayout, line);
  if (name == "GM") return refusal_of(kGmLayout, line);
  if (name == "GX") return refusal_of(kGxLayout, line);
  return refusal_of(kGrLayout, line);
}

class ReadCardRefusal : public ::testing::TestWithParam<RefusedFieldCase> {};

TEST_P(ReadCardRefusal, NamesTheFieldAndItsText) {
  EXPECT_EQ(refusal_of_card(GetParam().line), GetParam().message) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ReadCardRefusal,
    ::testing::Values(
        RefusedFieldCase{"GW 1 40000", "NS value 40000 does not fit a 16-bit integer"},
        RefusedFieldCase{"GW1E9", "ITG value 1E9 does not fit a 16-bit integer"},
        RefusedFieldCase{"GW 1 5 1E99", "XW1 value 1E99 is not a finite 32-bit float"},
        RefusedFieldCase{"GA 1 5 1 1 1 -1E99", "RAD value -1E99 is not a finite 32-bit float"},
        RefusedFieldCase{"GH 1 5 1 1E39", "HL value 1E39 is not a finite 32-bit float"},
        RefusedFieldCase{"GM 1 5 0 0 0 0 0 0 1 1 1 1E40",
                         "F10 value 1E40 is not a finite 32-bit float"},
        RefusedFieldCase{"GM 1 40000", "NRPT value 40000 does not fit a 16-bit integer"},
        RefusedFieldCase{"GX1E9 110", "I1 value 1E9 does not fit a 16-bit integer"},
        RefusedFieldCase{"GR 1 3E9", "I2 (NR) value 3E9 does not fit a 32-bit integer"},
        // The first refused field in card order is the one named.
        RefusedFieldCase{"GW1E9 1E10", "ITG value 1E9 does not fit a 16-bit integer"},
        // GX's digits and GR's I1 are texts: nothing in them is refused.
        RefusedFieldCase{"GX 1 1E99", ""}, RefusedFieldCase{"GR1E9 4", ""}));

}  // namespace
}  // namespace deck

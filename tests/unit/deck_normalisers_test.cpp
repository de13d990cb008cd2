#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::blanks;
using deck_test::message_of;
using deck_test::normalise;
using deck_test::right;

// Every over-length message, each for a card whose fields all fit but one: that field is one
// character wider than its columns, and the fields after it fit again.
struct OverLengthCase {
  std::string card_name;
  std::size_t field_count;
  std::size_t field_index;  // from 0
  std::string message;
};

std::string card_with_wide_field(const OverLengthCase& c) {
  std::string line = c.card_name;
  for (std::size_t i = 0; i < c.field_count; ++i) {
    const std::size_t width = i == 0 ? 3 : i == 1 ? 5 : 10;
    line += ' ';
    line += i == c.field_index ? std::string(width + 1, '7') : std::string(width, '1');
  }
  return line;
}

class OverLength : public ::testing::TestWithParam<OverLengthCase> {};

TEST_P(OverLength, NamesTheFirstFieldTooWideForItsColumns) {
  const std::string line = card_with_wide_field(GetParam());
  std::string fixed;
  const geometry::Refused refused = normalise(line, fixed, WideFields::kStop);
  ASSERT_TRUE(refused) << line;
  EXPECT_EQ(refused->kind, geometry::RefusalKind::kOverLength) << line;
  EXPECT_EQ(refused->message, GetParam().message) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OverLength,
    ::testing::Values(
        OverLengthCase{"GW", 9, 0, "ITG parameter on GW card longer than 3 characters."},
        OverLengthCase{"GW", 9, 1, "NS parameter on GW card longer than 5 characters."},
        OverLengthCase{"GW", 9, 2, "XW1 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 3, "YW1 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 4, "ZW1 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 5, "XW2 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 6, "YW2 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 7, "ZW2 parameter on GW card longer than 10 characters."},
        OverLengthCase{"GW", 9, 8, "RAD parameter on GW card longer than 10 characters."},
        OverLengthCase{"GA", 6, 0, "ITG parameter on GA card longer than 3 characters."},
        OverLengthCase{"GA", 6, 1, "NS parameter on GA card longer than 5 characters."},
        OverLengthCase{"GA", 6, 2, "RADA parameter on GA card longer than 10 characters."},
        OverLengthCase{"GA", 6, 3, "ANG1 parameter on GA card longer than 10 characters."},
        OverLengthCase{"GA", 6, 4, "ANG2 parameter on GA card longer than 10 characters."},
        OverLengthCase{"GA", 6, 5, "RAD parameter on GA card longer than 10 characters."},
        OverLengthCase{"GH", 9, 0, "ITG parameter on GH card longer than 3 characters."},
        OverLengthCase{"GH", 9, 1, "NS parameter on GH card longer than 5 characters."},
        OverLengthCase{"GH", 9, 2, "S parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 3, "HL parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 4, "A1 parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 5, "B1 parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 6, "A2 parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 7, "B2 parameter on GH card longer than 10 characters."},
        OverLengthCase{"GH", 9, 8, "RAD parameter on GH card longer than 10 characters."},
        OverLengthCase{"GM", 12, 0, "ITGI parameter on GM card longer than 3 characters."},
        OverLengthCase{"GM", 12, 1, "NRPT parameter on GM card longer than 5 characters."},
        OverLengthCase{"GM", 12, 2, "ROX parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 3, "ROY parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 4, "ROZ parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 5, "XS parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 6, "YS parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 7, "ZS parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 8, "F7 parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 9, "F8 parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 10, "F9 parameter on GM card longer than 10 characters."},
        OverLengthCase{"GM", 12, 11, "F10 parameter on GM card longer than 10 characters."},
        OverLengthCase{"GX", 2, 0,
                       std::string("I1 parameter on ") + "GX" + " card longer than 3 characters."},
        OverLengthCase{"GX", 2, 1,
                       std::string("I2 parameter on ") + "GX" + " card longer than 5 characters."},
        OverLengthCase{"GR", 2, 0,
                       std::string("I1 parameter on ") + "GR" + " card longer than 3 characters."},
        OverLengthCase{
            "GR", 2, 1,
            std::string("I2 parameter on ") + "GR" + " card longer than 5 characters."}));

TEST(OverLength, ReportsTheFirstOfSeveralWideFields) {
  std::string fixed;
  EXPECT_EQ(message_of(normalise("GW 1 123456 1.0000000000 1.0000000000", fixed)),
            "NS parameter on GW card longer than 5 characters.");
}

struct NormaliseCase {
  std::string line;
  std::string fixed;
};

class Normalise : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normalise, RightAlignsEachFieldInItsColumns) {
  std::string fixed = "left over from an earlier card";
  EXPECT_EQ(message_of(normalise(GetParam().line, fixed, WideFields::kStop)), "")
      << GetParam().line;
  EXPECT_EQ(fixed, GetParam().fixed) << GetParam().line;
}

const std::string kGwFixed = "GW" + right("1", 3) + right("5", 5) + right("0", 10) +
                             right("0", 10) + right("-0.5", 10) + right("0", 10) + right("0", 10) +
                             right("0.5", 10) + right("0.001", 10);

INSTANTIATE_TEST_SUITE_P(
    Cards, Normalise,
    ::testing::Values(
        NormaliseCase{"GW 1 5 0 0 -0.5 0 0 0.5 0.001", kGwFixed},
        NormaliseCase{"GW    1  5   0 0 -0.5 0 0 0.5   0.001     ", kGwFixed},
        // The first field may follow the name without a blank.
        NormaliseCase{"GW1 5 0 0 -0.5 0 0 0.5 0.001", kGwFixed},
        // Ten or more fields: the extra ones are dropped.
        NormaliseCase{"GW 1 5 0 0 -0.5 0 0 0.5 0.001 99 12345678901234", kGwFixed},
        // Only the name: 78 blanks. Fewer fields: the missing ones are blank.
        NormaliseCase{"GW", "GW" + blanks(78)},
        NormaliseCase{"GW 3 7 1.5", "GW  3    7       1.5" + blanks(60)},
        // Fields exactly as wide as their columns fill them.
        NormaliseCase{"GW 123 12345 1.2345E-10 -1.234E+10",
                      "GW12312345"
                      "1.2345E-10"
                      "-1.234E+10" +
                          blanks(50)},
        // A tab stays in its field and counts for its width.
        NormaliseCase{"GW 1\t2 5", "GW1\t2    5" + blanks(70)},
        // A fixed-column card with its ITG columns blank: NS moves forward into ITG.
        NormaliseCase{"GW       5       0.0       0.0", "GW  5  0.0       0.0" + blanks(60)},
        NormaliseCase{"GA 3 4 1 0 90 .01", "GA  3    4" + right("1", 10) + right("0", 10) +
                                               right("90", 10) + right(".01", 10)},
        NormaliseCase{"GH 1 16 1 4 1 1 1 1 .001",
                      "GH  1   16" + right("1", 10) + right("4", 10) + right("1", 10) +
                          right("1", 10) + right("1", 10) + right("1", 10) + right(".001", 10)},
        // GM: nine fields give 80 characters; a tenth gives 110 with F9 and F10 blank.
        NormaliseCase{"GM 1 3 0 0 90 0 0 0 1.",
                      "GM  1    3" + right("0", 10) + right("0", 10) + right("90", 10) +
                          right("0", 10) + right("0", 10) + right("0", 10) + right("1.", 10)},
        NormaliseCase{"GM 1 3 0 0 90 0 0 0 1. 2",
                      "GM  1    3" + right("0", 10) + right("0", 10) + right("90", 10) +
                          right("0", 10) + right("0", 10) + right("0", 10) + right("1.", 10) +
                          right("2", 10) + blanks(20)},
        NormaliseCase{"GM 1 3 0 0 90 0 0 0 1. 2 3 4 5",
                      "GM  1    3" + right("0", 10) + right("0", 10) + right("90", 10) +
                          right("0", 10) + right("0", 10) + right("0", 10) + right("1.", 10) +
                          right("2", 10) + right("3", 10) + right("4", 10)},
        NormaliseCase{"GM", "GM" + blanks(78)},
        // GX and GR keep their own name and drop their real fields.
        NormaliseCase{"GX 1 110 5.0 6.0", "GX  1  110"}, NormaliseCase{"GR 0 4", "GR  0    4"},
        NormaliseCase{"GR", "GR" + blanks(8)}));

TEST(Normalise, GmLengthFollowsWhetherTextRemainsAfterF7) {
  std::string fixed;
  ASSERT_EQ(message_of(normalise("GM 0 1 0 0 0 0 0 0 1.0", fixed)), "");
  EXPECT_EQ(fixed.size(), 80U);
  ASSERT_EQ(message_of(normalise("GM 0 1 0 0 0 0 0 0 1.0  ", fixed)), "");
  EXPECT_EQ(fixed.size(), 80U) << "trailing blanks are no text";
  ASSERT_EQ(message_of(normalise("GM 0 1 0 0 0 0 0 0 1.0 1", fixed)), "");
  EXPECT_EQ(fixed.size(), 110U);
}

TEST(Normalise, ReusesTheCallersStringOnceItHasGrown) {
  std::string fixed;
  ASSERT_EQ(message_of(normalise("GM 1 3 0 0 90 0 0 0 1. 2 3 4", fixed)), "");
  const char* const storage = fixed.data();
  const std::vector<std::string> cards = {"GW 1 5 0 0 -0.5 0 0 0.5 0.001", "GA 3 4 1 0 90 .01",
                                          "GX 1 110", "GM 1 3 0 0 90 0 0 0 1. 2 3 4"};
  for (const std::string& line : cards) {
    ASSERT_EQ(message_of(normalise(line, fixed, WideFields::kStop)), "");
    EXPECT_EQ(fixed.data(), storage) << line;
  }
  // Wide fields rewritten in their shortest text as well.
  const std::vector<std::string> wide_cards = {
      "GW     1    25   0.00000E+00  5.09000E-01 -5.09000E-01  1.23456E-05", "GX   1.0000000   110",
      "GM 0 0 3.00000E+01 0 0 0 0 1.50000E+00 1.00000E+00 1.00000E+00 2.0E+00"};
  for (const std::string& line : wide_cards) {
    ASSERT_EQ(message_of(normalise(line, fixed, WideFields::kShorten)), "") << line;
    EXPECT_EQ(fixed.data(), storage) << line;
  }
}

}  // namespace
}  // namespace deck

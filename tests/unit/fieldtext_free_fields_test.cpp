#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fieldtext/free_fields.h"

namespace fieldtext {
namespace {

// A card read as two integer fields and seven real fields, as the geometry cards are.
struct FieldsCase {
  std::string card;
  std::array<std::int32_t, 2> integers;
  std::vector<double> reals;  // the first ones; the rest read 0
};

class FreeFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FreeFieldsTest, ReadsTheFieldsOfAnyWidth) {
  const FieldsCase& c = GetParam();
  std::array<std::int32_t, 2> integers{-1, -1};
  std::array<double, 7> reals{};
  reals.fill(-1.0);
  std::string error;
  ASSERT_TRUE(read_free_fields(c.card, integers, reals, error)) << c.card << ": " << error;
  EXPECT_EQ(integers, c.integers) << c.card;
  for (std::size_t k = 0; k < reals.size(); ++k) {
    EXPECT_EQ(reals[k], k < c.reals.size() ? c.reals[k] : 0.0) << c.card << " real " << k + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFieldsTest,
    ::testing::Values(
        FieldsCase{"GW 1 5 0 0 -.5 0 0 .5 .001", {1, 5}, {0, 0, -0.5, 0, 0, 0.5, 0.001}},
        // Commas, tabs and runs of blanks separate alike.
        FieldsCase{"GW,1,5,0,0,-0.5", {1, 5}, {0, 0, -0.5}},
        FieldsCase{"GW\t1\t5\t2.5", {1, 5}, {2.5}}, FieldsCase{"GW  1 ,  5 , 3", {1, 5}, {3}},
        // Fields of 12 characters, as generators write them.
        FieldsCase{
            "GW     1    25  0.00000E+00  5.09000E-01 -1.20000E+01", {1, 25}, {0, 0.509, -12}},
        // The first field may follow the name at once; missing fields read 0.
        FieldsCase{"GW1 5 2", {1, 5}, {2}}, FieldsCase{"GE", {0, 0}, {}},
        FieldsCase{"GE 1", {1, 0}, {}},
        // Text that no number starts with is passed over before a field, and what follows the
        // last field is not looked at.
        FieldsCase{"EX 0 1 ! feed at the centre", {0, 1}, {}},
        FieldsCase{"GA 1 8 1 0 90 .002 1 2 3 4 5 6", {1, 8}, {1, 0, 90, .002, 1, 2, 3}},
        // Signs and the forms of a real number; a field's value is its longest number.
        FieldsCase{"GW +7 -3 1e3 1.5E+2 -.25e-1 5e 1.2.3", {7, -3}, {1000, 150, -0.025, 5, 1.2}},
        FieldsCase{"GW +-5 0 +.5", {0, 0}, {0.5}},
        // Tags far beyond 999 and the full 32 bits.
        FieldsCase{"GW 2147483647 -2147483648", {2147483647, -2147483647 - 1}, {}}));

struct RefusedCase {
  std::string card;
  std::string error;
};

class FreeFieldsRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FreeFieldsRefusedTest, NamesTheCharacterAndItsColumn) {
  const RefusedCase& c = GetParam();
  std::array<std::int32_t, 2> integers{};
  std::array<double, 7> reals{};
  std::string error;
  EXPECT_FALSE(read_free_fields(c.card, integers, reals, error)) << c.card;
  EXPECT_EQ(error, c.error) << c.card;
}

constexpr const char* kSeparators = " (fields are separated by blanks, tabs or commas)";

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFieldsRefusedTest,
    ::testing::Values(
        RefusedCase{"GW 1.0 5",
                    std::string("the character '.' at column 5 is no part of a number in an "
                                "integer field") +
                        kSeparators},
        // A semicolon separates nothing.
        RefusedCase{"GW;1;5",
                    std::string("the character ';' at column 5 is no part of a number in an "
                                "integer field") +
                        kSeparators},
        RefusedCase{"GW 1 5 0 0 1D-3",
                    std::string("the character 'D' at column 13 is no part of a number in a "
                                "real field") +
                        kSeparators},
        RefusedCase{"GW 1 5 0\x01",
                    std::string("the character of code 1 at column 9 is no part of a number in a "
                                "real field") +
                        kSeparators},
        RefusedCase{"GW 99999999999 1", "the integer 99999999999 at column 4 does not fit 32 bits"},
        RefusedCase{"GW 1 1 1e999",
                    "the number 1e999 at column 8 is beyond the range of a double"}));

}  // namespace
}  // namespace fieldtext

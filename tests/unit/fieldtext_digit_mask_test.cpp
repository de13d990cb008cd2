#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "fieldtext/digit_mask.h"

namespace fieldtext {
namespace {

constexpr std::int32_t kHold = std::numeric_limits<std::int32_t>::max();

struct MaskCase {
  std::string text;
  std::int32_t mask;
};

class DigitMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DigitMask, WeighsEachDigitByItsPlace) {
  EXPECT_EQ(digit_mask(GetParam().text), GetParam().mask) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitMask,
    ::testing::Values(
        MaskCase{"110", 6}, MaskCase{"001", 1}, MaskCase{"111", 7}, MaskCase{"", 0},
        MaskCase{"2", 2}, MaskCase{"12", 4}, MaskCase{"1 1", 5}, MaskCase{"9", 9},
        MaskCase{"-1", 1}, MaskCase{"+10", 2}, MaskCase{"a1b", 2}, MaskCase{"1.0", 4},
        // Long texts: high zeros cost nothing; the 32-bit range is held, never overflowed.
        MaskCase{std::string(200, '0') + "101", 5}, MaskCase{"1" + std::string(30, '0'), 1 << 30},
        MaskCase{"1" + std::string(30, '1'), kHold}, MaskCase{"2" + std::string(30, '0'), kHold},
        MaskCase{"1" + std::string(31, '0'), kHold}, MaskCase{"9" + std::string(5000, '0'), kHold},
        MaskCase{std::string(5000, '9'), kHold}));

}  // namespace
}  // namespace fieldtext

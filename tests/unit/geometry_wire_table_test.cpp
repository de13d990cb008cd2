#include <gtest/gtest.h>

#include <string>

#include "geometry/wire_table.h"

namespace geometry {
namespace {

struct ExtentCase {
  std::string name;
  Wire wire;
  float extent_before;
  bool next_structure_flag;
  float extent_after;
};

class ExtentUpdate : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ExtentUpdate, CountsTheFirstEndAndTheSecondOnlyAtTheOrigin) {
  const ExtentCase& c = GetParam();
  WireTable table;
  table.wires[3] = c.wire;
  table.wire_count = 3;
  table.extent = c.extent_before;
  extent_update(table, 3, c.next_structure_flag);
  EXPECT_EQ(table.extent, c.extent_after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtentUpdate,
    ::testing::Values(
        ExtentCase{"second end, first at origin", {1, 1, 0, 0, 0, 3, 4, 0, .01F}, 0, false, 25},
        ExtentCase{"first end only", {1, 1, 1, 0, 0, 10, 0, 0, .01F}, 0, false, 1},
        ExtentCase{"all three axes", {1, 1, 1, -2, 2, 0, 0, 0, .01F}, 0, false, 9},
        ExtentCase{"never shrinks", {1, 1, 1, 0, 0, 2, 0, 0, .01F}, 50, false, 50},
        ExtentCase{"grows", {1, 1, 0, 0, -8, 0, 0, 0, .01F}, 50, false, 64},
        ExtentCase{"after NX nothing changes", {1, 1, 100, 0, 0, 0, 0, 0, .01F}, 2, true, 2},
        // The square of the first end rounds to a float 0, so the second end counts.
        ExtentCase{"first end rounds to 0", {1, 1, 1E-30F, 0, 0, 2, 0, 0, .01F}, 0, false, 4},
        // Summed in double precision, then rounded once to a float.
        ExtentCase{"rounded once",
                   {1, 1, 16777216, 1, 0, 0, 0, 0, .01F},
                   0,
                   false,
                   static_cast<float>(16777216.0 * 16777216.0 + 1.0)}));

TEST(ExtentUpdate, IgnoresIndexesOutsideTheTable) {
  WireTable table;
  table.wires[0] = Wire{1, 1, 100, 0, 0, 0, 0, 0, 1};
  extent_update(table, 0, false);
  extent_update(table, kTableCapacity + 1, false);
  extent_update(table, -1, false);
  EXPECT_EQ(table.extent, 0.0F);
}

TEST(WireTable, HoldsSlotsZeroToCapacity) {
  const WireTable table;
  EXPECT_EQ(table.wires.size(), static_cast<std::size_t>(kTableCapacity) + 1);
  EXPECT_EQ(table.wire_count, 0);
  EXPECT_EQ(table_full_reason(), "the wire table is full (12000 wires)");
}

}  // namespace
}  // namespace geometry

#include <gtest/gtest.h>

#include <string>

#include "geometry/gw.h"
#include "geometry_test_support.h"

namespace geometry {
namespace {

using geometry_test::apply;
using geometry_test::Outcome;

struct GwCase {
  std::string line;
  Wire wire;
};

class HandleGw : public ::testing::TestWithParam<GwCase> {};

TEST_P(HandleGw, StoresTheFieldsOfItsColumns) {
  WireTable table;
  BuildContext context{table, false};
  const Outcome outcome = apply(context, GetParam().line);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.redispatch, "");
  ASSERT_EQ(table.wire_count, 1);
  geometry_test::expect_same_wire(table.wires[1], GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, HandleGw,
    ::testing::Values(GwCase{"GW 1 5 0 0 -0.5 0 0 0.5 0.001",
                             {1, 5, 0, 0, -0.5F, 0, 0, 0.5F, 0.001F}},
                      GwCase{"GW 1 2.5 0 0 0 1 0 0 .1", {1, 2, 0, 0, 0, 1, 0, 0, 0.1F}},
                      GwCase{"GW 1 3.5 0 0 0 1 0 0 .1", {1, 4, 0, 0, 0, 1, 0, 0, 0.1F}},
                      GwCase{"GW 2.5 -2.5 0 0 0 1 0 0 .1", {2, -2, 0, 0, 0, 1, 0, 0, 0.1F}},
                      GwCase{"GW 0 0 1 2 3 4 5 6 -1", {0, 0, 1, 2, 3, 4, 5, 6, -1}},
                      GwCase{"GW 7 1 1.5D1 -2E-1 .25 5. 1e3 -7 2.0d-3",
                             {7, 1, 15, -0.2F, 0.25F, 5, 1000, -7, 0.002F}},
                      // Only the name: every field reads 0.
                      GwCase{"GW", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      // A tab in a field stops the reading of its number there.
                      GwCase{"GW 1 5\t 1\t2 2", {1, 5, 1, 2, 0, 0, 0, 0, 0}}));

TEST(HandleGw, AppendsInDeckOrderAndKeepsTheExtent) {
  WireTable table;
  BuildContext context{table, false};
  ASSERT_EQ(apply(context, "GW 1 5 0 0 -0.5 0 0 0.5 0.001").error, "");
  EXPECT_EQ(table.extent, 0.25F);
  ASSERT_EQ(apply(context, "GW 2 3 0 0 0 3 4 0 0.01").error, "");
  ASSERT_EQ(table.wire_count, 2);
  EXPECT_EQ(table.wires[1].tag, 1);
  EXPECT_EQ(table.wires[1].z1, -0.5F);
  EXPECT_EQ(table.wires[2].tag, 2);
  EXPECT_EQ(table.wires[2].y2, 4.0F);
  EXPECT_EQ(table.extent, 25.0F);

  context.next_structure_flag = true;
  ASSERT_EQ(apply(context, "GW 3 3 100 0 0 3 4 0 0.01").error, "");
  EXPECT_EQ(table.wire_count, 3);
  EXPECT_EQ(table.extent, 25.0F) << "after NX the extent stays";
}

struct RefusalCase {
  std::string line;
  std::string reason;
};

class GwRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GwRefusal, LeavesTheTableAsItWas) {
  WireTable table;
  BuildContext context{table, false};
  ASSERT_EQ(apply(context, "GW 1 1 0 0 0 2 0 0 .01").error, "");
  geometry_test::expect_refused(context, GetParam().line, GetParam().reason);
  EXPECT_EQ(table.extent, 4.0F);
  EXPECT_EQ(table.wires[2].tag, 0) << "the refused card wrote nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GwRefusal,
    ::testing::Values(
        RefusalCase{"GW 5 40000 9 0 0 0 0 0 0", "NS value 40000 does not fit a 16-bit integer"},
        RefusalCase{"GW 5 -9E4 9 0 0 0 0 0 0", "NS value -9E4 does not fit a 16-bit integer"},
        RefusalCase{"GW 5 1 1E99 0 0 0 0 0 0", "XW1 value 1E99 is not a finite 32-bit float"},
        RefusalCase{"GW 5 1 9 0 0 0 -1E99 0 0", "YW2 value -1E99 is not a finite 32-bit float"},
        RefusalCase{"GW 5 1 9 0 0 0 0 0 1D40", "RAD value 1D40 is not a finite 32-bit float"}));

TEST(HandleGw, RefusesTheWireAfterTheLastSlot) {
  WireTable table;
  table.wire_count = kTableCapacity - 1;
  BuildContext context{table, false};
  ASSERT_EQ(apply(context, "GW 8 1 0 0 0 1 0 0 .01").error, "");
  EXPECT_EQ(table.wire_count, kTableCapacity);
  EXPECT_EQ(table.wires[kTableCapacity].tag, 8);
  geometry_test::expect_refused(context, "GW 9 1 0 0 0 1 0 0 .01",
                                "the wire table is full (12000 wires)");
  EXPECT_EQ(table.wires[kTableCapacity].tag, 8);
  EXPECT_EQ(table.wires.size(), static_cast<std::size_t>(kTableCapacity) + 1);
}

}  // namespace
}  // namespace geometry

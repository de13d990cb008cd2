#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "console/number_template.h"

namespace console {
namespace {

struct TemplateCase {
  const char* tmpl;
  double value;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const TemplateCase& c) {
  return os << '"' << c.tmpl << "\" " << c.value;
}

class ConsoleNumberTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ConsoleNumberTemplate, WritesTheExpectedText) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(format_template(c.tmpl, c.value), c.expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleNumberTemplate,
    ::testing::Values(
        // The panel and the data line.
        TemplateCase{"#####.###", 2.75, "    2.750"}, TemplateCase{" ###", 320, " 320"},
        TemplateCase{" ###", 60, "  60"}, TemplateCase{" ###.####", -2, "  -2.0000"},
        TemplateCase{"####", 3, "   3"}, TemplateCase{" ###.####", 10, "  10.0000"},
        TemplateCase{" ###.####", static_cast<double>(1.25F), "   1.2500"},
        TemplateCase{" ###.####", static_cast<double>(0.1F), "   0.1000"},
        TemplateCase{" ###.####", -123.4567, " %-123.4567"},  // the minus sign takes a place
        TemplateCase{" ###.####", -12.5, " -12.5000"},
        // Too wide: written in full after "%", the literal prefix kept.
        TemplateCase{"#####.###", 123456.5, "%123456.500"}, TemplateCase{" ###", 1234, " %1234"},
        TemplateCase{"####", 1e20, "%100000000000000000000"},
        TemplateCase{"#.###", 9.9996, "%10.000"},  // the carry makes it too wide
        // Halves go away from zero, decided on the exact binary value.
        TemplateCase{"####", 0.5, "   1"}, TemplateCase{"####", 2.5, "   3"},
        TemplateCase{"####", -0.5, "  -1"}, TemplateCase{"####", -2.5, "  -3"},
        TemplateCase{"#.###", 0.0625, "0.063"},  // exactly half a unit: away from zero
        TemplateCase{"#.###", 0.0055, "0.005"},  // stored just below the half
        TemplateCase{" ###.####", 0.99995, "   1.0000"},
        TemplateCase{" ###.####", 0.12344999, "   0.1234"},
        // A value that rounds to zero has no sign.
        TemplateCase{"#.###", -0.0001, "0.000"}, TemplateCase{"####", -0.0, "   0"},
        TemplateCase{" ###", -0.4, "   0"},
        // The general form.
        TemplateCase{"X=##.##", 3.14159, "X= 3.14"}, TemplateCase{"###.", 3, "  3."},
        TemplateCase{".##", 0.75, ".75"}, TemplateCase{"##.##", 0.75, " 0.75"},
        TemplateCase{"#.###", -0.0625, "-.063"},  // the leading zero gives way to the sign
        TemplateCase{"## m", 5, " 5 m"}, TemplateCase{"#.##########", 0.1, "0.1000000000"},
        TemplateCase{"no digits", 7, "no digits%7"},
        // Non-finite values.
        TemplateCase{"####", kInf, "%inf"}, TemplateCase{" ###", -kInf, " %-inf"},
        TemplateCase{" ###.####", std::numeric_limits<double>::quiet_NaN(), " %nan"}));

TEST(ConsoleNumberTemplateRange, TheLargestValuesAreWrittenInFull) {
  const std::string text = format_template("#.#", std::numeric_limits<double>::max());
  ASSERT_EQ(text.size(), 1 + 309 + 2);
  EXPECT_EQ(text.substr(0, 6), "%17976");
  EXPECT_EQ(text.substr(text.size() - 2), ".0");
  const std::string tiny = format_template("#.####", std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny, "0.0000");
}

}  // namespace
}  // namespace console

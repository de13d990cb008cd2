#include <gtest/gtest.h>

#include <string>

#include "fieldtext/field_splitter.h"

namespace fieldtext {
namespace {

struct SplitCase {
  std::string text;
  std::string delimiter;
  std::string field;
  std::string rest;
};

class SplitFieldTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldTest, TakesTheNextField) {
  const SplitCase& c = GetParam();
  const SplitField split = split_field(c.text, c.delimiter);
  EXPECT_EQ(split.field, c.field) << '"' << c.text << '"';
  EXPECT_EQ(split.rest, c.rest) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldTest,
    ::testing::Values(SplitCase{"  12   5.0  ", " ", "12", "5.0"}, SplitCase{"", " ", "", ""},
                      SplitCase{"    ", " ", "", ""}, SplitCase{"  1.5E-3  ", " ", "1.5E-3", ""},
                      SplitCase{"a  b   c ", " ", "a", "b   c"},
                      // A tab is neither trimmed nor a separator.
                      SplitCase{"\t1\t2 3\t", " ", "\t1\t2", "3\t"},
                      // Another delimiter: blanks around it are trimmed from both pieces.
                      SplitCase{" 1 , 2 ,3", ",", "1", "2 ,3"}, SplitCase{",x", ",", "", "x"},
                      // A delimiter of several characters is taken off whole.
                      SplitCase{"1ab2ab3", "ab", "1", "2ab3"},
                      // An empty delimiter is never found.
                      SplitCase{" 1 2 ", "", "1 2", ""}));

TEST(SplitField, LeavesItsInputAloneAndViewsIntoIt) {
  const std::string text = "  12   5.0  ";
  const SplitField split = split_field(text, " ");
  EXPECT_EQ(text, "  12   5.0  ");
  EXPECT_EQ(split.field.data(), text.data() + 2);
  EXPECT_EQ(split.rest.data(), text.data() + 7);
}

}  // namespace
}  // namespace fieldtext

/*
 * Tests the number and text formatting for fixed-width fields, the writing of whole files, and the
 * column reader that other writer tests use to read fields back. The formatting cases compare
 * complete strings, since one lost or extra character would shift the columns after it. The file
 * tests work in a folder under the system's temporary directory, or aim at one that is not
 * expected to exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "support/fixed_columns.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {
namespace {

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(WritersFixedNumber, RightAlignsWithPointDecimalsAndNeverOverflowsTheField) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The width is a hard limit: 123456.789 with three decimals needs ten columns and has eight, so
  // one decimal is left. A minus sign takes a column too, which leaves five nines where the
  // positive case has six.
  const FixedCase cases[] = {
      {3.14159, 10, 3, "     3.142"},
      {-2.5, 8, 2, "   -2.50"},
      {0.0000004, 8, 3, "   0.000"},   // no "-0.000" and no exponent
      {-0.0000004, 8, 3, "   0.000"},
      {123456.789, 8, 3, "123456.8"},  // decimals give way to the integer part
      {123456789.0, 6, 2, "999999"},   // clamped to the widest number that fits
      {-123456789.0, 6, 2, "-99999"},
      {nan, 6, 1, "   0.0"},
      {1e300, 4, 0, "9999"},
  };
  for (const FixedCase& c : cases) {
    const std::string text = FixedNumber(c.value, c.width, c.decimals);
    EXPECT_EQ(text, c.expected) << c.value;
    EXPECT_EQ(static_cast<int>(text.size()), c.width);
  }
  EXPECT_EQ(FixedInteger(42, 6), "    42");
  EXPECT_EQ(FixedText("Ν€W", 3), "  W");  // non-ASCII bytes become blanks, cut to the width
  EXPECT_EQ(PlainNumber(15.50, 1), "15.5");
  EXPECT_EQ(PlainNumber(3.0, 2), "3");
}

TEST(WritersTextFile, WritesCrLfLinesAndReplacesAWholeFile) {
  const auto folder = std::filesystem::temp_directory_path() / "velantis_writers_text_file";
  std::filesystem::create_directories(folder);
  const auto path = folder / "out.txt";
  { std::ofstream(path) << "an older and much longer content\n"; }
  // The new lines take 14 bytes, fewer than the old content, so a write that did not cut the file
  // would leave a tail behind.
  WriteTextFile(path, {"one", "", "three"});
  EXPECT_TRUE(velantis::testing::HasCrLfLineEnds(path));
  EXPECT_EQ(velantis::testing::ReadTextLines(path), (std::vector<std::string>{"one", "", "three"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "out.txt.tmp"));
  std::filesystem::remove_all(folder);
}

TEST(WritersTextFile, NamesTheFileWhenItCannotBeWritten) {
  const auto path = std::filesystem::path("/nonexistent-velantis-folder") / "vesk.bar";
  try {
    WriteTextFile(path, {"x"});
    // Reached only if the write threw nothing. An exception of another type is not caught below
    // and fails the test as well.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("vesk.bar"), std::string::npos);
  }
}

TEST(WritersFixedColumnsReader, ReadsFieldsTheWayTheSheetBuildersDo) {
  using velantis::testing::FixedCount;
  using velantis::testing::FixedField;
  EXPECT_DOUBLE_EQ(FixedField("   12.5abc", 1, 10), 12.5);
  EXPECT_DOUBLE_EQ(FixedField("          ", 1, 10), 0.0);
  // The blank ends the number: the result is 1.5, not 1.52.
  EXPECT_DOUBLE_EQ(FixedField("  1.5 2", 1, 7), 1.5);
  EXPECT_DOUBLE_EQ(FixedField("abc", 5, 9), 0.0);  // line shorter than the field
  EXPECT_EQ(FixedCount("       2.5", 1, 10), 2);   // half to even
  EXPECT_EQ(FixedCount("       3.5", 1, 10), 4);
  EXPECT_TRUE(velantis::testing::IsRightAlignedNumber("   -1.25"));
  EXPECT_FALSE(velantis::testing::IsRightAlignedNumber(" 1.2e3"));
  // The number has to end in the last column, so trailing blanks are refused.
  EXPECT_FALSE(velantis::testing::IsRightAlignedNumber("1.25   "));
}

}  // namespace
}  // namespace velantis::engine::writers

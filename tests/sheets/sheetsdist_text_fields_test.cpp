/*
 * Checks how the engine's text files are turned into numbers. The first tests cover the small
 * readers for leading numbers, fixed columns, rounding and free-format lists. The later ones feed
 * whole bin statistics files to ReadBinStats, whose sections are told apart by line order alone,
 * and expect short or missing lines to read as zero.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sheets/bin_stats_file.h"
#include "results/library_text_fields.h"
#include "sheets/sheetsdist_fixture.h"

namespace velantis {
namespace {

TEST(SheetsDistTextFields, LeadingNumberReadsLikeTheEngineWritesIt) {
  // Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
  // "1.2.3" gives 1.2. D works as an exponent letter like E, an exponent without digits is
  // ignored, and text without a number gives 0.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},          {"     ", 0},        {"   12.5", 12.5},   {"-3.25xyz", -3.25},
      {"1,5", 1},       {"0.1234E+02", 12.34}, {"7D-1", 0.7},      {"1E", 1},
      {".5", 0.5},      {"+4", 4},           {"abc", 0},          {"  1 2", 1},
      {"\t9", 9},       {"1.2.3", 1.2},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SheetsDistTextFields, FixedFieldCutsColumnsOfShortLines) {
  // Columns count from 1 and both ends are included, so 3 to 5 are three characters. A line that
  // ends early gives what is there, or nothing.
  EXPECT_EQ(FixedField("abcdefghij", 3, 5), "cde");
  EXPECT_EQ(FixedField("abc", 2, 10), "bc");
  EXPECT_EQ(FixedField("abc", 4, 10), "");
  EXPECT_DOUBLE_EQ(FixedNumber("     1.5     2.5", 11, 20), 2.5);
}

TEST(SheetsDistTextFields, WholeNumbersRoundHalfToEven) {
  // Exact halves go to the even neighbour: 2.5 falls to 2 while 3.5 rises to 4.
  EXPECT_EQ(RoundHalfEvenToInt(2.5), 2);
  EXPECT_EQ(RoundHalfEvenToInt(3.5), 4);
  EXPECT_EQ(RoundHalfEvenToInt(-2.5), -2);
  EXPECT_EQ(RoundHalfEvenToInt(7.49), 7);
}

TEST(SheetsDistTextFields, FreeFormatItemsAreSplitByCommasBlanksAndLineEnds) {
  // A line end followed by a comma is one separator, so no empty item appears between 5 and 6.
  const std::vector<double> items = FreeFormatNumbers("1, 12.5 ,3\r\n4   5\n,6");
  EXPECT_EQ(items, (std::vector<double>{1, 12.5, 3, 4, 5, 6}));
}

TEST(SheetsDistBinStats, ReadsTheThreeSectionsInOrder) {
  std::ostringstream text;
  const int n = 2;
  // The cells come sector by sector with 26 lines each, then 26 bin totals, then one line per
  // sector. With 2 sectors that is 52 + 26 + 2 = 80 lines.
  for (int s = 1; s <= n; ++s)
    for (int b = 1; b <= 26; ++b)
      text << testing::StatsLineText({s + b / 100.0, 0.5, double(100 * s + b)}) << "\n";
  for (int b = 1; b <= 26; ++b) text << testing::StatsLineText({0, 0, double(1000 + b)}) << "\n";
  text << testing::StatsLineText({1, 2, 5000}) << "\n";
  text << "     9.5   2.5";  // short last line: no count field
  std::istringstream in(text.str());
  const BinStatsGrid grid = ReadBinStats(in, n);
  EXPECT_FLOAT_EQ(grid.Cell(2, 3).first, 2.03f);
  EXPECT_EQ(grid.Cell(2, 3).count, 203);
  EXPECT_EQ(grid.Cell(1, 26).count, 126);
  EXPECT_EQ(grid.Bin(26).count, 1026);
  EXPECT_EQ(grid.Sector(1).count, 5000);
  EXPECT_FLOAT_EQ(grid.Sector(2).first, 9.5f);
  EXPECT_FLOAT_EQ(grid.Sector(2).second, 2.5f);
  EXPECT_EQ(grid.Sector(2).count, 0);
}

TEST(SheetsDistBinStats, CountsRoundHalfToEvenAndMissingLinesReadZero) {
  // The 24 blanks push the number into the third field, the count, leaving the first two fields
  // blank.
  std::istringstream in("                        2.5\n                        3.5\n");
  const BinStatsGrid grid = ReadBinStats(in, 4);
  EXPECT_EQ(grid.Cell(1, 1).count, 2);
  EXPECT_EQ(grid.Cell(1, 2).count, 4);
  EXPECT_EQ(grid.Cell(4, 26).count, 0);
  EXPECT_EQ(grid.Sector(4).count, 0);
}

TEST(SheetsDistBinStats, MissingFileNamesTheFile) {
  try {
    ReadBinStatsFile("/nonexistent/U_bin_stats.txt", 8);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("U_bin_stats.txt"), std::string::npos);
  }
}

}  // namespace
}  // namespace velantis

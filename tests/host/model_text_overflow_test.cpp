// How a cell's text is laid out on the screen: its alignment, and the columns a text wider than
// its cell runs on into (empty neighbours only, cut at the first filled one).

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/model/range.h"
#include "host/model/text_metrics.h"
#include "host/model/text_overflow.h"
#include "host/model/workbook.h"

namespace velantis {
namespace {

TEST(TextOverflow, ATextRunsOnIntoEmptyNeighboursUntilItFitsAndStopsAtAFilledOne) {
  // Columns 1..8, 50 pixels each but column 5, which is hidden.
  const std::vector<int> widths{0, 50, 50, 50, 50, 0, 50, 50, 50};
  const struct {
    const char* what;
    int col;
    int text_width;
    HAlign shown;
    std::set<int> filled;
    ColumnSpan expected;
  } cases[] = {
      {"fits its own cell", 2, 50, HAlign::Left, {}, {2, 2}},
      {"one pixel too wide takes the next", 2, 51, HAlign::Left, {}, {2, 3}},
      {"left: on to the right as far as it needs", 2, 140, HAlign::Left, {}, {2, 4}},
      {"left: cut before a filled cell", 2, 140, HAlign::Left, {4}, {2, 3}},
      {"left: a filled cell right beside it keeps it in its cell", 2, 140, HAlign::Left, {3}, {2, 2}},
      {"left: a filled cell on the other side does not matter", 3, 90, HAlign::Left, {2}, {3, 4}},
      {"left: a hidden column is passed over", 4, 120, HAlign::Left, {}, {4, 7}},
      {"left: stops at the last column", 7, 500, HAlign::Left, {}, {7, 8}},
      {"right: on to the left", 4, 140, HAlign::Right, {}, {2, 4}},
      {"right: cut before a filled cell", 4, 140, HAlign::Right, {2}, {3, 4}},
      {"right: stops at column 1", 2, 500, HAlign::Right, {}, {1, 2}},
      {"centre: both ways, half each", 3, 150, HAlign::Center, {}, {2, 4}},
      {"centre: one side filled, the other still taken", 3, 150, HAlign::Center, {2}, {3, 4}},
  };
  for (const auto& c : cases) {
    const ColumnSpan span = OverflowSpan(
        c.col, c.text_width, c.shown, [&](int col) { return widths[std::size_t(col)]; },
        [&](int col) { return c.filled.count(col) > 0; }, 8);
    EXPECT_EQ(span.first, c.expected.first) << c.what;
    EXPECT_EQ(span.last, c.expected.last) << c.what;
  }
}

TEST(TextOverflow, GeneralAlignmentFollowsTheValue) {
  Alignment general;
  EXPECT_EQ(ShownAlignment(CellValue("Mean"), general), HAlign::Left);
  EXPECT_EQ(ShownAlignment(CellValue(6.4), general), HAlign::Right);
  EXPECT_EQ(ShownAlignment(CellValue(true), general), HAlign::Center);
  EXPECT_EQ(ShownAlignment(CellValue(CellError::Div0), general), HAlign::Center);
  Alignment centred;
  centred.horizontal = HAlign::Center;
  EXPECT_EQ(ShownAlignment(CellValue(6.4), centred), HAlign::Center);
  Alignment right;
  right.horizontal = HAlign::Right;
  EXPECT_EQ(ShownAlignment(CellValue("Mean"), right), HAlign::Right);
}

class SheetTextOverflow : public ::testing::Test {
 protected:
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Results");
  // The pixels of a text `characters` standard columns wide.
  int Wide(double characters) const { return ColumnWidthToPixels(characters); }
};

TEST_F(SheetTextOverflow, ALabelRunsOverEmptyCellsOfItsRowAndIsCutByAFilledOne) {
  ws.SetColumnWidth(1, 2.7);
  ws.SetColumnWidth(2, 10);
  ws.SetValue(1, 2, "Sample met mast");  // B1, C1.. empty
  ws.SetValue(6, 2, "Mean Annual Wind Speed  (at 80m height)");
  ws.SetValue(6, 4, 6.39);  // D6 holds the number
  const int title = Wide(16), label = Wide(40);
  EXPECT_EQ(CellTextSpan(ws, 1, 2, title, 30), (ColumnSpan{2, 3}));
  EXPECT_EQ(CellTextSpan(ws, 6, 2, label, 30), (ColumnSpan{2, 3}));
  // A formula stops a text even when it gives nothing; a saved empty text does not.
  ws.SetFormula(1, 3, "=\"\"", CellValue(""));
  EXPECT_EQ(CellTextSpan(ws, 1, 2, title, 30), (ColumnSpan{2, 2}));
  ws.SetValue(1, 3, "");
  EXPECT_EQ(CellTextSpan(ws, 1, 2, title, 30), (ColumnSpan{2, 3}));
  // A hidden column takes nothing of the text.
  ws.SetColumnHidden(3, true);
  EXPECT_EQ(CellTextSpan(ws, 1, 2, title, 30), (ColumnSpan{2, 4}));
}

TEST_F(SheetTextOverflow, NumbersWrappedTextsAndMergedCellsStayInTheirCells) {
  ws.SetValue(2, 2, 5156170.5);
  EXPECT_EQ(CellTextSpan(ws, 2, 2, Wide(30), 30), (ColumnSpan{2, 2}));
  ws.SetValue(3, 2, "A long wrapped label");
  ws.GetRange("B3").SetWrapText();
  EXPECT_EQ(CellTextSpan(ws, 3, 2, Wide(30), 30), (ColumnSpan{2, 2}));
  ws.SetValue(4, 2, "A long merged label");
  ws.GetRange("B4:C4").Merge();
  EXPECT_EQ(CellTextSpan(ws, 4, 2, Wide(30), 30), (ColumnSpan{2, 2}));
  // A merged range stops the text of a neighbour where its cells are empty (C4).
  ws.SetValue(4, 4, "Right of the merged cells");
  ws.GetRange("D4").SetHorizontalAlignment(HAlign::Right);
  EXPECT_EQ(CellTextSpan(ws, 4, 4, Wide(30), 30), (ColumnSpan{4, 4}));
  // Without the merge the same text runs on to the left.
  ws.GetRange("B4:C4").UnMerge();
  EXPECT_EQ(CellTextSpan(ws, 4, 4, Wide(20), 30), (ColumnSpan{3, 4}));
}

TEST(ShownText, NumbersRoundHalvesAwayFromZeroAsASpreadsheetShowsThem) {
  const struct {
    double value;
    const char* format;
    const char* dec;
    const char* thousands;
    const char* shown;
  } cases[] = {
      {5156170.5, "#,##0", ".", ",", "5,156,171"},
      {5156170.5, "#,##0", ",", ".", "5.156.171"},
      {-2.5, "0", ".", ",", "-3"},
      {0.125, "0.00", ".", ",", "0.13"},
      {2.675, "0.00", ",", ".", "2,68"},  // 2.67499999... in binary, a half as written
      {0.155, "0.0%", ".", ",", "15.5%"},
      {0.0125, "0.0%", ".", ",", "1.3%"},
      {6.45, "[Blue]0.0", ".", ",", "6.5"},
      {1234.5, "#,##0_);(#,##0)", ".", ",", "1,235 "},
      {-1234.5, "#,##0_);(#,##0)", ".", ",", "(1,235)"},
      {1.605, "General", ",", ".", "1,605"},
      {12345.678, "0.00E+00", ".", ",", "1.23E+04"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(CellValue(c.value), c.format, c.dec, c.thousands), c.shown) << c.value << " " << c.format;
  }
}

}  // namespace
}  // namespace velantis

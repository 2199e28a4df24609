/*
 * Checks the workbook model through its public calls: values, formulas, styles, notes, merges,
 * borders, text runs, sizes, charts and shapes. Tests write through a Range taken from the sheet,
 * or through the sheet itself, and then read the cells back from the sheet, so both routes must
 * reach the same stored data. Rows and columns count from 1, with the row first, so B2:C3 starts
 * at (2, 2) and ends at (3, 3). Failures such as a bad address or an unreadable picture are
 * expected as HostError.
 */
#include <gtest/gtest.h>

#include "host/model/host_error.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/workbook.h"

namespace velantis {
namespace {

// Each test gets a fresh workbook with one sheet. Members are initialised in order of declaration,
// so wb must stay above ws, which refers to a sheet added to it.
class ModelRange : public ::testing::Test {
 protected:
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
};

TEST_F(ModelRange, ClearContentsKeepsFormatsAndNotesClearRemovesAll) {
  Range r = ws.GetRange("B2:C3");
  r.SetValue(7);
  r.SetBold();
  r.SetNumberFormat("0.00");
  ws.Cells(2, 2).SetNote("hint");
  ws.GetRange("B2:C2").Merge();
  r.ClearContents();
  EXPECT_TRUE(ws.Value(2, 2).IsEmpty());
  EXPECT_TRUE(ws.Style(3, 3).font.bold);
  EXPECT_EQ(ws.Style(3, 3).number_format, "0.00");
  EXPECT_EQ(ws.Note(2, 2), "hint");
  // C2 is the second cell of the merge, so the lookup has to work from a covered cell and not just
  // from the top left one.
  EXPECT_TRUE(ws.MergeAreaOf(2, 3));

  r.SetValue(7);
  r.Clear();
  EXPECT_TRUE(ws.Value(2, 2).IsEmpty());
  EXPECT_FALSE(ws.Style(3, 3).font.bold);
  EXPECT_FALSE(ws.Note(2, 2));
  EXPECT_FALSE(ws.MergeAreaOf(2, 3));
  // With values, styles, note and merge gone, no cell counts as used and the result tests false.
  EXPECT_FALSE(ws.UsedRange());
}

TEST_F(ModelRange, WholeColumnClearActsOnUsedCells) {
  ws.SetValue(1, 1, "keep");
  // A value far down the sheet shows that clearing column B reaches the last used row, while A1 in
  // the next column is left alone.
  ws.SetValue(5000, 2, 1.0);
  ws.Columns(2, 2).ClearContents();
  EXPECT_TRUE(ws.Value(5000, 2).IsEmpty());
  EXPECT_EQ(ws.Value(1, 1), CellValue("keep"));
  ws.AllCells().Clear();
  EXPECT_FALSE(ws.UsedRange());
}

TEST_F(ModelRange, BlockValuesGoAndComeBackAsRowsOfColumns) {
  // The range is only the top left corner: the block spreads to C4:E5. Its second row is one value
  // short, so E5 is left empty, yet E4 still stretches the used range to column 5.
  ws.GetRange("C4").SetValues({{1, "two", true}, {CellError::NA, 5.5}});
  auto v = ws.GetRange("C4:E5").Values();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0][1], CellValue("two"));
  EXPECT_EQ(v[0][2], CellValue(true));
  EXPECT_TRUE(v[1][0].IsError());
  EXPECT_EQ(v[1][1].Number(), 5.5);
  EXPECT_TRUE(v[1][2].IsEmpty());
  EXPECT_EQ(ws.UsedRange(), RangeRef::Block(4, 3, 5, 5));
  const double numbers[] = {1, 2, 3, 4, 5, 6};
  // The flat array is read row by row as 2 rows of 3, so (11, 3) takes element 1 * 3 + 2 = 5,
  // which is 6.
  ws.SetNumbers(10, 1, numbers, 2, 3);
  EXPECT_EQ(ws.Value(11, 3).Number(), 6);
}

TEST_F(ModelRange, BlockValuesDropFormulasAndTextRunsAndKeepStyles) {
  ws.SetFormula(2, 2, "=1+1", 2);
  ws.SetValue(2, 3, "rich");
  ws.SetRuns(2, 3, {TextRun{0, 2, Font{}}});
  CellStyle bold;
  bold.font.bold = true;
  ws.SetStyle(2, 4, bold);
  // Three kinds of cell are overwritten at once: B2 loses its formula, C2 its runs, and D2 keeps
  // its bold because values don't touch the style.
  ws.SetValues(2, 2, {{7, "plain", 9}, {CellValue(), 10}});
  EXPECT_EQ(ws.Formula(2, 2), "");
  EXPECT_EQ(ws.Value(2, 2).Number(), 7);
  EXPECT_TRUE(ws.Runs(2, 3).empty());
  EXPECT_EQ(ws.Value(2, 3), CellValue("plain"));
  EXPECT_EQ(ws.Value(2, 4).Number(), 9);
  EXPECT_TRUE(ws.Style(2, 4).font.bold);
  EXPECT_EQ(ws.Value(3, 3).Number(), 10);
  EXPECT_EQ(ws.UsedRange(), RangeRef::Block(2, 2, 3, 4));
}

TEST_F(ModelRange, FormulasKeepTheirCachedValueAndAValueDropsTheFormula) {
  ws.GetRange("A1:A3").SetValue(2);
  ws.GetRange("A4").SetFormula("=SUM(A1:A3)", 6);
  EXPECT_EQ(ws.Formula(4, 1), "=SUM(A1:A3)");
  EXPECT_EQ(ws.Value(4, 1).Number(), 6);
  // The offsets count from the cell that receives the formula: from B4, three rows up and one
  // column left is A1.
  ws.GetRange("B4").SetFormulaR1C1("=R[-3]C[-1]*2", 4);
  EXPECT_EQ(ws.Formula(4, 2), "=A1*2");
  ws.GetRange("A4").SetValue(1);
  EXPECT_EQ(ws.Formula(4, 1), "");
}

TEST_F(ModelRange, MergingReplacesOverlappingMerges) {
  ws.GetRange("A1:B2").Merge();
  // The two areas share just B2, but the older merge is dropped whole, not trimmed.
  ws.GetRange("B2:D2").Merge();
  ASSERT_EQ(ws.MergedRanges().size(), 1u);
  EXPECT_EQ(ws.MergedRanges()[0], RangeRef::Block(2, 2, 2, 4));
  EXPECT_TRUE(ws.GetRange("C2").IsMerged());
  // Any cell of the area is enough to undo it; C2 lies in the middle of B2:D2.
  ws.GetRange("C2").UnMerge();
  EXPECT_TRUE(ws.MergedRanges().empty());
}

TEST_F(ModelRange, BordersAroundAndInside) {
  Range r = ws.GetRange("B2:C3");
  r.BorderAround(LineStyle::Continuous, BorderWeight::Medium);
  EXPECT_EQ(ws.Style(2, 2).borders.top.weight, BorderWeight::Medium);
  EXPECT_EQ(ws.Style(3, 3).borders.right.style, LineStyle::Continuous);
  // The right side of B2 is an inner edge of B2:C3, so the outline must leave it bare.
  EXPECT_TRUE(ws.Style(2, 2).borders.right.IsNone());
  // The line between B and C is stored on both cells that share it, as B2's right and C2's left.
  r.SetBorder(Edge::InsideVertical);
  EXPECT_EQ(ws.Style(2, 2).borders.right.style, LineStyle::Continuous);
  EXPECT_EQ(ws.Style(2, 3).borders.left.style, LineStyle::Continuous);
}

TEST_F(ModelRange, CharacterFontsSplitTheTextIntoRuns) {
  ws.SetValue(1, 1, "m/s²Ω");
  // The start passed here counts from 1, while the stored runs count from 0, so character 4
  // becomes start 3. Lengths are in characters, not bytes: "²" takes two bytes in UTF-8 but gives
  // length 1. The text before and after it makes up the other two runs.
  ws.Cells(1, 1).SetCharactersFont(4, 1, [](Font& f) { f.script = Script::Superscript; });
  const auto& runs = ws.Runs(1, 1);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].start, 3u);
  EXPECT_EQ(runs[1].length, 1u);
  EXPECT_EQ(runs[1].font.script, Script::Superscript);
  ws.SetValue(1, 1, "plain");
  EXPECT_TRUE(ws.Runs(1, 1).empty());
}

TEST_F(ModelRange, CopiesValuesAndFormatsSeparately) {
  ws.SetValue(1, 1, 3.0);
  ws.GetRange("A1").SetFill(Colour::FromIndex(6));
  ws.GetRange("A1").CopyValuesTo(ws.GetRange("C1"));
  EXPECT_EQ(ws.Value(1, 3).Number(), 3);
  EXPECT_EQ(ws.Style(1, 3).fill.pattern, FillPattern::None);
  ws.GetRange("A1").CopyFormatsTo(ws.GetRange("D1"));
  EXPECT_TRUE(ws.Value(1, 4).IsEmpty());
  EXPECT_EQ(ws.Style(1, 4).fill.colour.Resolve(), Rgb(255, 255, 0));
}

TEST(ModelColour, PaletteIndexIsTheNearestOfTheDefaultColours) {
  EXPECT_EQ(Colour::FromIndex(37).PaletteIndex(), 37);
  EXPECT_EQ(Colour::FromRgb(Rgb(255, 0, 0)).PaletteIndex(), 3);
  EXPECT_EQ(Colour::FromRgb(Rgb(250, 250, 250)).PaletteIndex(), 2);
  EXPECT_EQ(Colour::Auto().PaletteIndex(), -4105);
  EXPECT_EQ(PaletteColour(6), Rgb(255, 255, 0));
  EXPECT_EQ(PaletteIndexOf(Rgb(0, 0, 128)), 11);
}

TEST_F(ModelRange, SizesPositionsAndAutofit) {
  ws.GetRange("B:C").SetColumnWidth(20);
  EXPECT_EQ(ws.ColumnWidth(3), 20);
  ws.Rows(2, 2).SetRowHeight(30);
  // The top of row 3 is the sum of the heights above it: row 1 at the default plus row 2 at 30.
  EXPECT_DOUBLE_EQ(ws.GetRange("A3").Top(), kDefaultRowHeight + 30);
  EXPECT_GT(ws.GetRange("C1").Left(), ws.GetRange("B1").Left());
  ws.SetValue(1, 5, "a rather long text in this cell");
  ws.Columns(5, 5).AutoFitColumns();
  EXPECT_GT(ws.ColumnWidth(5), 25);
  EXPECT_THROW(ws.GetRange("not an address"), HostError);
  // One row above row 1 doesn't exist, so the offset throws instead of being clamped.
  EXPECT_THROW(ws.GetRange("A1").Offset(-1, 0), HostError);
}

// A wrapped caption in cells merged along its row wraps in their joint width; one merged down
// several rows leaves the row's height to its other cells.
TEST_F(ModelRange, RowsFitWrappedTextInTheWidthOfItsMergedCells) {
  const std::string caption = "General regression coefficients of the series";
  for (int col : {2, 3, 4}) ws.SetColumnWidth(col, 6);
  ws.SetValue(1, 2, caption);
  ws.GetRange("B1").SetWrapText();
  ws.GetRange("B1:D1").Merge();
  ws.SetValue(2, 2, caption);
  ws.GetRange("B2").SetWrapText();
  ws.AutoFitRows(1, 2);
  EXPECT_GT(ws.RowHeight(1), kDefaultRowHeight);     // wrapped over B:D, on more than one line
  EXPECT_LT(ws.RowHeight(1) * 2, ws.RowHeight(2));  // but on fewer than half the lines of B alone

  ws.UnMerge({{1, 2}, {1, 4}});
  ws.GetRange("B1:B3").Merge();
  ws.AutoFitRows(1, 1);
  EXPECT_DOUBLE_EQ(ws.RowHeight(1), kDefaultRowHeight);
}

TEST_F(ModelRange, ChartsAreNamedFoundDuplicatedAndRepointed) {
  ChartObject& c1 = ws.AddChart(10, 10, 300, 200);
  EXPECT_EQ(c1.name, "Chart 1");
  c1.chart.type = ChartType::Column3D;
  Series& s = c1.chart.AddSeries("Speed", "=Data!$B$2:$B$13", "=Data!$A$2:$A$13");
  // AddSeries takes the values before the categories, but the SERIES text puts the categories
  // first.
  EXPECT_EQ(s.Formula(1), "=SERIES(\"Speed\",Data!$A$2:$A$13,Data!$B$2:$B$13,1)");
  // Charts are found by name whatever the case. The copy owns its series, so repointing it below
  // leaves the source chart's values as they were.
  ChartObject& c2 = ws.DuplicateChart("chart 1", "DayChart");
  c2.chart.SeriesAt(1)->values = *SeriesSource::Parse("=Data!$C$2:$C$25");
  EXPECT_EQ(ws.FindChart("Chart 1")->chart.SeriesAt(1)->values.Text(), "Data!$B$2:$B$13");
  EXPECT_EQ(ws.FindChart("daychart")->chart.SeriesAt(1)->values.Text(), "Data!$C$2:$C$25");
  EXPECT_EQ(ws.ChartAt(2), &c2);
  EXPECT_THROW(c2.chart.AddSeries("bad", "=no such ref"), HostError);
  EXPECT_TRUE(ws.DeleteChart("CHART 1"));
  EXPECT_EQ(ws.ChartCount(), 1);
  // Only DayChart is left at this point, yet the freed name "Chart 1" isn't given out again.
  EXPECT_EQ(ws.AddChart(0, 0, 10, 10).name, "Chart 2");
}

TEST_F(ModelRange, DropDownsAndPicturesAreShapesByName) {
  Shape& dd = ws.AddDropDown("Drop Down 1", 0, 0, 80, 15);
  dd.drop_down.list_fill_range = "$A$1:$A$3";
  dd.drop_down.linked_cell = "$B$1";
  EXPECT_EQ(ws.FindShape("drop down 1"), &dd);
  EXPECT_THROW(ws.AddPicture("/nonexistent/x.png", 1, 1), HostError);
  EXPECT_THROW(ws.AddPictureData("x.png", "not a png", 0, 0), HostError);
  EXPECT_TRUE(ws.DeleteShape("Drop Down 1"));
  // The count also proves that the two failed picture calls left no half-made shape behind.
  EXPECT_EQ(ws.ShapeCount(), 0);
}

}  // namespace
}  // namespace velantis

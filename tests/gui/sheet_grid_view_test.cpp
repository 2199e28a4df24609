// The desktop grid shows a sheet as a spreadsheet does: the sheet's column widths, hidden
// columns, row heights and merged cells, and a label wider than its cell running on over the
// empty cells beside it but cut at a filled one.

#include "gui/sheet_grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <cmath>
#include <QHeaderView>
#include <QImage>
#include <algorithm>
#include <functional>

#include "gui/gui_test_support.h"
#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"
#include "workbook/template.h"

namespace velantis::gui {
namespace {

class SheetGridLayout : public ::testing::Test {
 protected:
  void SetUp() override { velantis::testing::QtApp(); }
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Results");
};

TEST_F(SheetGridLayout, ColumnsRowsAndMergedCellsTakeTheSheetsSizes) {
  ws.SetColumnWidth(1, 2.7);
  ws.SetColumnWidth(2, 46.7);
  ws.SetColumnHidden(4, true);
  ws.SetRowHeight(3, 30);
  ws.SetValue(5, 2, "Merged title");
  ws.GetRange("B5:C6").Merge();
  ws.SetValue(8, 1, "Big");
  ws.GetRange("A8").SetFontSize(16);
  SheetGridView grid;
  grid.ShowSheet(&ws);
  EXPECT_EQ(grid.columnWidth(0), ShownColumnPixels(2.7));
  EXPECT_EQ(grid.columnWidth(1), ShownColumnPixels(46.7));
  EXPECT_EQ(grid.columnWidth(1), 372);  // 46.7 characters as Calc lays them out at 100%
  EXPECT_EQ(grid.columnWidth(2), ShownStandardColumnPixels(kDefaultColumnWidth));
  EXPECT_EQ(grid.columnWidth(2), 68);  // a default column of Calc at 100%
  EXPECT_TRUE(grid.isColumnHidden(3));
  EXPECT_EQ(grid.rowHeight(0), 17);  // 12.75 points at 96 pixels to the inch
  EXPECT_EQ(grid.rowHeight(2), 40);
  // A row with a larger font and no height of its own grows to hold it.
  EXPECT_GT(grid.rowHeight(7), 17);
  EXPECT_EQ(grid.rowSpan(4, 1), 2);
  EXPECT_EQ(grid.columnSpan(4, 1), 2);
  // Another sheet shown in the same grid keeps none of it.
  Worksheet& plain = wb.AddWorksheet("Plain");
  grid.ShowSheet(&plain);
  EXPECT_EQ(grid.columnWidth(1), ShownStandardColumnPixels(kDefaultColumnWidth));
  EXPECT_FALSE(grid.isColumnHidden(3));
  EXPECT_EQ(grid.rowHeight(2), 17);
  EXPECT_EQ(grid.columnSpan(4, 1), 1);
}

// Custom widths keep Calc's proportion to a default column (Calc 7.4 on the saved workbook: the
// default column 963 twips; Input!A of 48 characters 5407, Input!T of 52 5851, Input!U of 22 2521,
// Input!BB of 60 6739, Input!BF of 12 1411, Belvanne!A of 40 4519).
TEST_F(SheetGridLayout, CustomWidthsKeepCalcsProportionToTheDefaultColumn) {
  const struct {
    double characters;
    double calc_twips;
  } widths[] = {{48, 5407}, {52, 5851}, {22, 2521}, {60, 6739}, {12, 1411}, {40, 4519}};
  for (int c = 0; c < 6; ++c) ws.SetColumnWidth(c + 1, widths[c].characters);
  SheetGridView grid;
  grid.ShowSheet(&ws);
  const double standard = grid.columnWidth(7);
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(widths[c].characters);
    EXPECT_NEAR(grid.columnWidth(c) / standard, widths[c].calc_twips / 963, 1.0 / standard);
  }
}

bool Ink(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 110; }

// Pixel columns with text in the band of row `row` between x0 and x1 of the grid's viewport.
int InkColumns(const QImage& image, const SheetGridView& grid, int row, int x0, int x1) {
  const int top = grid.rowViewportPosition(row - 1), height = grid.rowHeight(row - 1);
  int columns = 0;
  for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x) {
    bool inked = false;
    for (int y = top + 1; y < top + height - 1 && !inked; ++y) inked = Ink(image.pixel(x, y));
    columns += inked ? 1 : 0;
  }
  return columns;
}

TEST_F(SheetGridLayout, ALabelRunsOnOverEmptyCellsAndIsCutAtAFilledOne) {
  const char* label = "Uncertainty of the long-term mean wind speed";
  ws.SetValue(2, 2, label);  // C2.. empty
  ws.SetValue(3, 2, label);
  ws.SetValue(3, 3, 7.25);  // C3 filled
  ws.SetValue(4, 3, "Right-aligned note");
  ws.GetRange("C4").SetHorizontalAlignment(HAlign::Right);
  SheetGridView grid;
  grid.resize(900, 300);
  grid.ShowSheet(&ws);
  const QImage image = grid.viewport()->grab().toImage();
  const int b_right = grid.columnViewportPosition(1) + grid.columnWidth(1);
  const int c_right = grid.columnViewportPosition(2) + grid.columnWidth(2);
  const int text = int(std::ceil(QFontMetricsF(ShownFont(ws.Style(2, 2).font)).horizontalAdvance(label)));
  ASSERT_GT(text, 2 * grid.columnWidth(1)) << "the label must be wider than its column";
  // Row 2: the label goes on over C2 and D2, as far as it is long.
  EXPECT_GT(InkColumns(image, grid, 2, b_right + 2, c_right), 20);
  EXPECT_GT(InkColumns(image, grid, 2, c_right, grid.columnViewportPosition(1) + text), 10);
  EXPECT_EQ(InkColumns(image, grid, 2, grid.columnViewportPosition(1) + text + 3, 900), 0);
  // Row 3: cut at C3, which shows its number at its right edge only.
  EXPECT_EQ(InkColumns(image, grid, 3, b_right + 2, b_right + 20), 0);
  EXPECT_GT(InkColumns(image, grid, 3, c_right - 30, c_right), 5);
  // Row 4: a right-aligned text runs on to the left, over B4.
  EXPECT_GT(InkColumns(image, grid, 4, b_right - 30, b_right - 1), 5);
  EXPECT_EQ(grid.TextSpan(4, 3), (ColumnSpan{2, 3}));
}

TEST_F(SheetGridLayout, ANumberTooWideForItsCellShowsHashesAndNeverRunsOn) {
  ws.SetColumnWidth(2, 3);
  ws.SetValue(2, 2, 5156170.5);
  ws.GetRange("B2").SetNumberFormat("#,##0");
  ws.SetColumnWidth(3, 12);
  ws.SetValue(2, 3, 5156170.5);
  ws.GetRange("C2").SetNumberFormat("#,##0");
  SheetGridView grid;
  grid.ShowSheet(&ws);
  EXPECT_EQ(grid.model()->data(grid.model()->index(1, 2)).toString(), "5,156,171");
  EXPECT_EQ(grid.TextSpan(2, 2), (ColumnSpan{2, 2}));
  const QImage image = grid.viewport()->grab().toImage();
  // B2 is "##" (no digit of it is seen outside its cell); C2 shows the number at its right edge.
  const int b_left = grid.columnViewportPosition(1), b_right = b_left + grid.columnWidth(1);
  EXPECT_GT(InkColumns(image, grid, 2, b_left, b_right), 3);
  EXPECT_EQ(InkColumns(image, grid, 2, b_right + 1, b_right + 20), 0);
}

// A drop-down's cell shows the chosen entry, as the saved file and Calc show it: the power curve
// in Input!AZ20 (its linked cell AW20 keeps the number), the air-density method in its linked
// cell AW11; a text running on over the empty cells beside it like any other.
TEST(SheetGridDropDowns, ADropDownsCellShowsTheChosenEntry) {
  velantis::testing::QtApp();
  auto wb = NewProductWorkbook();
  Worksheet& input = wb->GetWorksheet("Input");
  input.SetValue(20, 49, 2);  // AW20: the second curve
  input.SetValue(11, 49, 3);  // AW11: monthly densities
  ASSERT_TRUE(input.Value(20, 52).IsEmpty());
  SheetGridView grid;
  grid.resize(900, 400);
  grid.ShowSheet(&input);
  auto shown = [&](int row, int col) { return grid.model()->data(grid.model()->index(row - 1, col - 1)).toString(); };
  EXPECT_EQ(shown(20, 52), "Generic 600kW stall");
  EXPECT_EQ(shown(20, 49), "2");
  EXPECT_EQ(shown(11, 49), "Monthly densities");
  // On the screen: the entry's ink in AZ20, running on into BA20 as far as the text is long.
  grid.scrollTo(grid.model()->index(19, 51), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  const int left = grid.columnViewportPosition(51), right = left + grid.columnWidth(51);
  const int text = int(std::ceil(QFontMetricsF(ShownFont(input.Style(20, 52).font)).horizontalAdvance("Generic 600kW stall")));
  ASSERT_GT(text, grid.columnWidth(51));
  EXPECT_GT(InkColumns(image, grid, 20, left, right), 20);
  EXPECT_GT(InkColumns(image, grid, 20, right, left + text), 5);
  EXPECT_EQ(grid.TextSpan(20, 52), (ColumnSpan{52, 53}));
}

// A sheet shown in the grid goes away under it (a command deletes it, or closes its workbook
// after reading the file again): the grid reads nothing of it any more, painting blank cells
// where its texts were until another sheet is shown.
TEST(SheetGridLifetime, ASheetGoneUnderTheGridIsNeverReadAgain) {
  velantis::testing::QtApp();
  velantis::testing::ScriptedUi quiet;
  const struct {
    const char* how;
    std::function<void(Application&, Workbook&, Worksheet&)> remove;
  } cases[] = {
      {"sheet deleted", [](Application&, Workbook& wb, Worksheet& ws) { wb.DeleteSheet(ws); }},
      {"workbook closed", [](Application& app, Workbook& wb, Worksheet&) { app.CloseWorkbook(wb); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Application app(quiet);
    Workbook& wb = app.AddWorkbook();
    wb.AddWorksheet("Input");
    Worksheet& results = wb.AddWorksheet("Results");
    results.SetValue(1, 1, "Mean Annual Wind Speed, a label that runs on");
    results.active_cell = {6, 6};  // the selection's frame away from the label's row
    SheetGridView grid;
    grid.resize(600, 300);
    grid.ShowSheet(&results);
    const QImage before = grid.viewport()->grab().toImage();
    ASSERT_GT(InkColumns(before, grid, 1, 0, grid.viewport()->width()), 20);
    c.remove(app, wb, results);
    EXPECT_EQ(grid.sheet_model().sheet(), nullptr);
    EXPECT_FALSE(grid.model()->data(grid.model()->index(0, 0)).isValid());
    const QImage after = grid.viewport()->grab().toImage();
    EXPECT_EQ(InkColumns(after, grid, 1, 0, grid.viewport()->width()), 0);
  }
}

}  // namespace
}  // namespace velantis::gui

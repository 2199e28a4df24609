// The printed pages of a sheet of tables and charts, read from the saved file: the print area
// ends at the last thing shown, the columns fit the page width, and no page break cuts a chart
// or leaves a page with nothing on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "host/model/chart.h"
#include "host/model/helper_cells.h"
#include "host/model/page_breaks.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/model/printed_pages.h"
#include "host/model/printed_tables.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"
#include "velantis2_number_parse.h"

namespace velantis {
namespace {

struct Placed {
  int row, col;
  double width, height;
  double down = 0;  // points below the top of its row
};

// `count` charts in column B, one under the other from `first_top` points down the sheet, `gap`
// points apart: their edges fall anywhere within the rows.
std::vector<Placed> ChartsStacked(int count, double first_top, double height, double gap) {
  std::vector<Placed> out;
  for (int k = 0; k < count; ++k) out.push_back({1, 2, 480, height, first_top + k * (height + gap)});
  return out;
}

struct PagesCase {
  const char* name;
  int table_rows;  // rows 1 to this hold numbers in columns A to F
  std::vector<Placed> charts;
  int data_block_row = 0;  // from this row on, a block of chart data that is not printed
  bool landscape = false;  // wide and short enough to print larger across the paper on no more pages
};

class PrintedPages : public ::testing::TestWithParam<PagesCase> {};

std::vector<int> Numbers(const std::string& text, const std::regex& re) {
  std::vector<int> out;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) out.push_back(std::stoi((*it)[1]));
  return out;
}

// The left and right margins of a saved sheet together, in inches (Excel's 0.7 each when unset).
double SideMargins(const std::string& sheet) {
  std::smatch m;
  if (!std::regex_search(sheet, m, std::regex(R"re(<pageMargins left="([0-9.]+)" right="([0-9.]+)")re"))) return 1.4;
  return numbers::ParseDouble(m[1].str()).value_or(0.7) + numbers::ParseDouble(m[2].str()).value_or(0.7);
}

TEST_P(PrintedPages, WholeChartsOnPagesThatFitTheWidth) {
  const PagesCase& c = GetParam();
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Sheet");
  for (int r = 1; r <= c.table_rows; ++r)
    for (int col = 1; col <= 6; ++col) ws.SetValue(r, col, r * 10 + col);
  for (const Placed& p : c.charts) {
    ChartObject& chart = ws.AddChart(ws.ColumnLeft(p.col), ws.RowTop(p.row) + p.down, p.width, p.height);
    chart.chart.type = ChartType::Line;
    chart.chart.AddSeries("s", "=Sheet!$A$1:$A$5");
  }
  ws.SetValue(2000, 40, "");  // an empty text far away prints nothing
  for (int r = 0; c.data_block_row > 0 && r < 80; ++r)
    for (int col = 1; col <= 4; ++col) ws.SetValue(c.data_block_row + r, col, r + col);
  FitPrintedPages(ws, c.data_block_row - 1);
  testing::TempFolder dir;
  SaveWorkbookXlsx(wb, (dir / "pages.xlsx").string());
  const testing::SavedXlsx saved(dir / "pages.xlsx");
  const std::string sheet = saved.Part(saved.SheetPart("Sheet"));
  const auto anchors = saved.Anchors("Sheet");
  ASSERT_EQ(anchors.size(), c.charts.size());

  // The print area ends at the last row and column that show something.
  int last_row = c.table_rows, last_col = c.table_rows > 0 ? 6 : 0;
  for (const auto& a : anchors) {  // a drawing that ends on a cell edge ends in the cell before
    last_row = std::max(last_row, a.to_row + (a.to_row_off > 0 ? 1 : 0));
    last_col = std::max(last_col, a.to_col + (a.to_col_off > 0 ? 1 : 0));
  }
  const std::string workbook = saved.Part("xl/workbook.xml");
  std::smatch area;
  ASSERT_TRUE(std::regex_search(workbook, area, std::regex(R"re(_xlnm.Print_Area[^>]*>[^<]*!\$A\$1:\$([A-Z]+)\$(\d+)<)re")))
      << workbook;
  EXPECT_EQ(std::stoi(area[2]), last_row);

  // The scale fits the printed width on an A4 page within its margins, also where the host's
  // default font draws the columns a fifth wider than Arial does; the paper lies across where
  // that prints the sheet larger on no more pages.
  std::smatch scale;
  const int zoom = std::regex_search(sheet, scale, std::regex(R"re(<pageSetup[^>]*scale="(\d+)")re"))
                       ? std::stoi(scale[1])
                       : 100;
  EXPECT_EQ(sheet.find("fitToPage"), std::string::npos);
  const bool landscape = std::regex_search(sheet, std::regex(R"re(<pageSetup[^>]*orientation="landscape")re"));
  EXPECT_EQ(landscape, c.landscape);
  const double paper_width = landscape ? 842 : 595, paper_height = landscape ? 595 : 842;
  const double widest = ws.ColumnLeft(last_col + 1) * 1.2;
  const double printable = paper_width - 72 * SideMargins(sheet);
  EXPECT_LE(widest * zoom / 100.0, printable) << "scale " << zoom;
  EXPECT_GE(widest * (zoom + 5) / 100.0, printable * 0.9) << "scale " << zoom;

  // The breaks (each names the last row of a page, 1-based) cut no chart, every page holds a
  // table row or a chart, and no page is taller than the paper at that scale.
  const std::vector<int> breaks = Numbers(sheet, std::regex(R"re(<brk id="(\d+)")re"));
  std::vector<int> page_firsts{1};
  for (int b : breaks) {
    for (const auto& a : anchors) {
      const bool cut = a.from_row < b && (a.to_row > b || (a.to_row == b && a.to_row_off > 0));
      EXPECT_FALSE(cut) << "break after row " << b << " cuts the chart of rows " << a.from_row + 1 << "-"
                        << a.to_row + 1;
    }
    page_firsts.push_back(b + 1);
  }
  page_firsts.push_back(last_row + 1);
  for (std::size_t k = 0; k + 1 < page_firsts.size(); ++k) {
    const int first = page_firsts[k], next = page_firsts[k + 1];
    bool ink = first <= c.table_rows;
    for (const auto& a : anchors) ink = ink || (a.from_row + 1 < next && a.to_row + 1 >= first);
    EXPECT_TRUE(ink) << "page " << k + 1 << " (rows " << first << "-" << next - 1 << ") shows nothing";
    EXPECT_LE((ws.RowTop(next) - ws.RowTop(first)) * zoom / 100.0, paper_height - 72 * 1.5 + 1) << "page " << k + 1;
  }
  EXPECT_GE(page_firsts.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrintedPages,
    ::testing::Values(
        PagesCase{"AColumnOfCharts", 10, {{12, 2, 480, 250}, {34, 2, 480, 250}, {56, 2, 480, 250},
                                          {78, 2, 480, 250}, {100, 2, 480, 250}, {122, 2, 480, 250}}},
        PagesCase{"ChartsSideBySide", 0, {{1, 1, 600, 300}, {1, 14, 600, 300}, {26, 1, 600, 300}, {26, 14, 600, 300},
                                          {51, 1, 600, 300}, {51, 14, 600, 300}, {76, 1, 600, 300}}},
        // upright its numbers would print at 47 %, too small to read: across the paper
        PagesCase{"ALongTableThenACharts", 90, {{92, 2, 400, 300}, {92, 10, 400, 300}}, 0, true},
        PagesCase{"ChartsAndTheirDataFarBelow", 30, {{32, 2, 480, 250}, {54, 2, 480, 250}}, 1000},
        // one row of three charts: a third of its size upright, half across the paper
        PagesCase{"ARowOfChartsAcross", 8, {{10, 1, 480, 250}, {10, 10, 480, 250}, {10, 19, 480, 250}}, 0, true},
        // charts 5 points apart on rows of 12.75: where a row edge falls a fraction of a point
        // above a chart's foot, a page that begins there shows that sliver of the chart
        PagesCase{"ChartsStackedAcrossRowEdges", 1, ChartsStacked(12, 25, 150, 5)},
        // a long wide table: across the paper it would take more pages than upright
        PagesCase{"AWideLongTableUpright", 0, {{1, 1, 900, 250}, {18, 1, 900, 250}, {35, 1, 900, 250},
                                               {52, 1, 900, 250}, {69, 1, 900, 250}, {86, 1, 900, 250}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A wide form of separate blocks side by side (a few rows of file names, a long list of settings,
// a row of coefficients, a column of options with a hidden helper column, and a short list), as
// one sheet would print only at a sixth of its size.
struct FormBlock {
  int first_col, last_col, first_row, last_row;
  double first_width;  // of the block's first column, in characters; the others keep the default
};

TEST(PrintedPages, AWideFormPrintsBlockByBlockLargeEnoughToRead) {
  const std::vector<FormBlock> form{{1, 18, 1, 3, 48},   {20, 21, 2, 37, 52}, {23, 48, 1, 2, 8.43},
                                    {49, 52, 6, 20, 12}, {54, 56, 1, 66, 60}, {58, 59, 1, 2, 12}};
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  std::map<std::pair<int, int>, bool> shown;
  for (const FormBlock& b : form)
    for (int col = b.first_col; col <= b.last_col; ++col) {
      if (col == b.first_col) ws.SetColumnWidth(col, b.first_width);
      for (int row = b.first_row; row <= b.last_row; ++row) {
        ws.SetValue(row, col, "v" + std::to_string(row * 100 + col));
        shown[{row, col}] = col != 56;
      }
    }
  ws.SetColumnHidden(56, true);
  ws.AddChart(ws.ColumnLeft(54), ws.RowTop(68), 300, 200).chart.AddSeries("s", "=Form!$BB$1:$BB$5");
  const double whole_width = ws.ColumnLeft(60);
  FitPrintedPages(ws);
  testing::TempFolder dir;
  SaveWorkbookXlsx(wb, (dir / "form.xlsx").string());
  const testing::SavedXlsx saved(dir / "form.xlsx");
  const std::string sheet = saved.Part(saved.SheetPart("Form"));
  std::smatch name;
  const std::string workbook = saved.Part("xl/workbook.xml");
  ASSERT_TRUE(std::regex_search(workbook, name, std::regex(R"re(_xlnm.Print_Area[^>]*>([^<]*)<)re"))) << workbook;
  const std::string area = name[1];

  // Several blocks, each named with the sheet, and together they hold every cell shown, once.
  std::vector<RangeRef> blocks;
  const std::regex block(R"re(Form!(\$[A-Z]+\$\d+:\$[A-Z]+\$\d+)(,|$))re");
  for (std::sregex_iterator it(area.begin(), area.end(), block), end; it != end; ++it)
    blocks.push_back(*ParseRangeAddress((*it)[1].str()));
  ASSERT_GE(blocks.size(), 3u) << area;
  for (const auto& [cell, visible] : shown) {
    const auto holding = std::count_if(blocks.begin(), blocks.end(), [&cell = cell](const RangeRef& r) {
      return r.Contains({cell.first, cell.second});
    });
    if (visible) {
      EXPECT_EQ(holding, 1) << CellAddress(cell.first, cell.second) << " in " << area;
    }
  }
  for (const RangeRef& r : blocks) EXPECT_GE(r.last.row, 1);
  const auto chart_block = std::find_if(blocks.begin(), blocks.end(), [](const RangeRef& r) { return r.Contains({80, 54}); });
  EXPECT_NE(chart_block, blocks.end()) << "the chart under the options prints with them: " << area;
  // The scale fits the widest block, not the whole form, and prints the text of 10 points at 6 or
  // more.
  std::smatch scale;
  const int zoom = std::regex_search(sheet, scale, std::regex(R"re(<pageSetup[^>]*scale="(\d+)")re")) ? std::stoi(scale[1]) : 100;
  const bool landscape = std::regex_search(sheet, std::regex(R"re(<pageSetup[^>]*orientation="landscape")re"));
  const double printable = (landscape ? 842 : 595) - 72 * SideMargins(sheet);
  EXPECT_GE(zoom, 60) << area;
  EXPECT_GE(zoom, int(100 * printable / whole_width) * 2) << area;
  for (const RangeRef& r : blocks)
    EXPECT_LE((ws.ColumnLeft(r.last.col + 1) - ws.ColumnLeft(r.first.col)) * 1.2 * zoom / 100.0, printable)
        << RangeAddress(r) << " at " << zoom << " %";

  // The workbook read back holds the same blocks, and saves them again.
  auto loaded = LoadWorkbookXlsx((dir / "form.xlsx").string());
  EXPECT_EQ(PrintAreaRanges(loaded->GetWorksheet("Form").page_setup.print_area), blocks);
  SaveWorkbookXlsx(*loaded, (dir / "again.xlsx").string());
  const testing::SavedXlsx again(dir / "again.xlsx");
  EXPECT_NE(again.Part("xl/workbook.xml").find(">" + area + "<"), std::string::npos) << again.Part("xl/workbook.xml");
}

// Lays the sheet's pages across A4 paper at `zoom` %; returns the height of the sheet one page
// holds, in points, as the breaks count it (a twenty-fifth kept free for a host's taller rows).
double LandscapePageHeight(Worksheet& ws, int zoom) {
  ws.page_setup.orientation = PageOrientation::Landscape;
  ws.page_setup.zoom = zoom;
  return (595 - 72 * (ws.page_setup.top_margin + ws.page_setup.bottom_margin)) * 0.96 * 100 / zoom;
}

// A form whose heading strip stands over a table, with a few short pieces between them that
// reach into the rows of both, beside a wide block of its own: the strip, the pieces and the
// table print in one range, not the strip alone on a nearly blank page.
TEST(PrintedPages, AStripOverATablePrintsWithIt) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  auto fill = [&](int first_row, int first_col, int last_row, int last_col) {
    for (int row = first_row; row <= last_row; ++row)
      for (int col = first_col; col <= last_col; ++col) ws.SetValue(row, col, "v" + std::to_string(row * 100 + col));
  };
  for (int col = 3; col <= 17; ++col) ws.SetColumnWidth(col, 12);
  fill(1, 3, 2, 16);    // the strip, C1:P3, its last row from G on
  fill(3, 7, 3, 16);
  fill(4, 3, 5, 6);     // C4:F5, meeting the strip only at a corner
  fill(5, 8, 5, 10);    // H5:J5, in the rows of the piece before and under the strip
  fill(7, 3, 7, 3);     // C7
  fill(8, 3, 30, 17);   // the table, C8:Q30
  fill(1, 19, 60, 33);  // a wide block of its own, S1:AG60
  FitPrintedPages(ws);
  const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_GE(ranges.size(), 2u) << ws.page_setup.print_area;
  const auto strip = std::find_if(ranges.begin(), ranges.end(), [](const RangeRef& r) { return r.Contains({1, 3}); });
  ASSERT_NE(strip, ranges.end()) << ws.page_setup.print_area;
  EXPECT_TRUE(strip->Contains({30, 17})) << ws.page_setup.print_area;
  EXPECT_FALSE(strip->Contains({1, 19})) << ws.page_setup.print_area;
  for (std::size_t a = 0; a < ranges.size(); ++a)
    for (std::size_t b = a + 1; b < ranges.size(); ++b)
      EXPECT_FALSE(ranges[a].Intersects(ranges[b])) << "a cell would print twice: " << ws.page_setup.print_area;
}

// A print area of several blocks: the pages of a long block hold about as many rows each, where
// filling each page to its foot would leave a last page with a few rows only.
TEST(PrintedPages, EachBlockOfAPrintAreaFillsItsPagesEvenly) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  const int rows_per_page = int(LandscapePageHeight(ws, 100) / ws.RowHeight(1));
  const int last_row = 2 * rows_per_page + rows_per_page / 5;  // full pages leave a fifth of one
  // A print area of one range too: its last page holds no remnant of a few rows.
  for (const std::string& beside : {std::string(",$E$1:$F$10"), std::string()}) {
    ws.page_setup.print_area = "$A$1:$C$" + std::to_string(last_row) + beside;
    std::vector<int> firsts{1};
    for (int b : PrintedPageBreaks(ws)) firsts.push_back(b);
    firsts.push_back(last_row + 1);
    ASSERT_EQ(firsts.size(), 4u) << "three pages of " << ws.page_setup.print_area;
    int fewest = last_row, most = 0;
    for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
      fewest = std::min(fewest, firsts[k + 1] - firsts[k]);
      most = std::max(most, firsts[k + 1] - firsts[k]);
    }
    EXPECT_LE(most - fewest, 2) << "pages of " << fewest << " to " << most << " rows of " << ws.page_setup.print_area;
  }
}

// Breaks hold for the whole sheet: a long block's break a few rows below the start of a block beside
// it would print that block's first rows alone on a page. The page ends above that block instead
// (where that still fills most of the page), and a block that starts higher is broken as before.
TEST(PrintedPages, ABreakDoesNotLeaveAnotherBlocksFirstRowsOnAPageOfTheirOwn) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  const int rows_per_page = int(LandscapePageHeight(ws, 100) / ws.RowHeight(1));
  struct Case {
    int beside_first;  // the first row of the block beside
    int first_break;   // the row the second page starts at
  };
  const Case cases[] = {
      {rows_per_page - 3, rows_per_page - 3},  // three rows before the full page's foot: the page ends above
      {rows_per_page / 3, rows_per_page + 1},  // a third of the way down: the full page, as before
  };
  for (const Case& c : cases) {
    ws.page_setup.print_area = "$A$1:$C$" + std::to_string(3 * rows_per_page) + ",$E$" +
                               std::to_string(c.beside_first) + ":$F$" + std::to_string(c.beside_first + 40);
    const std::vector<int> breaks = PrintedPageBreaks(ws, false);
    ASSERT_FALSE(breaks.empty()) << ws.page_setup.print_area;
    EXPECT_EQ(breaks.front(), c.first_break) << ws.page_setup.print_area;
  }
}

// A column of labels longer than the column, beside a table printed apart: each label runs on over
// the empty columns up to the table, and prints whole there, as the sheet shows it.
TEST(PrintedPages, LabelsRunningOnPastTheirColumnPrintWhole) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  ws.SetColumnWidth(1, 10);
  for (int row = 1; row <= 60; ++row) {
    ws.SetValue(row, 1, "A label of some forty characters, long " + std::to_string(row));
    for (int col = 4; col <= 25; ++col) ws.SetValue(row, col, row * 100 + col);
  }
  FitPrintedPages(ws);
  const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_EQ(ranges.size(), 2u) << ws.page_setup.print_area;
  EXPECT_EQ(RangeAddress(ranges[0]), "A1:C60") << ws.page_setup.print_area;
  EXPECT_EQ(RangeAddress(ranges[1]), "D1:Y60") << ws.page_setup.print_area;
}

// Cell text prints at 6 points or more: a table of 8-point text too wide for a page at 75 % prints
// at that scale or larger on pages side by side, every cell once, rather than on one page where
// the text would be 4 points high.
TEST(PrintedPages, SmallTextPrintsLargeEnoughOnMorePagesSideBySide) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  for (int row = 1; row <= 40; ++row)
    for (int col = 1; col <= 40; ++col) {
      ws.SetValue(row, col, row * 100 + col);
      ws.Cells(row, col).SetFontSize(8);
    }
  FitPrintedPages(ws);
  const PageSetup& p = ws.page_setup;
  EXPECT_GE(p.zoom * 8, 600) << p.zoom << " %";
  const std::vector<RangeRef> ranges = PrintAreaRanges(p.print_area);
  ASSERT_GE(ranges.size(), 2u) << p.print_area;
  const double printable = ((p.orientation == PageOrientation::Landscape ? 842 : 595) -
                            72 * (p.left_margin + p.right_margin)) * 0.8;
  for (const RangeRef& r : ranges)
    EXPECT_LE((ws.ColumnLeft(r.last.col + 1) - ws.ColumnLeft(r.first.col)) * p.zoom / 100, printable + 0.01)
        << RangeAddress(r);
  for (int row = 1; row <= 40; ++row)
    for (int col = 1; col <= 40; ++col)
      EXPECT_EQ(std::count_if(ranges.begin(), ranges.end(), [&](const RangeRef& r) { return r.Contains({row, col}); }), 1)
          << CellAddress(row, col) << " in " << p.print_area;

  // A print area of many ranges, and the program's own kept with the sheet, survive a save.
  std::string many;
  for (int k = 0; k < 20; ++k) many += (many.empty() ? "" : ",") + RangeAddress(RangeRef::Block(1 + 10 * k, 1, 5 + 10 * k, 40));
  ws.page_setup.print_area = ws.page_setup.fitted_print_area = many;
  testing::TempFolder dir;
  SaveWorkbookXlsx(wb, (dir / "many.xlsx").string());
  auto loaded = LoadWorkbookXlsx((dir / "many.xlsx").string());
  const PageSetup& back = loaded->GetWorksheet("Form").page_setup;
  EXPECT_EQ(PrintAreaRanges(back.print_area), PrintAreaRanges(many));
  EXPECT_EQ(PrintAreaRanges(back.fitted_print_area), PrintAreaRanges(many));
}

// The cells a sheet keeps for a drop-down (its linked cell, with the counts kept next to it, and
// the list of its entries) print nowhere, whatever stands around them; the cell that shows the
// choice prints with the form.
TEST(PrintedPages, HelperCellsOfADropDownAreNotPrinted) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  for (int row = 1; row <= 20; ++row) ws.SetValue(row, 1, "Setting " + std::to_string(row));
  for (int row = 1; row <= 30; ++row)
    for (int col = 3; col <= 8; ++col) ws.SetValue(row, col, row * 10 + col);
  ws.AddChart(ws.ColumnLeft(3), ws.RowTop(40), 300, 200).chart.AddSeries("s", "=Form!$C$1:$C$5");
  ws.SetValue(50, 1, 20);  // counts kept with the list
  ws.SetValue(51, 1, 4);
  ws.SetValue(52, 1, 2);   // the linked cell
  for (int k = 0; k < 4; ++k) ws.SetValue(53 + k, 1, "Entry " + std::to_string(k + 1));
  Shape& drop = ws.AddDropDown("Drop Down 1", ws.ColumnLeft(2), ws.RowTop(5), 100, 12);
  drop.drop_down.list_fill_range = "$A$53:$A$56";
  drop.drop_down.linked_cell = "$A$52";
  const std::vector<RangeRef> helpers = HelperCells(ws);
  for (int row = 50; row <= 56; ++row)
    EXPECT_TRUE(std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Contains({row, 1}); }))
        << "A" << row;
  FitPrintedPages(ws);
  const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_FALSE(ranges.empty());
  auto printed = [&](int row, int col) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const RangeRef& r) { return r.Contains({row, col}); });
  };
  for (int row = 50; row <= 56; ++row) EXPECT_FALSE(printed(row, 1)) << "A" << row << " in " << ws.page_setup.print_area;
  EXPECT_TRUE(printed(20, 1)) << ws.page_setup.print_area;
  EXPECT_TRUE(printed(30, 8)) << ws.page_setup.print_area;
  EXPECT_TRUE(printed(50, 5)) << "the chart: " << ws.page_setup.print_area;
}

// The linked cell that numbers the choice, on the row where the choice is shown beside its label,
// is part of the form's line and prints with it; the list the entries come from does not.
TEST(PrintedPages, ALinkedCellBesideTheChoiceItNumbersPrintsWithTheForm) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  for (int row = 1; row <= 17; ++row) ws.SetValue(row, 2, "Setting " + std::to_string(row));
  ws.SetValue(20, 1, 1);  // the linked cell
  ws.SetValue(20, 2, "Selected curve");
  for (int k = 0; k < 6; ++k) ws.SetValue(21 + k, 1, "Curve " + std::to_string(k + 1));
  Shape& drop = ws.AddDropDown("Drop Down 1", ws.ColumnLeft(4), ws.RowTop(20), 100, 12);
  drop.drop_down.list_fill_range = "$A$21:$A$26";
  drop.drop_down.linked_cell = "$A$20";
  const std::vector<RangeRef> helpers = HelperCells(ws);
  auto helper = [&](int row) {
    return std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Contains({row, 1}); });
  };
  EXPECT_FALSE(helper(20));
  for (int row = 21; row <= 26; ++row) EXPECT_TRUE(helper(row)) << "A" << row;
  FitPrintedPages(ws);
  const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_EQ(ranges.size(), 1u) << ws.page_setup.print_area;
  EXPECT_EQ(ranges[0].last.row, 20) << ws.page_setup.print_area;
  EXPECT_EQ(ranges[0].first.col, 1) << ws.page_setup.print_area;
}

// A table beside a wide chart prints block by block, with the narrow side margins of that; fitted
// again (the next Run), the sheet gives the same pages, not the whole sheet smaller in those
// margins.
TEST(PrintedPages, ASecondFitGivesWhatTheFirstGave) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Fit");
  for (int row = 1; row <= 35; ++row)
    for (int col = 1; col <= 7; ++col) ws.SetValue(row, col, row * 10 + col);
  ws.AddChart(ws.ColumnLeft(9), ws.RowTop(19), 620, 240).chart.AddSeries("s", "=Fit!$A$1:$A$5");
  FitPrintedPages(ws);
  const PageSetup first = ws.page_setup;
  ASSERT_EQ(PrintAreaRanges(first.print_area).size(), 2u) << first.print_area;
  FitPrintedPages(ws);
  EXPECT_EQ(ws.page_setup.print_area, first.print_area);
  EXPECT_EQ(ws.page_setup.zoom, first.zoom);
  EXPECT_EQ(ws.page_setup.orientation, first.orientation);
  EXPECT_EQ(ws.page_setup.left_margin, first.left_margin);
}

// A long table too wide to read on one page goes on over pages side by side, its text readable,
// also where its right-hand columns are sparse (a page of them shows a few numbers): a thin page is
// read, text printed too small is not. So too where it is written as tables of 20 rows, one under
// the other, whose empty cells print with them but show nothing.
TEST(PrintedPages, ALongWideTableWithSparseRightColumnsPrintsReadableSideBySide) {
  for (int variant = 0; variant < 4; ++variant) {
    const bool sparse = variant % 2 == 1, recorded = variant >= 2;
    SCOPED_TRACE(std::string(sparse ? "sparse" : "full") + (recorded ? ", written as tables" : ""));
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Table");
    for (int col = 1; col <= 16; ++col) ws.SetColumnWidth(col, 20);
    for (int row = 1; row <= 300; ++row)
      for (int col = 1; col <= 16; ++col) {
        const bool right = col > 8;
        if (!right || !sparse || row <= 40 || row == 200) ws.SetValue(row, col, row * 100 + col);
      }
    if (recorded)
      for (int first = 1; first <= 300; first += 20) AddPrintedTable(ws, RangeRef::Block(first, 1, first + 19, 16));
    FitPrintedPages(ws);
    const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
    EXPECT_GE(ranges.size(), 2u) << ws.page_setup.print_area;
    EXPECT_GE(ws.page_setup.zoom, 60) << ws.page_setup.print_area;
    EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [](const RangeRef& r) { return r.Contains({200, 16}); }))
        << ws.page_setup.print_area;
  }
}

// A table of 10-point text beside charts stacked 5 points apart, each sharing a row with the next,
// taller together than a page at any readable scale: no row edge falls clear between them, so the
// sheet prints on one page at the largest scale that holds them, rather than readable with a chart
// cut in two. Two such charts fit one page at a readable scale.
TEST(PrintedPages, ChartsStackedWithNoRowBetweenThemPrintWhole) {
  for (int charts : {2, 3}) {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Comparison");
    for (int row = 1; row <= 40; ++row)
      for (int col = 1; col <= 7; ++col) ws.SetValue(row, col, row * 10 + col);
    for (int k = 0; k < charts; ++k) {
      ChartObject& chart = ws.AddChart(ws.ColumnLeft(8) + 10, 5 + k * 385.0, 380, 380);
      chart.chart.AddSeries("s", "=Comparison!$A$1:$A$5");
    }
    FitPrintedPages(ws);
    const PageSetup& p = ws.page_setup;
    ASSERT_EQ(PrintAreaRanges(p.print_area).size(), 1u) << p.print_area;
    const std::vector<int> breaks = PrintedPageBreaks(ws);
    for (const DrawingRows& d : RowsOfDrawings(ws))
      for (int b : breaks) EXPECT_FALSE(d.first < b && b <= d.last) << charts << " charts: a page from row " << b;
    if (charts == 2)
      EXPECT_GE(p.zoom, 60) << "10-point text printed at 6 points or more";
    else
      EXPECT_LT(p.zoom, 60);
    EXPECT_TRUE(breaks.empty()) << charts << " charts";
  }
}

// A heading longer than its column on a sheet that prints in one range: the print area takes in
// the empty columns the text runs on into, so that the page does not cut it.
TEST(PrintedPages, AHeadingRunningOnPastTheSheetsLastColumnPrintsWhole) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Form");
  ws.SetColumnWidth(1, 40);
  ws.SetValue(1, 1, "A heading of the correlations of the series files of every mast pair, in full");
  FitPrintedPages(ws);
  const std::vector<RangeRef> ranges = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_EQ(ranges.size(), 1u) << ws.page_setup.print_area;
  const double text = TextWidthInCharacters(ws.Value(1, 1).Text(), ws.Style(1, 1).font) * 5.25;
  EXPECT_GE(ws.ColumnLeft(ranges[0].last.col + 1), text) << ws.page_setup.print_area;
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// No page holds a table's heading without its rows: a table whose heading and header alone would
// stand at the foot of a page starts the next one; a table with more of its rows on the page goes
// on over the break. A hidden row parts no table. One A4 page at 100 % holds 55 rows of the
// standard height.
TEST(PrintedPageBreaksTables, NoPageEndsBelowATablesHeadingNorSplitsATableThatFitsAPage) {
  struct TableCase {
    const char* what;
    int second_first, second_last;  // the second table's rows; the first holds rows 1 to 30
    int hidden_row;                 // 0: none
    int first_break;
  };
  const TableCase cases[] = {
      {"a short table with its heading alone", 56, 60, 0, 56},
      {"a short table with its heading and header alone", 55, 60, 0, 55},
      {"a long table with its heading and header alone", 55, 200, 0, 55},
      {"a long table with a hidden row below its header", 54, 200, 56, 54},
      {"a long table with a dozen of its rows on the page", 42, 200, 0, 56},
      {"a short table that fits the page after", 42, 60, 0, 42},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Tables");
    for (int row = 1; row <= 30; ++row) ws.SetValue(row, 1, row);
    for (int row = c.second_first; row <= c.second_last; ++row) ws.SetValue(row, 2, row);
    if (c.hidden_row > 0) ws.SetRowHidden(c.hidden_row, true);
    ws.page_setup.print_area = "$A$1:$C$" + std::to_string(c.second_last);
    const std::vector<int> breaks = PrintedPageBreaks(ws, false);
    ASSERT_FALSE(breaks.empty());
    EXPECT_EQ(breaks.front(), c.first_break);
  }
}

// A long table beside a block of short tables: a break the long one needs starts a page in the
// block beside it too, and is placed where it leaves none of their headings without its rows.
TEST(PrintedPageBreaksTables, ABreakOfTheBlockBesideLeavesNoHeadingAlone) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Stored");
  const int rows_per_page = int(LandscapePageHeight(ws, 100) / ws.RowHeight(1));
  for (int row = 1; row <= 3 * rows_per_page; ++row) ws.SetValue(row, 1, row);
  // Short tables of 12 rows, one row apart, whose headings fall anywhere near a page's foot.
  std::vector<int> starts;
  for (int row = rows_per_page - 1; row + 11 <= 3 * rows_per_page; row += 13) {
    starts.push_back(row);
    for (int r = row; r < row + 12; ++r) ws.SetValue(r, 5, r);
  }
  ws.page_setup.print_area = "$A$1:$C$" + std::to_string(3 * rows_per_page) + ",$E$" + std::to_string(starts.front()) +
                             ":$F$" + std::to_string(starts.back() + 11);
  const std::vector<int> breaks = PrintedPageBreaks(ws);
  ASSERT_FALSE(breaks.empty());
  for (int b : breaks)
    for (int start : starts)
      EXPECT_FALSE(b > start && b <= start + 2) << "the page beginning at row " << b << " leaves the heading of the table at row "
                                                << start << " alone";
}

// A table beside a long one, where the long table's fullest pages would split it: the break
// moves to keep it whole, though both blocks print on a page more.
TEST(PrintedPageBreaksTables, ATableBesideALongOneIsKeptWholeAtTheCostOfAPage) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Stored");
  const int rows_per_page = int(LandscapePageHeight(ws, 100) / ws.RowHeight(1));
  const int last = 2 * rows_per_page;
  for (int row = 1; row <= last; ++row) ws.SetValue(row, 1, row);
  // A short table at the top, and one of thirty rows around the foot of the first page.
  const int short_first = rows_per_page - 15, short_last = short_first + 29;
  for (int row = 1; row <= 5; ++row) ws.SetValue(row, 5, row);
  for (int row = short_first; row <= short_last; ++row) ws.SetValue(row, 5, row);
  ws.page_setup.print_area = "$A$1:$C$" + std::to_string(last) + ",$E$1:$F$" + std::to_string(short_last);
  const std::vector<int> breaks = PrintedPageBreaks(ws);
  ASSERT_FALSE(breaks.empty());
  for (int b : breaks)
    EXPECT_FALSE(b > short_first && b <= short_last) << "the page beginning at row " << b << " splits the table beside";
}

// A table too wide for the page printed in two parts side by side: the runs of rows its
// right-hand columns show are rows of the long table, and its pages are as few as its height asks.
TEST(PrintedPageBreaksTables, TheRightHandPartOfALongTablePrintsOnItsPages) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Sectors");
  const int rows_per_page = int(LandscapePageHeight(ws, 100) / ws.RowHeight(1));
  const int last = 2 * rows_per_page + rows_per_page / 2;
  // Row labels in A, and in E and F the readings of the rows between the empty ones that end
  // each sector, runs of more than half a page.
  const int sector = rows_per_page * 7 / 12;
  for (int row = 1; row <= last; ++row) {
    ws.SetValue(row, 1, row);
    if (row % sector != 0) ws.SetValue(row, 5, row), ws.SetValue(row, 6, row);
  }
  ws.page_setup.print_area = "$A$1:$D$" + std::to_string(last) + ",$E$1:$F$" + std::to_string(last);
  EXPECT_EQ(PrintedPageBreaks(ws).size(), 2u);
}

// A table beside a taller block of charts, two side by side every 20 rows, as a daily table
// beside its graphs: the breaks the charts need start pages in the table too. No break cuts a
// chart, and no page of either block holds only a few rows of it.
TEST(PrintedPageBreaksTables, ATableBesideATallerBlockOfChartsGetsNoPageOfAFewRows) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Daily");
  const double page = LandscapePageHeight(ws, 62);
  const int first = 3002, table_last = 3266, charts_last = 3318;
  for (int row = first + 3; row <= table_last; ++row) ws.SetValue(row, 3, row);
  std::vector<int> chart_rows;
  for (int row = first; row + 16 <= charts_last; row += 20) {
    chart_rows.push_back(row);
    for (int col : {11, 16}) ws.AddChart(ws.ColumnLeft(col), ws.RowTop(row), 200, 17 * ws.RowHeight(row));
  }
  ws.page_setup.print_area = "$B$" + std::to_string(first) + ":$I$" + std::to_string(table_last) + ",$K$" +
                             std::to_string(first) + ":$S$" + std::to_string(charts_last);
  const std::vector<int> breaks = PrintedPageBreaks(ws);
  ASSERT_FALSE(breaks.empty());
  for (int b : breaks)
    for (int top : chart_rows) EXPECT_FALSE(b > top && b <= top + 16) << "the page beginning at row " << b << " cuts a chart";
  for (const int last : {table_last, charts_last}) {
    std::vector<int> firsts{first};
    for (int b : breaks)
      if (b > first && b <= last) firsts.push_back(b);
    firsts.push_back(last + 1);
    for (std::size_t k = 0; k + 1 < firsts.size(); ++k)
      EXPECT_GE(ws.RowTop(firsts[k + 1]) - ws.RowTop(firsts[k]), page / 4)
          << "rows " << firsts[k] << " to " << firsts[k + 1] - 1 << " of the block ending at row " << last << " print alone";
  }
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// The tables of a block: those a builder wrote, with no empty row needed around them, and the
// runs of rows between empty ones elsewhere; a written table in other columns is none of the
// block's.
TEST(PrintedTables, WrittenTablesAndRunsOfRows) {
  struct Case {
    const char* what;
    std::vector<RangeRef> written;
    std::vector<PrintedTable> tables;
  };
  // Rows 1 to 9 and 11 to 14 show something in A; row 3 is hidden.
  const Case cases[] = {
      {"runs between empty rows", {}, {{1, 9}, {11, 14}}},
      {"tables written one under the other", {RangeRef::Block(1, 1, 4, 2), RangeRef::Block(5, 1, 9, 2)}, {{1, 4}, {5, 9}, {11, 14}}},
      {"a written table over an empty row", {RangeRef::Block(8, 1, 12, 2)}, {{1, 7}, {8, 12}, {13, 14}}},
      {"a table written in other columns", {RangeRef::Block(1, 4, 4, 5)}, {{1, 9}, {11, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Tables");
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) ws.SetValue(row, 1, row);
    ws.SetRowHidden(3, true);
    for (const RangeRef& t : c.written) AddPrintedTable(ws, t);
    EXPECT_EQ(TablesOf(ws, RangeRef::Block(1, 1, 14, 3)), c.tables);
  }
}

// Month tables of 30 rows one under the other with no empty row between, below a section's
// heading, as the builders write them: the pages end between the tables and the heading prints
// with the first. Not written as tables, they are one long run of rows, broken where pages fill.
TEST(PrintedPageBreaksTables, TablesWrittenWithNoRowBetweenThemPrintWhole) {
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written as tables" : "a run of rows");
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Tables");
    ws.SetValue(1, 1, "Section");
    std::vector<int> firsts;
    for (int m = 0; m < 12; ++m) {
      const int first = 3 + 30 * m;
      firsts.push_back(first);
      for (int row = first; row < first + 30; ++row) ws.SetValue(row, 1, row);
      if (written) AddPrintedTable(ws, RangeRef::Block(m == 0 ? 1 : first, 1, first + 29, 2));
    }
    ws.page_setup.print_area = "$A$1:$B$362";
    const std::vector<int> breaks = PrintedPageBreaks(ws);
    ASSERT_FALSE(breaks.empty());
    const bool between = std::all_of(breaks.begin(), breaks.end(), [&](int b) {
      return b != 3 && std::find(firsts.begin(), firsts.end(), b) != firsts.end();
    });
    EXPECT_EQ(between, written) << ::testing::PrintToString(breaks);
  }
}

// The tables a builder wrote are kept in the saved file as a name of the sheet, so that a later
// save (of the workbook loaded again) breaks its pages between them as the first did.
TEST(PrintedPageBreaksTables, TheWrittenTablesOutliveASave) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Tables");
  for (int m = 0; m < 12; ++m) {
    const int first = 1 + 30 * m;
    for (int row = first; row < first + 30; ++row) ws.SetValue(row, 1, row);
    AddPrintedTable(ws, RangeRef::Block(first, 1, first + 29, 2));
  }
  FitPrintedPages(ws);
  ws.page_setup.fitted_print_area = ws.page_setup.print_area;
  const std::vector<int> breaks = PrintedPageBreaks(ws);
  testing::TempFolder dir;
  SaveWorkbookXlsx(wb, (dir / "tables.xlsx").string());
  const testing::SavedXlsx saved(dir / "tables.xlsx");
  EXPECT_NE(saved.Part("xl/workbook.xml").find("Tables!$A$331:$B$360<"), std::string::npos);
  auto loaded = LoadWorkbookXlsx((dir / "tables.xlsx").string());
  SaveWorkbookXlsx(*loaded, (dir / "again.xlsx").string());
  const testing::SavedXlsx again(dir / "again.xlsx");
  const std::string sheet = again.Part(again.SheetPart("Tables"));
  std::vector<int> written;
  for (int b : Numbers(sheet, std::regex(R"re(<brk id="(\d+)")re"))) written.push_back(b + 1);
  EXPECT_EQ(written, breaks);
}

// A wide table of five rows whose fourth row stands apart in the columns it fills (its third
// row empty there) and whose footnotes row has a cell merged over three columns, as a summary
// of two sites: written as a table, it prints in parts side by side that each hold its five
// rows, and no part begins within the merged cell.
TEST(PrintedPages, AWrittenTableWiderThanThePagePrintsItsRowsTogether) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Summary");
  for (int col = 3; col <= 16; ++col) {
    ws.SetColumnWidth(col, 24);
    for (int row : {1, 2}) ws.SetValue(row, col, "Caption");
    if (col >= 7) ws.SetValue(3, col, 0.5);
    if (col <= 6) ws.SetValue(4, col, 1.5);
  }
  ws.SetValue(5, 6, "[1] a footnote");
  ws.SetValue(5, 10, "[4] a footnote merged over three columns");
  ws.Merge(RangeRef::Block(5, 10, 5, 12));
  AddPrintedTable(ws, RangeRef::Block(1, 3, 5, 16));
  FitPrintedPages(ws);
  const std::vector<RangeRef> parts = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_GE(parts.size(), 2u) << ws.page_setup.print_area;
  for (const RangeRef& part : parts) {
    EXPECT_EQ(part.first.row, 1) << ws.page_setup.print_area;
    EXPECT_EQ(part.last.row, 5) << ws.page_setup.print_area;
    EXPECT_FALSE(part.first.col > 10 && part.first.col <= 12) << ws.page_setup.print_area;
  }
}

// A table wider than a readable page that carries its row labels again in its last column (C and
// R, as Belvanne's table of the chosen direction's bins), with pictures standing right beside it
// from S and numbers beyond them: the table's right-hand part prints with the labels in R, and the
// pictures on pages of their own, rather than one block of table and pictures cut where the page
// width falls, which leaves a middle part of the table on pages without its labels.
TEST(PrintedPages, ATableWithItsLabelsAgainEndsItsBlockBesideThePicturesThatTouchIt) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Sheet");
  const double widths[] = {31, 15, 17, 23, 26, 25, 23, 6, 12, 6, 24, 33, 27, 21, 8.43, 8.43};  // C to R
  for (int col = 3; col <= 18; ++col) ws.SetColumnWidth(col, widths[col - 3]);
  ws.SetValue(7, 3, "The table");
  for (int row = 10; row <= 29; ++row) {
    const std::string label = std::to_string(row - 10) + " - " + std::to_string(row - 9);
    ws.SetValue(row, 3, label);
    ws.SetValue(row, 18, label);
    for (int col = 4; col <= 17; ++col) ws.SetValue(row, col, 0.5 * col);
  }
  ws.SetValue(30, 3, "A note");
  ws.Cells(30, 3).SetFontSize(7);
  for (const auto& [col, columns] : {std::pair{19, 8}, std::pair{27, 5}})
    for (int first_row : {1, 18, 35, 52, 69}) {
      ChartObject& chart = ws.AddChart(ws.ColumnLeft(col), ws.RowTop(first_row),
                                       ws.ColumnLeft(col + columns) - ws.ColumnLeft(col),
                                       ws.RowTop(first_row + 15) - ws.RowTop(first_row));
      chart.chart.type = ChartType::Line;
      chart.chart.AddSeries("s", "=Sheet!$D$10:$D$29");
    }
  for (int row = 11; row <= 74; ++row)
    for (int col : {32, 33}) ws.SetValue(row, col, row * 0.1);
  // A chart further down as wide as the table's right-hand part with the pictures: the sheet prints
  // at the scale it takes, smaller than its 7-point note asks for.
  ChartObject& wide = ws.AddChart(ws.ColumnLeft(3), ws.RowTop(100), 950, 300);
  wide.chart.type = ChartType::Line;
  wide.chart.AddSeries("s", "=Sheet!$D$10:$D$29");
  AddPrintedTable(ws, RangeRef::Block(7, 3, 30, 18));
  FitPrintedPages(ws);
  const std::string area = ws.page_setup.print_area;
  const std::vector<RangeRef> ranges = PrintAreaRanges(area);
  std::vector<std::string> unlabelled;
  for (int row = 10; row <= 29; ++row)
    for (int col = 4; col <= 17; ++col)
      for (const RangeRef& r : ranges)
        if (r.Contains({row, col}) && !r.Contains({row, 3}) && !r.Contains({row, 18}))
          unlabelled.push_back(CellAddress(row, col));
  EXPECT_TRUE(unlabelled.empty()) << unlabelled.size() << " numbers print without their row's label, the first "
                                  << (unlabelled.empty() ? "" : unlabelled.front()) << ": " << area;
  for (const RangeRef& r : ranges)
    EXPECT_FALSE(r.first.col <= 18 && r.last.col >= 19) << "the table and the pictures share a range: " << area;
}

}  // namespace
}  // namespace velantis

// The printed pages of a sheet of tables and charts, read from the saved file: the print area
// ends at the last thing shown, the columns fit the page width, and no page break cuts a chart
// or leaves a page with nothing on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/model/printed_pages.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis {
namespace {

struct Placed {
  int row, col;
  double width, height;
};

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

TEST_P(PrintedPages, WholeChartsOnPagesThatFitTheWidth) {
  const PagesCase& c = GetParam();
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Sheet");
  for (int r = 1; r <= c.table_rows; ++r)
    for (int col = 1; col <= 6; ++col) ws.SetValue(r, col, r * 10 + col);
  for (const Placed& p : c.charts) {
    ChartObject& chart = ws.AddChart(ws.ColumnLeft(p.col), ws.RowTop(p.row), p.width, p.height);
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
  EXPECT_LE(widest * zoom / 100.0, paper_width - 72 * 1.4) << "scale " << zoom;
  EXPECT_GE(widest * (zoom + 5) / 100.0, (paper_width - 72 * 1.4) * 0.9) << "scale " << zoom;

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
        PagesCase{"ALongTableThenACharts", 90, {{92, 2, 400, 300}, {92, 10, 400, 300}}},
        PagesCase{"ChartsAndTheirDataFarBelow", 30, {{32, 2, 480, 250}, {54, 2, 480, 250}}, 1000},
        // one row of three charts: a third of its size upright, half across the paper
        PagesCase{"ARowOfChartsAcross", 8, {{10, 1, 480, 250}, {10, 10, 480, 250}, {10, 19, 480, 250}}, 0, true},
        // a long wide table: across the paper it would take more pages than upright
        PagesCase{"AWideLongTableUpright", 0, {{1, 1, 900, 250}, {18, 1, 900, 250}, {35, 1, 900, 250},
                                               {52, 1, 900, 250}, {69, 1, 900, 250}, {86, 1, 900, 250}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velantis

// What the correlation sheets leave out of their printed pages, fitted as a command fits them and
// read back from the saved file: the stored tables of direction sectors without data, and the
// heading of an empty SUPER file list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/model/printed_tables.h"
#include "host/model/workbook.h"
#include "host/text/cell_address.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "workbook/corr_printed_cells.h"
#include "workbook/template.h"

namespace velantis {
namespace {

bool Printed(const std::string& area, int row, int col) {
  const std::vector<RangeRef> ranges = PrintAreaRanges(area);
  return std::any_of(ranges.begin(), ranges.end(), [&](const RangeRef& r) { return r.Contains({row, col}); });
}

// A Belvanne sheet after a correlation of `sectors` sectors and 3 bins: the control cells, and
// the stored tables from row 201 (all directions, each sector, main to main direction), each a
// heading and a labelled row per bin, with values in D to Q only for the tables `with_values`
// names (by their place, 0 for all directions); `recorded`, each recorded as a printed table, as
// the correlation records them.
void StoreTables(Worksheet& ws, int sectors, const std::vector<int>& with_values, bool recorded = false) {
  constexpr int kBins = 3;
  ws.SetValue(123, 1, kBins);
  ws.SetValue(125, 1, sectors);
  ws.SetValue(199, 3, "Ref. site Main direction: S");
  ws.SetValue(200, 3, "Correlation per direction sector");
  for (int k = 0; k < sectors + 2; ++k) {
    const int heading = 201 + k * (kBins + 1);
    // The heading and bin labels stand on both sides, in C and in R.
    for (int col : {3, 18}) ws.SetValue(heading, col, "Table " + std::to_string(k));
    if (recorded) AddPrintedTable(ws, RangeRef::Block(k == 0 ? 200 : heading, 3, heading + kBins, 18));
    const bool values = std::find(with_values.begin(), with_values.end(), k) != with_values.end();
    for (int bin = 1; bin <= kBins; ++bin) {
      for (int col : {3, 18}) ws.SetValue(heading + bin, col, std::to_string(bin - 1) + " - " + std::to_string(bin));
      if (values)
        for (int col = 4; col <= 17; ++col) ws.SetValue(heading + bin, col, 0.5 * col + bin);
    }
  }
}

TEST(CorrelationPrintedCells, StoredTablesWithoutValuesAreTheEmptySectorsRuns) {
  struct Case {
    const char* name;
    std::vector<int> with_values;
    std::vector<std::string> left_out;
  };
  // 4 sectors: tables 0 (all), 1-4 (sectors), 5 (main to main); rows 201-204, 205-208, ...
  const std::vector<Case> cases = {
      {"every table holds values", {0, 1, 2, 3, 4, 5}, {}},
      {"two empty sectors side by side make one run", {0, 1, 4, 5}, {"C209:R216"}},
      {"runs apart, and an empty last table", {0, 2, 4}, {"C205:R208", "C213:R216", "C221:R224"}},
  };
  for (const Case& c : cases) {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Belvanne");
    StoreTables(ws, 4, c.with_values);
    std::vector<std::string> got;
    for (const RangeRef& r : StoredTablesWithoutValues(ws))
      got.push_back(BuildRangeAddress(r.first.row, r.first.col, r.last.row, r.last.col));
    EXPECT_EQ(got, c.left_out) << c.name;
  }
  // One value in a bin of an otherwise empty sector keeps its table.
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Belvanne");
  StoreTables(ws, 4, {0, 1, 3, 4, 5});
  ws.SetValue(211, 17, 0.25);
  EXPECT_TRUE(StoredTablesWithoutValues(ws).empty());
  // Control cells that describe no run leave nothing out.
  ws.SetValue(125, 1, "");
  EXPECT_TRUE(StoredTablesWithoutValues(ws).empty());
}

TEST(CorrelationPrintedCells, AnEmptySectorsTablePrintsNoPageAndTheOthersPrint) {
  // Whether or not the tables are recorded as printed tables (which print whole, their empty
  // cells too), an empty sector's table is left out.
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded tables" : "tables not recorded");
    testing::TempFolder folder;
    const std::string file = (folder / "book.xlsx").string();
    auto wb = NewProductWorkbook();
    Worksheet& ws = wb->GetWorksheet("Belvanne");
    StoreTables(ws, 16, {0, 1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17}, recorded);
    ASSERT_TRUE(FitUserInputSheetPrintedPages(ws));
    SaveWorkbookXlsx(*wb, file);
    wb = LoadWorkbookXlsx(file);
    const std::string area = wb->GetWorksheet("Belvanne").page_setup.print_area;
    // Tables 3 to 8 (rows 213 to 236) hold labels alone.
    for (int row = 213; row <= 236; ++row)
      for (int col : {3, 18}) EXPECT_FALSE(Printed(area, row, col)) << "row " << row << " column " << col << " in " << area;
    for (int row : {201, 212, 237, 272})
      for (int col : {3, 17, 18}) EXPECT_TRUE(Printed(area, row, col)) << "row " << row << " column " << col << " in " << area;
  }
}

TEST(CorrelationPrintedCells, Belvanne2PrintsNoPageUntilASeriesFileIsListed) {
  testing::TempFolder folder;
  const std::string file = (folder / "book.xlsx").string();
  SaveWorkbookXlsx(*NewProductWorkbook(), file);
  auto wb = LoadWorkbookXlsx(file);
  {
    const Worksheet& ws = wb->GetWorksheet("Belvanne2");
    EXPECT_TRUE(ShowsOnlyItsHeading(ws));
    // The area is the list's first cell, empty: nothing prints, not even the heading alone.
    EXPECT_EQ(ws.page_setup.print_area, "$A$2");
    EXPECT_EQ(ws.page_setup.fitted_print_area, ws.page_setup.print_area);
  }
  Worksheet& ws = wb->GetWorksheet("Belvanne2");
  ws.SetValue(2, 1, "mast-a.txt");
  ws.SetValue(3, 1, "mast-b.txt");
  EXPECT_FALSE(ShowsOnlyItsHeading(ws));
  FitUserInputSheetsPrintedPages(*wb);
  SaveWorkbookXlsx(*wb, file);
  wb = LoadWorkbookXlsx(file);
  const std::string area = wb->GetWorksheet("Belvanne2").page_setup.print_area;
  EXPECT_TRUE(Printed(area, 1, 1)) << area;
  EXPECT_TRUE(Printed(area, 3, 1)) << area;
  // Cleared again, the list prints no page; a print area the user set stays.
  wb->GetWorksheet("Belvanne2").SetValue(2, 1, "");
  wb->GetWorksheet("Belvanne2").SetValue(3, 1, "");
  FitUserInputSheetsPrintedPages(*wb);
  EXPECT_EQ(wb->GetWorksheet("Belvanne2").page_setup.print_area, "$A$2");
  wb->GetWorksheet("Belvanne2").page_setup.print_area = "$A$1:$D$9";
  FitUserInputSheetsPrintedPages(*wb);
  EXPECT_EQ(wb->GetWorksheet("Belvanne2").page_setup.print_area, "$A$1:$D$9");
}

}  // namespace
}  // namespace velantis

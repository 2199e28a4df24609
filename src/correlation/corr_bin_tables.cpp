// The bin table of every direction choice, stored on the Belvanne sheet from row 200, and the
// direction selector's copy of the chosen one into the correlations table's body.

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/model/printed_tables.h"
#include "host/model/worksheet.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "workbook/corr_template.h"

namespace velantis {

namespace {

struct BinColumn {
  int stat;
  int qty;
};
// A table as wide as C:Q prints in two parts side by side at a readable scale: its heading and
// bin labels stand again right of its last column, so that the right-hand part's page says what
// its numbers are.
constexpr int kLabelsAgainColumn = 18;  // R

// Columns D to Q of a bin row.
const BinColumn kBinColumns[] = {
    {kCount, kQtySpeed},     {kMeanRef, kQtySpeed},     {kMeanTarget, kQtySpeed}, {kCorrCoeff, kQtySpeed},
    {kSlope, kQtySpeed},     {kOffset, kQtySpeed},      {kRSquared, kQtySpeed},   {kMeanRef, kQtyDirection},
    {kMeanTarget, kQtyDirection}, {kMeanRef, kQtySdv},  {kMeanTarget, kQtySdv},   {kCorrCoeff, kQtySdv},
    {kSlope, kQtySdv},       {kOffset, kQtySdv},
};

std::optional<int> WholeNumber(const CellValue& v) {
  const std::optional<double> d = v.AsNumber();
  if (!d) return std::nullopt;
  const std::optional<int32_t> n = ToLong(*d);
  if (!n) return std::nullopt;
  return int(*n);
}

}  // namespace

std::string BinLabel(const CorrelationRun& run, int bin) {
  const char* mask = run.CorrBinWidth < 1 ? "0.0#" : "0";
  const auto& limits = run.Arrays.BinLimits;
  if (bin < run.CorrBinCount) {
    return FormatNumber(limits[std::size_t(bin - 1)], mask) + " - " + FormatNumber(limits[std::size_t(bin)], mask);
  }
  return FormatNumber(limits[std::size_t(bin - 1)], mask) + "+    ";
}

void StoreDirectionBinTables(Worksheet& sheet, const CorrelationRun& run) {
  const bool gr = run.GreekResults;
  const int n = run.CorrSectorCount;
  const int b = run.CorrBinCount;
  const CorrArrays& a = run.Arrays;
  sheet.SetValue(200, 3, Pick(gr, kDirectionBinTablesTitle, kDirectionBinTablesTitleGreek));
  // The chosen direction's table above them (C7, its captions, its bins and the notes under it)
  // carries its bin labels again in R as they do (ShowSelectedDirectionTable copies them), and
  // prints whole, apart from the pictures beside it.
  AddPrintedTable(sheet, RangeRef::Block(7, 3, 10 + b, kLabelsAgainColumn));
  int row = 200;
  for (int s = 0; s <= n + 1; ++s) {
    ++row;
    std::string heading;
    if (s == 0) {
      heading = Pick(gr, "All directions", "Ανεξαρτήτως διεύθυνσης");
    } else if (s <= n) {
      heading = FormatNumber(a.SectorLimits[std::size_t(s - 1)], "0.00") + " - " +
                FormatNumber(a.SectorLimits[std::size_t(s)], "0.00");
    } else {
      heading = Pick(gr, "Main Direction of Ref. Site to Main Direction of Target Site",
                     "Κύρια Διεύθυνση Περιοχής 1 με Κύρια Διεύθυνση Περιοχής 2");
    }
    sheet.SetValue(row, 3, heading);
    sheet.SetValue(row, kLabelsAgainColumn, heading);
    // Each direction's table prints whole, its heading with its bins, though no empty row parts
    // it from the next; the first takes the title of the section with it.
    AddPrintedTable(sheet, RangeRef::Block(s == 0 ? 200 : row, 3, row + b, kLabelsAgainColumn));
    for (int j = 1; j <= b; ++j) {
      ++row;
      sheet.SetValue(row, 3, BinLabel(run, j));
      sheet.SetValue(row, kLabelsAgainColumn, BinLabel(run, j));
      int col = 4;
      for (const BinColumn& c : kBinColumns) {
        const float v = a.Result(c.stat, c.qty, j, s);
        if (!IsNoValue(v)) sheet.SetValue(row, col, v);
        ++col;
      }
    }
  }
  // The stored tables show as the displayed table does: each column takes the number format
  // of the body's first row (C10:Q10).
  for (int col = 4; col <= 17; ++col) {
    const std::string format = sheet.Style(10, col).number_format;
    if (!format.empty() && format != "General") sheet.GetRange(201, col, row, col).SetNumberFormat(format);
  }
  // The labels on the right stand against the page's edge, apart from the last column's numbers;
  // a heading wider than its cell runs on to the left, over the heading row's empty cells.
  sheet.GetRange(201, kLabelsAgainColumn, row, kLabelsAgainColumn).SetHorizontalAlignment(HAlign::Right);
}

bool ShowSelectedDirectionTable(Worksheet& sheet, int* sector_count) {
  const std::optional<int> b = WholeNumber(sheet.Value(123, 1));
  const std::optional<int> n = WholeNumber(sheet.Value(125, 1));
  const std::optional<int> k = WholeNumber(sheet.Value(126, 1));
  // Control cells that describe no stored run would copy rows that hold no table.
  if (!b || !n || !k || *b < 1 || *b > kCorrMaxBins || *n < 1 || *n > kCorrMaxSectors || *k < 1 || *k > *n + 2) {
    return false;
  }
  if (sector_count != nullptr) *sector_count = *n;
  const int first = (*k - 1) * (*b + 1) + 202;
  const int last = first + *b - 1;
  // With the bin labels again in R: the table's right-hand part prints on a page of its own.
  sheet.GetRange(first, 3, last, kLabelsAgainColumn).CopyValuesTo(sheet.GetRange(10, 3, 9 + *b, kLabelsAgainColumn));
  // The selection cell (and the chart title linked to it) shows the chosen entry also in a
  // program that shows a formula's stored value without calculating it again.
  if (const std::string formula = sheet.Formula(129 + *n, 1); !formula.empty())
    sheet.SetFormula(129 + *n, 1, formula, sheet.Value(126 + *k, 1));
  sheet.SetValue(6, 10, "");
  sheet.Cells(6, 10).SetFontColour(Colour::FromIndex(22));
  if (*k == *n + 2) sheet.SetValue(6, 10, sheet.Value(199, 3));
  return true;
}

}  // namespace velantis

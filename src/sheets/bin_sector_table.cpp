/*
 * Writes the table of record counts by speed bin and direction sector, along with the labels and
 * notes that belong to it. WriteBinSectorTable takes finished counts and totals from a
 * BinSectorCounts and adds nothing up itself. It fills the cells first and then formats
 * overlapping ranges, where a later format replaces an earlier one, so the order of those calls
 * decides the look. The text functions depend on the run state alone, and the results language in
 * it selects Greek or English.
 */
#include "sheets/bin_sector_table.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"
#include "velantis2_number_format.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

std::string WholeNumberText(double v) {
  // Format "0": rounded to a whole number, halves away from zero.
  double r = std::round(v);
  // A value such as -0.3 rounds to negative zero, which compares equal to 0 and is replaced by
  // positive zero here.
  if (r == 0) r = 0;  // no "-0"
  return numbers::FormatFixed(r, 0);
}

}  // namespace

// Bin b lies between edges b and b + 1, so edges of 3.5 and 4.5 give "4-5". For bin 26 the upper
// edge is not read.
std::string SpeedBinLabel(const RunInputs& state, int bin) {
  std::string low = WholeNumberText(state.SpeedBinEdges[std::size_t(bin)]);
  std::string high = bin >= 26 ? std::string("   ") : WholeNumberText(state.SpeedBinEdges[std::size_t(bin + 1)]);
  return low + "-" + high;
}

std::string SpeedHeightNote(bool greek, double height) {
  std::string h = StrSingle(float(height));
  if (greek) return "Τα διαστήματα ταχυτήτων αφορούν το ύψος των" + h + "μ.";
  return "Wind speed bins refer to" + h + "m height";
}

// Picks one of three wordings. Direction taken at the reference height gives one sentence for bins
// and sectors and wins even with several vanes; otherwise several vanes add the number of the
// reference vane, and a single vane leaves the speed part alone.
std::string BinSectorHeightNote(const RunState& state) {
  const double h = state.Heights[std::size_t(state.ReferenceInstrument[kWindSpeed])];
  const std::string v = Str(double(state.ReferenceInstrument[kWindDirection]));
  const std::string speed = SpeedHeightNote(state.GreekResults, h);
  if (state.DirectionAtReferenceHeight) {
    if (state.GreekResults)
      return "Τα διαστήματα ταχυτήτων και οι τομείς διευθύνσεων αφορούν το ύψος των" +
             StrSingle(float(h)) + "μ.";
    return "Wind speed bins and dir.sectors refer to" + StrSingle(float(h)) + "m height";
  }
  if (state.InstrumentCount[kWindDirection] > 1) {
    if (state.GreekResults) return speed + "  (η διεύθυνση δίδεται από τον ανεμοδείκτη n°" + v + ").";
    return speed + ".  Direction sectors are based to vane n°" + v + ".";
  }
  return state.GreekResults ? speed : speed + ".";
}

// Returns a reference into the state's label list, so the result must not outlive the state.
const std::string& SectorName(const RunInputs& state, int sector) {
  return state.GreekResults ? state.SectorLabelsGr[std::size_t(sector)]
                            : state.SectorLabelsEn[std::size_t(sector)];
}

std::string TrimmedSectorName(const RunInputs& state, int sector) {
  return TrimBlanks(SectorName(state, sector));
}

// With the title in row 1, the header is row 2, bins 1 to 26 are rows 3 to 28, the totals row is
// 29 and the note is row 30. Twelve sectors take columns 2 to 13 and the totals column 14. The
// counts must have been built for at least state.SectorCount sectors, because their lists are
// indexed without a check.
void WriteBinSectorTable(Worksheet& sheet, const RunState& state, int titleRow,
                         const std::string& title, long titleColour, const BinSectorCounts& counts) {
  const int n = state.SectorCount;
  const int T = titleRow;
  const int lastCol = n + 2;
  const int lastRow = T + 28;
  const char* total = state.GreekResults ? "Σύνολο" : "Total";
  const Colour titleCol = Colour::FromRgb(titleColour);

  // 1. Title.
  WriteTableTitle(sheet, T, title, titleColour);

  // 2. to 6. Cells.
  sheet.SetValue(T + 1, 1, "m/s");
  // Cells without records are skipped, not cleared, so the area should be empty beforehand.
  for (int s = 1; s <= n; ++s)
    for (int b = 1; b <= 26; ++b)
      if (counts.Value(s, b) > 0) sheet.SetValue(T + 1 + b, s + 1, counts.Value(s, b));
  for (int b = 1; b <= 26; ++b) {
    sheet.SetValue(T + 1 + b, 1, SpeedBinLabel(state, b));
    int t = counts.binTotals[std::size_t(b - 1)];
    sheet.SetValue(T + 1 + b, lastCol, t > 0 ? CellValue(t) : CellValue(""));
  }
  for (int s = 1; s <= n; ++s) {
    sheet.SetValue(T + 1, s + 1, SectorName(state, s));
    int t = counts.sectorTotals[std::size_t(s - 1)];
    sheet.SetValue(lastRow, s + 1, t > 0 ? CellValue(t) : CellValue(""));
  }
  sheet.SetValue(T + 1, lastCol, total);
  sheet.SetValue(lastRow, 1, total);
  sheet.SetValue(lastRow, lastCol, counts.grandTotal);

  // 7. Number format of the value block.
  sheet.GetRange(T + 2, 2, lastRow, lastCol).SetNumberFormat("0");

  // 8. Formats of the block F, later steps over earlier ones.
  Range block = sheet.GetRange(T + 1, 1, lastRow, lastCol);
  block.SetRowHeight(kNumberTableRowHeight);
  Range firstColumn = sheet.GetRange(T + 1, 1, lastRow, 1);
  firstColumn.SetHorizontalAlignment(HAlign::Right);
  firstColumn.SetBold(true);
  firstColumn.SetFontColour(titleCol);
  // Comes after the first column because both contain the corner cell, which has to end up white
  // on the title colour.
  Range header = sheet.GetRange(T + 1, 1, T + 1, lastCol);
  header.SetHorizontalAlignment(HAlign::Right);
  header.SetBold(true);
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetFill(titleCol);
  block.BorderAround(LineStyle::Double, BorderWeight::Thick);
  block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  block.SetBorder(Edge::InsideVertical, LineStyle::None);
  // The bin labels keep their medium line on the right.
  firstColumn.SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Medium);
  // Shades bins in pairs: 1 and 2, 5 and 6, and so on up to 25 and 26.
  for (int b = 1; b <= 26; ++b)
    if ((b - 1) % 4 <= 1)
      sheet.GetRange(T + 1 + b, 1, T + 1 + b, lastCol).SetFill(Colour::FromRgb(Rgb(255, 255, 204)));
  // Comes after the header and the shading so that its fill covers both in the last column.
  Range totalsColumn = sheet.GetRange(T + 1, lastCol, lastRow, lastCol);
  totalsColumn.SetFill(Colour::FromIndex(15));
  totalsColumn.SetBold(false);
  Range totalsRow = sheet.GetRange(lastRow, 1, lastRow, lastCol);
  totalsRow.SetFill(Colour::FromIndex(15));
  totalsRow.SetBold(false);
  totalsRow.SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
  // The totals column and totals row have both switched bold off in this shared corner cell.
  sheet.Cells(lastRow, lastCol).SetBold(true);
  // The header gave this cell white text for a fill that the totals column has since replaced.
  sheet.Cells(T + 1, lastCol).SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));

  // 9. Height note.
  sheet.SetValue(T + 29, 1, BinSectorHeightNote(state));
  Range note = sheet.Cells(T + 29, 1);
  note.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
  note.SetBold(false);
}

}  // namespace velantis

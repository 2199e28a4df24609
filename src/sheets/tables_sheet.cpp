/*
 * Fills the Tables sheet from top to bottom, then points an existing chart of the 3D sheet at its
 * first table. BuildTablesSheet drives the work: it resets the sheet, reads the bin statistics
 * into a grid and lets the helpers write the events table, the crane block in rows 32 to 34, the
 * monthly blocks from row 36 and the vane rotations below them. The chart comes last because its
 * series names are read back from the header cells of the events table.
 */
#include "sheets/tables_sheet.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "sheets/bin_sector_table.h"
#include "sheets/bin_stats_file.h"
#include "results/library_text_fields.h"
#include "results/sheet_builder_support.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

constexpr const char* kTablesStatus = "Preparing the Tables Sheet...";

Workbook& ActiveWorkbookOf(Application& app) {
  Workbook* wb = app.ActiveWorkbook();
  if (!wb) throw std::runtime_error("No workbook is open.");
  return *wb;
}

// The totals are taken from the grid's own per-bin and per-sector entries, not added up from the
// cells. Bins and sectors count from 1, the two total vectors from 0, hence the - 1.
void WriteEventsTable(Worksheet& tables, const RunState& state, const BinStatsGrid& grid) {
  const int n = state.SectorCount;
  BinSectorCounts counts(n);
  for (int s = 1; s <= n; ++s)
    for (int b = 1; b <= 26; ++b) counts.Value(s, b) = grid.Cell(s, b).count;
  for (int b = 1; b <= 26; ++b) counts.binTotals[std::size_t(b - 1)] = grid.Bin(b).count;
  for (int s = 1; s <= n; ++s) counts.sectorTotals[std::size_t(s - 1)] = grid.Sector(s).count;
  // The grand total is the run's count of valid records: it includes the records without a
  // valid direction or outside the bins, which are in no row above it.
  counts.grandTotal = state.RecordCount;
  // The table starts at row 1. RebuildEventsChart depends on the resulting layout: sector names in
  // row 2 and bins 1 to 26 in rows 3 to 28.
  WriteBinSectorTable(tables, state, 1,
                      state.GreekResults ? "Αριθμός δεδομένων ανά διεύθυνση και ταχύτητα ανέμου"
                                         : "Number of data vs wind speed & direction",
                      Rgb(128, 0, 0), counts);
}

void WriteCraneWorkBlock(Worksheet& tables, const RunInputs& state, Worksheet& tempData) {
  const long purple = Rgb(64, 49, 81);
  const std::string title =
      state.GreekResults
          ? "Αριθμός κατάλληλων ημερών για εργασίες με γερανό ( Uhub < 4bft συνεχώς, μεταξύ 7:00-17:00 )"
          : "Number of suitable days for crane works ( Uhub < 4bft non-stop, between 7:00-17:00 )";
  Range b32 = tables.Cells(32, 2);
  b32.SetFontColour(Colour::FromRgb(purple));
  b32.SetBold(true);
  b32.SetFontSize(11);
  tables.SetValue(32, 2, title);
  // Only the words before the bracket stay bold: characters are counted as the host counts
  // them (one per letter, Greek included).
  std::size_t bracket = title.find('(');
  if (bracket != std::string::npos) {
    int start = 1;  // 1-based character position of the bracket
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts characters
    // instead of bytes. The English bracket follows 40 characters and gives start = 41; with Greek
    // text a byte offset would land too far right.
    for (std::size_t i = 0; i < bracket; ++i)
      if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80) ++start;
    int length = 0;
    for (std::size_t i = bracket; i < title.size(); ++i)
      if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80) ++length;
    b32.SetCharactersFont(start, length, [](Font& f) { f.bold = false; });
  }
  tables.SetRowHeight(32, kTableTitleRowHeight);

  // The month headings are copied from Z14:Z25 of TempData, so those cells must be filled before
  // this sheet is built.
  for (int k = 1; k <= 12; ++k) tables.SetValue(33, k + 1, tempData.Value(13 + k, 26));
  tables.SetValue(33, 14, state.GreekResults ? "Σύνολο" : "Total");

  const std::filesystem::path file = WorkingFile(state, exchange_file::kCraneDays);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open the file " + file.string() + ".");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::vector<double> items = FreeFormatNumbers(text);
  double sum = 0;
  for (int k = 1; k <= 12; ++k) {
    // The file is one flat list with five numbers per month, and item(i) is the i-th of month k:
    // for k = 3, item(2) is index 11. Numbers missing from a short file read as 0, so such a month
    // fails the test on item(5) and stays empty.
    auto item = [&](int i) {
      std::size_t index = std::size_t(5 * (k - 1) + i - 1);
      return index < items.size() ? items[index] : 0.0;
    };
    // The fifth number decides whether the month is shown. A month that passes with a second
    // number of 0 shows 0, which stays distinct from an empty cell.
    if (item(5) > 0) {
      tables.SetValue(34, k + 1, item(2));
      sum += item(2);
    } else {
      tables.SetValue(34, k + 1, "");
    }
  }
  // The sum is stored along with the formula. Both agree because SUM ignores the empty texts
  // written for months that are not shown.
  tables.SetFormula(34, 14, "=SUM(B34:M34)", sum);
  EraseAfterReading(state, file);

  Range block = tables.GetRange(33, 2, 34, 14);
  block.SetFontSize(8);
  block.SetRowHeight(kNumberTableRowHeight);
  block.SetHorizontalAlignment(HAlign::Center);
  Range header = tables.GetRange(33, 2, 33, 14);
  header.SetBold(true);
  header.SetFontColour(Colour::FromRgb(Rgb(253, 253, 253)));
  header.SetFill(Colour::FromRgb(purple));
  block.BorderAround(LineStyle::Double, BorderWeight::Thick);
  block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  block.SetBorder(Edge::InsideVertical, LineStyle::None);
  // The totals column must be styled after the header: N33 lies in both ranges, and the grey fill,
  // plain weight and black font have to replace the header's purple, bold and near-white.
  Range totals = tables.GetRange(33, 14, 34, 14);
  totals.SetFill(Colour::FromIndex(15));
  totals.SetBold(false);
  tables.Cells(34, 14).SetBold(true);
  tables.Cells(33, 14).SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
}

// R is the row returned by BuildMonthlyDistributionBlocks. When that stays at 36, this block takes
// rows 40 to 42.
void WriteVaneRotationBlock(Worksheet& tables, const RunState& state, int R) {
  const bool gr = state.GreekResults;
  tables.SetValue(R + 4, 1, gr ? "Μέγ. αριθμός διαδοχικών περιστροφών ανεμοδείκτη"
                               : "Max. successive wind vane rotations");
  Range title = tables.Cells(R + 4, 1);
  title.SetFontColour(Colour::FromRgb(Rgb(51, 102, 255)));
  title.SetBold(true);
  title.SetFontSize(11);
  tables.SetValue(R + 5, 1, gr ? "αριστερόστροφα (Α-Β-Δ)" : "counter-clockwise (E-N-W)");
  tables.SetValue(R + 6, 1, gr ? "δεξιόστροφα (Δ-Β-Α)" : "clockwise (W-N-E)");
  // Only the counter-clockwise figure has its sign flipped; the clockwise one is written as
  // stored.
  tables.SetValue(R + 5, 7, -state.MaxCounterClockwiseRotations);
  tables.SetValue(R + 6, 7, state.MaxClockwiseRotations);
}

// One series per sector over the 26 speed bins of the events table.
void RebuildEventsChart(Workbook& wb, const RunInputs& state, Worksheet& tables) {
  ChartObject* object = wb.GetWorksheet("3D").FindChart("Chart 2");
  if (!object) throw std::runtime_error("The sheet 3D has no chart named \"Chart 2\".");
  Chart& chart = object->chart;
  const int n = state.SectorCount;
  const int c = chart.SeriesCount();
  // Deleting from the last series down keeps the positions of those still to be deleted valid.
  for (int i = c; i > n; --i) chart.DeleteSeries(i);
  for (int s = 1; s <= n; ++s) {
    // Series that already exist are reused, and an added one takes the colours of its predecessor.
    // With c = 12 and n = 16, series 13 to 16 are added; with c = 16 and n = 12, none is.
    if (s > c) {
      Series& added = chart.AddSeries();
      if (s > 1) {
        const Series& previous = *chart.SeriesAt(s - 1);
        added.fill.colour = previous.fill.colour;
        added.line.colour = previous.line.colour;
      }
    }
    Series& series = *chart.SeriesAt(s);
    series.name = tables.Value(2, s + 1).AsText();
    // The name is now plain text, so the cell reference is cleared.
    series.name_ref.reset();
    series.categories = SheetRangeSource(tables.name(), 3, 1, 28, 1);
    series.values = SheetRangeSource(tables.name(), 3, s + 1, 28, s + 1);
  }
  chart.title.Set(state.GreekResults ? "Κατανομή δεδομένων ανά διεύθυνση και ταχύτητα ανέμου"
                                     : "Data distribution vs Wind Speed & Wind Direction");
}

}  // namespace

void BuildTablesSheet(Application& app, const RunState& state) {
  // Leaves before anything is touched: sheet, chart and input files stay as they were.
  if (!state.QuantityPresent[kWindSpeed]) return;
  Workbook& wb = ActiveWorkbookOf(app);
  app.SetStatusBar(kTablesStatus);
  Worksheet& tables = wb.GetWorksheet("Tables");
  tables.Activate();
  tables.gridlines = false;
  ResetCellsAndSizes(tables, kResultSheetRowHeight, 5.5);
  tables.page_setup.tables.clear();

  const std::filesystem::path binFile = WorkingFile(state, exchange_file::kSpeedBinStats);
  const BinStatsGrid grid = ReadBinStatsFile(binFile, state.SectorCount);
  EraseAfterReading(state, binFile);

  app.SetStatusBar(std::string(kTablesStatus) + "(events/Ubin/DirSector)");
  WriteEventsTable(tables, state, grid);

  app.SetStatusBar(std::string(kTablesStatus) + "(Suitable days for O&M)");
  WriteCraneWorkBlock(tables, state, wb.GetWorksheet("TempData"));

  app.SetStatusBar(std::string(kTablesStatus) + "(Monthly Data distributions/Ubin)");
  const int R = BuildMonthlyDistributionBlocks(app, state, tables, 36);

  WriteVaneRotationBlock(tables, state, R);
  ApplySheetFontSize(tables, 8);

  app.SetStatusBar("Preparing Tables & 3D Sheet...");
  tables.Activate();
  // This cell lies just past the last bin row (28) and the last sector column (SectorCount + 1).
  tables.Cells(29, state.SectorCount + 2).Select();
  RebuildEventsChart(wb, state, tables);
}

}  // namespace velantis

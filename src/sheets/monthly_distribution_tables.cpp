// The middle of the Tables sheet: the wind-speed distributions per bin for all data, the
// 12-month average and each month (at measurement and at hub height), the engine's WAsP TAB
// files copied line by line, and one bin-by-sector table per month.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/printed_tables.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "sheets/bin_sector_table.h"
#include "results/library_text_fields.h"
#include "results/sheet_builder_support.h"
#include "sheets/tables_sheet.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

constexpr const char* kEnglishMonthNames[12] = {"January", "February", "March",     "April",
                                                "May",     "June",     "July",      "August",
                                                "September", "October", "November", "December"};

bool NextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void SkipLines(std::istream& in, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) NextLine(in, line);
}

// Blocks 1 and 2: reads the header, the 26 bin lines, two skipped lines and the four summary
// lines of a distribution file, and writes the table with its title in row T.
void WriteDistributionTable(Worksheet& sheet, const RunState& state, std::istream& in, int T,
                            const std::string& title, long blockColour) {
  const Colour colour = Colour::FromRgb(blockColour);
  WriteTableTitle(sheet, T, title, blockColour);
  sheet.SetValue(T + 1, 1, "m/s");

  SkipLines(in, 1);
  std::string line;
  for (int i = 1; i <= 30; ++i) {
    NextLine(in, line);
    for (int v = 1; v <= 14; ++v) {
      const double number = FixedNumber(line, 9 * v - 4, 9 * v + 4);
      sheet.SetValue(T + 1 + i, 1 + v, number != 0 ? CellValue(number) : CellValue(""));
    }
    if (i == 26) SkipLines(in, 2);
    // The 12-month average's summary is shown only when it is the run's main block.
    if (i >= 27 && !state.MainBlockIsTwelveMonths) sheet.SetValue(T + 1 + i, 3, "");
  }

  for (int b = 1; b <= 26; ++b) sheet.SetValue(T + 1 + b, 1, SpeedBinLabel(state, b));
  sheet.SetValue(T + 1, 2, state.GreekResults ? "Σύνολο" : "Total");
  sheet.SetValue(T + 1, 3, state.GreekResults ? "12μ μ.ο." : "12month");
  for (int m = 1; m <= 12; ++m) sheet.SetValue(T + 1, 3 + m, m);
  sheet.SetValue(T + 28, 1, "Umean");
  sheet.SetValue(T + 29, 1, "Weibull k");
  sheet.SetValue(T + 30, 1, "Weibull C");
  sheet.SetValue(T + 31, 1, "Avail.");
  sheet.GetRange(T + 2, 2, T + 27, 15).SetNumberFormat("0.0%");
  sheet.GetRange(T + 28, 2, T + 29, 15).SetNumberFormat("0.00");
  sheet.GetRange(T + 30, 2, T + 31, 15).SetNumberFormat("0.0");

  Range block = sheet.GetRange(T + 1, 1, T + 31, 15);
  block.SetRowHeight(kNumberTableRowHeight);
  Range first = sheet.GetRange(T + 1, 1, T + 31, 1);
  first.SetHorizontalAlignment(HAlign::Right);
  first.SetBold(true);
  first.SetFontColour(colour);
  Range header = sheet.GetRange(T + 1, 1, T + 1, 15);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetBold(true);
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 255)));
  header.SetFill(colour);
  block.BorderAround(LineStyle::Double, BorderWeight::Thick);
  block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  block.SetBorder(Edge::InsideVertical, LineStyle::None);
  for (int b = 1; b <= 26; ++b)
    if ((b - 1) % 4 <= 1) sheet.GetRange(T + 1 + b, 1, T + 1 + b, 15).SetFill(Colour::FromRgb(Rgb(242, 242, 242)));
  Range summary = sheet.GetRange(T + 28, 1, T + 31, 15);
  summary.SetFill(Colour::FromRgb(Rgb(221, 221, 221)));
  summary.SetBold(true);
  summary.SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
  sheet.GetRange(T + 1, 1, T + 31, 1).SetBorder(Edge::Right, LineStyle::Continuous, BorderWeight::Medium);
  sheet.GetRange(T + 1, 3, T + 31, 3).SetBorder(Edge::Right, LineStyle::Continuous);
}

// Blocks 3 and 4: the lines of a WAsP TAB file, trimmed, one per row under the title.
void CopyWaspTab(Worksheet& sheet, const std::filesystem::path& file, int T, const std::string& title) {
  WriteTableTitle(sheet, T, title, Rgb(79, 98, 40));
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open the file " + file.string() + ".");
  std::string line;
  int k = 0;
  while (NextLine(in, line)) {
    ++k;
    const std::string text(TrimmedView(line, " \t"));
    if (text.empty()) continue;  // an empty line leaves its cell empty
    // As typed into a cell: a line that is one number is stored as that number.
    if (auto number = ParseNumber(text, '.'))
      sheet.SetValue(T + k, 1, *number);
    else
      sheet.SetValue(T + k, 1, text);
  }
}

}  // namespace

int BuildMonthlyDistributionBlocks(Application& app, const RunState& state, Worksheet& tables,
                                   int firstRow) {
  const std::filesystem::path ddFile = WorkingFile(state, exchange_file::kMonthlyDistributions);
  if (!std::filesystem::exists(ddFile)) return firstRow;
  const bool gr = state.GreekResults;
  const int n = state.SectorCount;
  Worksheet& tempData = tables.workbook().GetWorksheet("TempData");

  std::ifstream dd(ddFile, std::ios::binary);
  if (!dd) throw std::runtime_error("Cannot open the file " + ddFile.string() + ".");

  // Block 1.
  WriteDistributionTable(tables, state, dd, 36,
                         gr ? "Κατανομή ταχυτήτων - Συνολικά και ανά μήνα"
                            : "Total and Monthly wind speed distributions",
                         Rgb(83, 141, 213));
  tables.SetValue(68, 1, BinSectorHeightNote(state));
  Range note = tables.Cells(68, 1);
  note.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
  note.SetBold(false);

  // Block 2: at hub height.
  const std::filesystem::path hubFile = WorkingFile(state, exchange_file::kHubMonthlyDistributions);
  if (std::filesystem::exists(hubFile)) {
    std::ifstream hub(hubFile, std::ios::binary);
    if (!hub) throw std::runtime_error("Cannot open the file " + hubFile.string() + ".");
    const std::string h = StrSingle(state.TowerHeight);
    WriteDistributionTable(
        tables, state, hub, 70,
        gr ? "Κατανομή ταχυτήτων - Συνολικά και ανά μήνα στο ύψος των" + h + "μ"
           : "Total and Monthly wind speed distributions calculated at hub-height (" + h + "m )",
        Rgb(128, 128, 128));
    hub.close();
    EraseAfterReading(state, hubFile);
  }

  // Blocks 3 and 4: the WAsP TAB files, left for the run's clean-up.
  app.SetStatusBar("Preparing the Tables Sheet...(WaSP.tab measured)");
  const std::filesystem::path wasp = WorkingFile(state, exchange_file::kWaspTab);
  if (std::filesystem::exists(wasp))
    CopyWaspTab(tables, wasp, 104,
                gr ? "Πίνακας κατανομής δεδομένων σε format WASP.TAB" : "Data distribution - format WASP.TAB");
  app.SetStatusBar("Preparing the Tables Sheet...(WaSP.tab at hub height)");
  const std::filesystem::path waspHub = WorkingFile(state, exchange_file::kHubWaspTab);
  if (std::filesystem::exists(waspHub))
    CopyWaspTab(tables, waspHub, 136,
                gr ? "Πίνακας κατανομής δεδομένων στο ύψος πλήμνης σε format WASP.TAB"
                   : "Data distribution at hub-height - format WASP.TAB");

  // Block 5: one table per month.
  const int section = 168;
  WriteTableTitle(tables, section, gr ? "Κατανομές δεδομένων ανά μήνα" : "Data distributions per Month",
                  Rgb(128, 0, 0));
  int R = 170;
  std::string line;
  for (int m = 1; m <= 12; ++m) {
    app.SetStatusBar(std::string("Preparing the Tables Sheet...(events/Ubin/DirSector for ") +
                     kEnglishMonthNames[m - 1] + ")");
    SkipLines(dd, 3);
    BinSectorCounts counts(n);
    for (int b = 1; b <= 27; ++b) {
      NextLine(dd, line);
      for (int L = 1; L <= n + 1; ++L) {
        const int value = RoundHalfEvenToInt(FixedNumber(line, 6 * L - 1, 6 * L + 4));
        if (b <= 26) {
          if (L <= n) counts.Value(L, b) = value;
          else counts.binTotals[std::size_t(b - 1)] = value;
        } else {
          if (L <= n) counts.sectorTotals[std::size_t(L - 1)] = value;
          else counts.grandTotal = value;
        }
      }
    }
    const CellValue monthName = tempData.Value(m + 1, 26);
    WriteTableTitle(tables, R, monthName, Rgb(128, 0, 0));
    // The month's table (title, header, bins, total and height note); the first prints with the
    // section's heading above it.
    const int first = m == 1 ? section : R;
    if (counts.grandTotal != 0) {
      WriteBinSectorTable(tables, state, R, monthName.AsText(), Rgb(128, 0, 0), counts);
      AddPrintedTable(tables, RangeRef::Block(first, 1, R + 29, n + 2));
      R += 30;
    } else {
      tables.SetValue(R, 3, Str(double(counts.grandTotal)) + " data");
      AddPrintedTable(tables, RangeRef::Block(first, 1, R, n + 2));
      R += 1;
    }
  }
  dd.close();
  EraseAfterReading(state, ddFile);
  return R;
}

}  // namespace velantis

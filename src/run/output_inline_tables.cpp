// Steps 29 to 31 of the Run: the speed-bin distribution of vesk.wbl, the per-direction Weibull
// table and the per-direction turbulence of vesk.t10.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "results/output_sheet_cells.h"
#include "results/output_text.h"
#include "results/sheet_builder_support.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// Lines of an engine text file, without their line ends.
bool ReadLine(std::ifstream& in, std::string& line) {
  // A last line without a line end still counts as a line; false comes back only when nothing is
  // left to read.
  if (!std::getline(in, line)) return false;
  // The callers open their files in binary mode, so a CR before the line feed reaches this point
  // and is dropped here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

// Fills columns S to W of TempData, with headings in row 1 and bin i in row i + 1, so bin 1 lands
// in row 2 and bin 25 in row 26. Four of the five values are also kept in RunState under the same
// index i, counted from 1.
void WriteWeibullBinTable(Application& app, RunState& s) {
  const std::filesystem::path file = std::filesystem::path(s.TempDir) / exchange_file::kWeibullBins;
  std::ifstream in(file, std::ios::binary);
  // Without the file neither the headings nor the bin arrays are touched.
  if (!in) return;
  Worksheet& ws = RunWorkbook(app, s).GetWorksheet("TempData");
  const bool gr = s.GreekResults;
  const Locale loc = OutputLocale(app, gr);
  // WeibullK and WeibullC must already be set by TakeRunResults, because the heading of column U
  // quotes them: 2 and 7.5 give "(2.00, 7.5)" with a decimal point locale.
  const std::string k = FormatNumber(s.WeibullK, "0.00", loc);
  const std::string c = FormatNumber(s.WeibullC, "0.0", loc);
  ws.SetValue(1, 19, InResultsLanguage(gr, "Wind speed (m/s)", "Ταχύτητα ανέμου (m/s)"));
  ws.SetValue(1, 20, InResultsLanguage(gr, "Data Distribution", "Κατανομή δεδομένων"));
  ws.SetValue(1, 21, InResultsLanguage(gr, "Weibull Distribution (", "Κατανομή Weibull (") + k + ", " + c + ")");
  ws.SetValue(1, 22, InResultsLanguage(gr, "WT Energy distribution", "Κατανομή ενέργειας Α/Γ"));
  ws.SetValue(1, 23, InResultsLanguage(gr, "Cumulative Probability", "Αθροιστική Πιθανότητα"));

  std::string line;
  // 25 lines are read; a shorter file ends the table where it ends.
  for (int i = 1; i <= 25 && ReadLine(in, line); ++i) {
    // The fields are 12 characters wide and found by position, not by separators; columns 25 to 36
    // are passed over.
    s.WeibullBinSpeed[i] = float(FixedNumber(line, 13, 24));
    s.WeibullDataDistribution[i] = float(FixedNumber(line, 37, 48));
    s.WeibullFitDistribution[i] = float(FixedNumber(line, 49, 60));
    s.WeibullEnergyDistribution[i] = float(FixedNumber(line, 61, 72));
    // The cumulative value goes to the sheet only and is not kept in RunState.
    const float cumulative = float(FixedNumber(line, 73, 84));
    ws.SetValue(i + 1, 19, s.WeibullBinSpeed[i]);
    ws.SetValue(i + 1, 20, s.WeibullDataDistribution[i]);
    ws.SetValue(i + 1, 21, s.WeibullFitDistribution[i]);
    ws.SetValue(i + 1, 22, s.WeibullEnergyDistribution[i]);
    ws.SetValue(i + 1, 23, cumulative);
  }
  ws.GetRange("V2:V25").SetNumberFormat("0.00%");
  // Closed before the file is given up for erasing, since an open file cannot be deleted on every
  // platform.
  in.close();
  EraseAfterReading(s, file);
}

// Works from Settings alone, without an exchange file. Headings stand in row 19 and sector k in
// row 19 + k, so 12 sectors fill rows 20 to 31.
void WriteSectorWeibullTable(Application& app, RunState& s) {
  Worksheet& ws = RunWorkbook(app, s).GetWorksheet("Weibull");
  const bool gr = s.GreekResults;
  const Locale loc = OutputLocale(app, gr);
  const int n = s.SectorCount;
  const std::string u0 = FormatNumber(s.TiReferenceSpeed, "0", loc);
  ws.SetValue(19, 1, InResultsLanguage(gr, "Direction", "Διεύθυνση"));
  ws.SetValue(19, 2, InResultsLanguage(gr, "Angles (deg)", "Γωνία (°)"));
  ws.SetValue(19, 3, "Weibull shape");
  ws.SetValue(19, 4, "Weibull scale");
  ws.SetValue(19, 5, InResultsLanguage(gr, "Data Distrib", "Κατανομή δεδομένων"));
  ws.SetValue(19, 6, InResultsLanguage(gr, "Mean Wind Speed (m/s)", "Μέση ταχύτητα"));
  ws.SetValue(19, 7, InResultsLanguage(gr, "T.I. at " + u0 + "m/s", "Εντ.τύρβης στα " + u0 + "m/s"));
  // With no sectors the headings stay alone; the range below would otherwise end at row 19, above
  // its start.
  if (n < 1) return;
  for (int k = 1; k <= n; ++k) ws.SetValue(19 + k, 1, gr ? s.SectorLabelsGr[k] : s.SectorLabelsEn[k]);
  // The text format is set before the cells are filled, because a spreadsheet may take an entry
  // such as "10 - 12" for a date.
  ws.GetRange(20, 2, 19 + n, 2).SetNumberFormat("@");
  const auto& S = s.Settings;
  for (int k = 1; k <= n; ++k) {
    const int row = 19 + k;
    // Sector k lies between edges k and k + 1, so SectorEdges needs n + 1 entries counted from 1:
    // with 12 sectors the last row reads edge 13.
    ws.SetValue(row, 2, SingleText(s.SectorEdges[k], loc) + " - " + SingleText(s.SectorEdges[k + 1], loc));
    ws.SetValue(row, 3, S[vesk_slot::SectorWeibullK(n, k)]);
    ws.SetValue(row, 4, S[vesk_slot::SectorWeibullC(n, k)]);
    ws.SetValue(row, 5, S[vesk_slot::SectorRecordShare(n, k)]);
    ws.SetValue(row, 6, S[vesk_slot::SectorMeanSpeed(n, k)]);
    // A zero turbulence is not written, and the cell keeps whatever it held.
    if (S[vesk_slot::SectorTi(n, k)] != 0) ws.SetValue(row, 7, S[vesk_slot::SectorTi(n, k)]);
  }
}

// Fills columns X and Y of TempData, with sector k in row k + 1.
void WriteSectorTurbulenceTable(Application& app, RunState& s) {
  const std::filesystem::path file = std::filesystem::path(s.TempDir) / exchange_file::kSectorTurbulence;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;  // no file: the table keeps what the clearing left
  Worksheet& ws = RunWorkbook(app, s).GetWorksheet("TempData");
  const bool gr = s.GreekResults;
  const Locale loc = OutputLocale(app, gr);
  const std::string u1 = FormatNumber(s.TiReferenceSpeed, "0.0", loc);
  ws.SetValue(1, 24, InResultsLanguage(gr, "Wind Direction", "Διεύθυνση ανέμου"));
  ws.SetValue(1, 25, InResultsLanguage(gr, "Turbulence Intensity at " + u1 + "m/s", "Ένταση τύρβης στα " + u1 + "m/s"));
  std::string line;
  // Line k of the file is matched to sector k by position alone; the labels come from RunState.
  // The table ends at the last sector or the last line, whichever comes first.
  for (int k = 1; k <= s.SectorCount && ReadLine(in, line); ++k) {
    ws.SetValue(k + 1, 24, TrimBlanks(gr ? s.SectorLabelsGr[k] : s.SectorLabelsEn[k]));
    // The file's figure is divided by 100, so 12.5 is stored as 0.125.
    ws.SetValue(k + 1, 25, FixedNumber(line, 7, 20) / 100.0);
  }
  in.close();
  EraseAfterReading(s, file);
}

}  // namespace velantis

/*
 * Rebuilds the result sheet "AnnexK" from the engine's comparison file. BuildAnnexKSheet removes
 * the old sheet, adds an empty one, has ReadAnnexKFile parse the file and passes the data to
 * WriteAnnexKTables. That function returns the sheet rows it gave to each control anemometer's
 * bins, and AddAnnexKCharts receives them, so the tables have to be written before the charts. The
 * old sheet goes first, so a run with nothing to compare does not keep an earlier run's result.
 */
#include "sheets/annexk_sheet.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/output_sheet_cells.h"
#include "results/output_text.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"
#include "velantis2_number_format.h"
#include "velantis2_number_parse.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// A single-precision value as the cell's number: the value's own shortest decimal form, so a
// 0.1 of the file shows as 0.1 and not as its binary neighbour.
CellValue SingleCell(float v) {
  return CellValue(numbers::LeadingDouble(numbers::FormatGeneral(static_cast<double>(v), 7)));
}

void SetFontColour(Worksheet& ws, int row, int col, long bgr) {
  EditCellFont(ws, row, col, [bgr](Font& f) { f.colour = Colour::FromRgb(bgr); });
}

// Red is the low byte of these colour numbers, so 255 is pure red.
constexpr long kRed = 255;
constexpr long kBlack = 0;

// StrSingle puts a blank before a number without a minus sign; it is cut here so that the edges 4
// and 5 give "4-5" and not " 4- 5".
std::string AnnexKBinLabel(float from, float to) {
  auto bare = [](float v) {
    std::string t = StrSingle(v);
    if (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  };
  return bare(from) + "-" + bare(to);
}

// Goes through the sheets by position and compares both kind and name, so a chart sheet called
// "AnnexK" is left alone.
void DeleteOldSheet(Application& app, Workbook& wb) {
  for (int i = 1; i <= wb.SheetCount(); ++i) {
    Sheet& sheet = wb.SheetAt(i);
    if (sheet.kind() != SheetKind::Worksheet || sheet.name() != kAnnexKSheetName) continue;
    try {
      wb.Activate(sheet);
      app.display_alerts = false;
      wb.DeleteSheet(sheet);
      // The following sheet has moved into position i, so the index steps back to visit it. When
      // the deletion throws, this line is not reached and the loop moves on past the sheet instead
      // of trying it forever.
      --i;
    } catch (const std::exception&) {
      // a sheet the host refuses to delete stays
    }
    // Placed after the try block so that the alerts come back on after a failed deletion too.
    app.display_alerts = true;
  }
}

}  // namespace

std::vector<AnnexKTableRows> WriteAnnexKTables(Worksheet& ws, const AnnexKData& data, const RunInputs& s,
                                               const Locale& loc) {
  std::vector<AnnexKTableRows> out;
  const int n = s.InstrumentCount[kWindSpeed];
  const int r = s.ReferenceInstrument[kWindSpeed];
  // The number of records in half an hour: a step of 600 s gives 1800 / 600 = 3, so bins with 0 to
  // 2 records get a red count. Without a valid time step the limit is 0 and no count of 0 or more
  // turns red.
  const double halfHour = s.TimeStepSeconds > 0 ? 3600.0 / 2.0 / s.TimeStepSeconds : 0.0;
  auto countColour = [&](int row, std::int32_t count) {
    SetFontColour(ws, row, 3, static_cast<double>(count) < halfHour ? kRed : kBlack);
  };
  const std::string referenceHeight = StrSingle(AnnexKAnemometerHeight(s, r));
  int R = 1;
  for (int k = n; k >= 1; --k) {
    // The reference is not compared with itself, and the size test keeps k inside the data when it
    // holds fewer anemometers than the run.
    if (k == r || k >= static_cast<int>(data.Anemometers.size())) continue;
    const AnnexKAnemometer& a = data.Anemometers[static_cast<std::size_t>(k)];
    AnnexKTableRows rows;
    rows.anemometer = k;

    // Evaluation period (regression).
    const int nRows = static_cast<int>(a.RegressionBins.size());
    // The texts have no blank around "at" because StrSingle brings its own leading blank, as in
    // "at 40m".
    ws.SetValue(R, 1, "Control anemometer at" + StrSingle(AnnexKAnemometerHeight(s, k)) + "m vs Primary (ref.) anemometer at" +
                          referenceHeight + "m");
    ws.SetValue(R + 1, 1, Str(static_cast<double>(data.RegressionCount)) + " data from: " +
                              FormatDate(data.RegressionStart, "General Date", loc) + " to: " +
                              FormatDate(data.RegressionEnd, "General Date", loc));
    ws.SetValues(R + 2, 1, {{"Ufrom[m/s]", "Uto[m/s]", "Number of data", "Uctrl_ave[m/s]", "Uref_ave[m/s]"}});
    for (int i = 1; i <= nRows; ++i) {
      const AnnexKRegressionRow& b = a.RegressionBins[static_cast<std::size_t>(i - 1)];
      // Three heading rows come first, so bin 1 lands on R + 3.
      const int row = R + 2 + i;
      ws.SetValues(row, 1, {{SingleCell(b.Ufrom), SingleCell(b.Uto), CellValue(b.NumberOfData),
                             SingleCell(b.Uctrl_ave), SingleCell(b.Uref_ave)}});
      countColour(row, b.NumberOfData);
    }
    ws.SetValues(R + nRows + 3, 1, {{"Slope:", SingleCell(a.Slope), "Offset:", SingleCell(a.Offset), "R2:",
                                     SingleCell(a.R2)}});
    // With R = 1 and 10 bins, the bins fill rows 4 to 13, the fitted line is on row 14, row 15
    // stays blank and the next block starts at row 16. These offsets, the SetValues rows above and
    // the step of R have to change together.
    rows.RegressionFirstRow = R + 3;
    rows.RegressionLastRow = R + nRows + 2;
    R += nRows + 5;

    // Application period (deviations).
    const int mRows = static_cast<int>(a.ApplicationBins.size());
    ws.SetValue(R, 1, "Application of the above to:");
    ws.SetValue(R + 1, 1, Str(static_cast<double>(data.ApplicationCount)) + " data from: " +
                              FormatDate(data.ApplicationStart, "General Date", loc) + " to: " +
                              FormatDate(data.ApplicationEnd, "General Date", loc));
    ws.SetValues(R + 2, 1, {{"Ufrom[m/s]", "Uto[m/s]", "Number of data", "ΔUave[m/s]", "ΔUsdv[m/s]",
                             "SqrtSumUncert[m/s]", "Bin_label"}});
    for (int i = 1; i <= mRows; ++i) {
      const AnnexKApplicationRow& b = a.ApplicationBins[static_cast<std::size_t>(i - 1)];
      const int row = R + 2 + i;
      ws.SetValues(row, 1, {{SingleCell(b.Ufrom), SingleCell(b.Uto), CellValue(b.NumberOfData),
                             SingleCell(b.DeltaUave), SingleCell(b.DeltaUsdv), SingleCell(b.SqrtSumUncert),
                             AnnexKBinLabel(b.Ufrom, b.Uto)}});
      countColour(row, b.NumberOfData);
      // Column 6 holds SqrtSumUncert; a value of exactly 0.1 already counts as red.
      SetFontColour(ws, row, 6, b.SqrtSumUncert >= 0.1f ? kRed : kBlack);
    }
    rows.ApplicationFirstRow = R + 3;
    rows.ApplicationLastRow = R + mRows + 2;
    // One less than in the first table because no fitted line follows: from R = 16 with 10 bins,
    // the bins fill rows 19 to 28 and the next anemometer starts at row 30.
    R += mRows + 4;
    out.push_back(rows);
  }
  return out;
}

void BuildAnnexKSheet(Application& app, const RunInputs& s) {
  Workbook& wb = RunWorkbook(app, s);
  DeleteOldSheet(app, wb);

  // A single anemometer is its own reference and leaves nothing to compare.
  if (!s.QuantityPresent[kWindSpeed] || s.InstrumentCount[kWindSpeed] == 1) return;
  const std::filesystem::path file = WorkingFile(s, exchange_file::kAnnexK);
  std::error_code ec;
  // The overload with an error code reports a file system error as "no such file" instead of
  // throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return;

  // From here on a failing step is skipped and the next one runs.
  Worksheet* sheet = nullptr;
  try {
    Worksheet* shear = wb.FindWorksheet("Shear");
    sheet = &wb.AddWorksheet(kAnnexKSheetName, shear != nullptr ? SheetPosition::After(*shear) : SheetPosition{});
  } catch (const std::exception&) {
    // Leaves before the file is read, so the file also stays on disk when the erase option is on.
    return;  // no sheet to fill
  }
  app.SetStatusBar("In-situ anemometer comparison (Annex K)...");

  const std::optional<AnnexKData> data =
      ReadAnnexKFile(file, s.InstrumentCount[kWindSpeed], s.ReferenceInstrument[kWindSpeed], s.EraseIntermediateFlag);
  // The new sheet has already been added at this point and stays empty when the file gives no
  // usable data.
  if (!data) return;

  const Locale loc = OutputLocale(app);
  std::vector<AnnexKTableRows> rows;
  try {
    // When this throws, the assignment does not happen and the chart step below runs with an empty
    // row list.
    rows = WriteAnnexKTables(*sheet, *data, s, loc);
  } catch (const std::exception&) {
  }
  try {
    AddAnnexKCharts(*sheet, *data, rows, s, loc);
  } catch (const std::exception&) {
  }
  sheet->active_cell = {1, 1};
  sheet->selection = {{1, 1}, {1, 1}};
}

// The test against the size of Heights lets callers pass a number without checking it first.
float AnnexKAnemometerHeight(const RunInputs& s, int anemometer) {
  return anemometer >= 1 && anemometer < static_cast<int>(s.Heights.size()) ? s.Heights[static_cast<std::size_t>(anemometer)]
                                                                            : 0.0f;
}

}  // namespace velantis

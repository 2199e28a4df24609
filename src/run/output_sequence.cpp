// Steps 28 to 37 of the Run: the in-line tables, the document properties, every sheet builder of
// the output subsystems in its fixed order, the air-density table, the host state handed back,
// the viewer, the pictures and "Ready !".
//
// The order lives in DefaultOutputSequenceSteps below. A builder that this version does not have
// yet is listed with no function (nullptr): the run says in the status bar and in the run log
// that it skipped it. Adding a builder is a one-line edit of its row.

#include <filesystem>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "graphs/graphsa_graphs.h"
#include "graphs/picture_placing.h"
#include "graphs/time_series_viewer.h"
#include "graphs/viewer_open.h"
#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/input/input_power_curve.h"
#include "results/input/input_run_preparation.h"
#include "results/output_sheet_cells.h"
#include "run/output_sequence.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "host/model/printed_pages.h"
#include "workbook/template.h"
#include "sheets/shear_tables.h"
#include "sheets/annexk_sheet.h"
#include "sheets/direction_bar_charts.h"
#include "sheets/distribution_chart_ranges.h"
#include "sheets/polar_chart_tables.h"
#include "sheets/shear_sheet.h"
#include "sheets/tables_sheet.h"
#include "sheets/time_pattern_sheets.h"
#include "results/time_sheet_common.h"
#include "sheets/turbulence_sheet.h"
#include "velantis2_files.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

void AppendRunLog(const RunState& s, const std::string& line) {
  velantis::files::WriteFileNoFollow(std::filesystem::path(s.TempDir) / kRunLogName, line + "\n", /*append=*/true);
}

// Runs one step: a step this version lacks is said and logged; a step that fails is recorded as
// a failed step (named in the summary that ends the run), shown in the status bar and logged,
// and the run goes on.
void RunStep(Application& app, RunState& s, const std::string& name, const std::function<void()>& call) {
  if (!call) {
    const std::string text = name + ": not available in this version, skipped";
    app.SetStatusBar(text);
    AppendRunLog(s, text);
    return;
  }
  try {
    call();
  } catch (const std::exception& e) {
    const std::string text = name + " could not be completed: " + e.what();
    AppendRunLog(s, text);
    app.SetStatusBar(text);
    s.FailedSteps.push_back(name + ": " + e.what());
  }
}

void RunStep(Application& app, RunState& s, const OutputStep& step) {
  RunStep(app, s, step.name, step.call ? std::function<void()>([&] { step.call(app, s); }) : nullptr);
}

// Adapter for builders that only read the run (its inputs, or its inputs and the engine's results).
template <auto F>
void ReadOnly(Application& app, RunState& s) {
  F(app, std::as_const(s));
}

// The hourly quantity pairs: record slot, quantity, TempData column, chart sheet.
struct SignalPair {
  std::int32_t RunState::*position;
  int quantity;
  int column;
  const char* sheet;
  bool RunState::*skip_when;  // the pair is not called when this flag is set
};

const SignalPair kSignalPairs[] = {
    {&RunState::TemperaturePosition, 4, 32, "TempG", nullptr},
    {&RunState::PressurePosition, 7, 50, "PresshourG", nullptr},
    {&RunState::HumidityPosition, 8, 52, "HumhourG", nullptr},
    {&RunState::PowerPosition, 10, 83, "PowhourG", nullptr},
    {&RunState::RpmPosition, 11, 71, "RPMhourG", nullptr},
    {&RunState::ControlAPosition, 12, 73, "CtrlAhourG", &RunState::ControlAIsDirSdv},
    {&RunState::ControlBPosition, 13, 75, "CtrlBhourG", &RunState::ControlBIsUmin},
    {&RunState::ControlCPosition, 14, 77, "CtrlChourG", nullptr},
};
void PlaceRunPictures(Application& app, RunState& s, const OutputStep& shear_pictures) {
  Workbook& wb = RunWorkbook(app, s);
  // Shapes left by older runs.
  for (const char* sheet : {"3D", "TI"}) {
    if (Worksheet* ws = wb.FindWorksheet(sheet)) {
      ws->DeleteShape("ref_ti_in_bins.png");
      ws->DeleteShape("ref_4ti_in_bins.png");
    }
  }
  if (Worksheet* ti = wb.FindWorksheet("TI")) {
    for (int k = 1; k <= 12; ++k) ti->DeleteShape("ti_vs_u" + std::to_string(k) + ".png");
  }
  if (s.SdvPosition > 0) {
    PlacePicture(app, s, "TI", "ref_ti_in_bins.png", 1, 1);
    // The second polar picture from column E, or further right when the first (288 points
    // wide at its export resolution) reaches past E.
    int second_col = 5;
    if (Worksheet* ti = wb.FindWorksheet("TI"))
      if (const Shape* first = ti->FindShape("ref_ti_in_bins.png"))
        while (ti->ColumnLeft(second_col) < first->left + first->width - 0.01) ++second_col;
    PlacePicture(app, s, "TI", "ref_4ti_in_bins.png", 1, second_col);
  }
  RunStep(app, s, shear_pictures);
  if (s.InclinationPosition > 0) {
    Worksheet* incl = wb.FindWorksheet("InclhourG");
    if (incl != nullptr) incl->Activate();
    const int sensors = s.InstrumentCount[kFlowInclination];
    const Locale loc = OutputLocale(app, s.GreekResults);
    s.Cursor.PictureRow = 2;
    for (int k = 1; k <= sensors; ++k) {
      PlacePicture(app, s, "InclhourG", "InclVsDir" + std::to_string(k) + ".png", s.Cursor.PictureRow, 1);
      if (sensors > 1 && incl != nullptr) {
        const std::string h = SingleText(s.Heights.at(std::size_t(s.ReferenceInstrument[kWindSpeed])), loc);
        const int row = s.Cursor.PictureRow + 13;
        incl->SetValue(row, 1, s.GreekResults
                                   ? "Για λόγους σύγκρισης, το διάστημα ταχύτητας αφορά τα " + h + "m agl"
                                   : "For comparison reasons, the wind speed bin refers to " + h + "m agl");
        EditCellFont(*incl, row, 1, [](Font& f) {
          f.colour = Colour::FromRgb(Rgb(192, 192, 192));
          f.bold = false;
          f.size = 8;
        });
      }
      s.Cursor.PictureRow += 14;
    }
    if (s.DeveloperMode && sensors >= 1) {
      s.Cursor.PictureRow = 2;
      PlacePicture(app, s, "InclhourG", "ref_flowangle_in_bins.png", 2, 8);
      if (sensors >= 2) {
        s.Cursor.PictureRow = 25;
        PlacePicture(app, s, "InclhourG", "flowangles_in_bins.png", 25, 8);
      }
    }
  }
}

void RemoveEarlierPictures(const RunState& s) {
  std::error_code ec;
  std::vector<std::filesystem::path> pictures;
  for (std::filesystem::directory_iterator it(std::filesystem::path(s.TempDir), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".png" && it->is_regular_file(ec)) pictures.push_back(it->path());
  }
  for (const std::filesystem::path& p : pictures) std::filesystem::remove(p, ec);
}

void ActivateAtA1(Workbook& wb, const char* name) {
  Worksheet* ws = wb.FindWorksheet(name);
  if (ws == nullptr) return;
  ws->Activate();
  ws->Cells(1, 1).Select();
}

}  // namespace

void WriteDocumentProperties(Application& app, RunState& s) {
  Workbook& wb = RunWorkbook(app, s);
  const Locale loc = OutputLocale(app);
  wb.SetProperty("Title", "Velantis analysis results");
  wb.SetProperty("Comments", "Velantis ver." + AddinVersionText(loc) + "-" + FormatNumber(s.LibraryVersion, "0.00", loc));
}

void WriteAirDensityTable(Application& app, RunState& s) {
  Workbook& wb = RunWorkbook(app, s);
  Worksheet& temp = wb.GetWorksheet("TempData");
  temp.SetValue(1, 81, "Month");
  temp.SetValue(1, 82, "Average Air Density [kg/m3]");
  auto density = [&](int m) -> CellValue {
    const float v = s.Settings[vesk_slot::Month(vesk_slot::kMonthMeasuredAirDensity, m)];
    return v > 0 ? CellValue(v) : CellValue(std::string());
  };
  for (int m = 1; m <= 12; ++m) {
    temp.SetValue(m + 1, 81, temp.Value(m + 13, 26));
    temp.SetValue(m + 1, 82, density(m));
  }
  if (!s.QuantityPresent[kAirPressure]) return;
  Worksheet* press = wb.FindWorksheet("PresshourG");
  if (press == nullptr) return;
  press->SetValue(3, 11, "Average Measured Air-Densities");
  press->SetValue(4, 11, "Month");
  press->SetValue(4, 12, "Air Density [kg/m3]");
  for (int m = 1; m <= 12; ++m) {
    press->SetValue(m + 4, 11, temp.Value(m + 13, 26));
    press->SetValue(m + 4, 12, density(m));
  }
}

const OutputSequenceSteps& DefaultOutputSequenceSteps() {
  static const OutputSequenceSteps steps = [] {
    OutputSequenceSteps d;
    d.polar_tables = {"BuildPolarChartTables", ReadOnly<BuildPolarChartTables>};
    d.sheet_builders = {
        {"BuildTablesSheet", ReadOnly<BuildTablesSheet>},
        {"BuildTurbulenceSheet", ReadOnly<BuildTurbulenceSheet>},
        {"BuildDailyHistory", ReadOnly<BuildDailyHistory>},
        {"BuildDiurnalChartData", ReadOnly<BuildDiurnalChartData>},
        {"BuildMonthlyHistory", ReadOnly<BuildMonthlyHistory>},
        {"BuildMonthlyHistoryPerYear", ReadOnly<BuildMonthlyHistoryPerYear>},
        // The best sectors found here reach the graphs through the viewer step.
        {"BuildDirectionBarCharts",
         [](Application& app, RunState& s) {
           s.BestSectorsFound = WriteDirectionDistribution(app, s);
           WriteBestSectors(app, s, s.BestSectorsFound, s.Cursor);
         }},
        {"BuildMonthlyPieCharts", ReadOnly<BuildMonthlyPieCharts>},
        {"BuildWindSpeedDayHourSheet", ReadOnly<BuildWindSpeedDayHourSheet>},
        {"BuildWindDirectionDayHourSheet", ReadOnly<BuildWindDirectionDayHourSheet>},
        {"BuildTurbineProductionDayHourSheet", ReadOnly<BuildTurbineProductionDayHourSheet>},
        {"BuildDailyProductionCharts", ReadOnly<BuildDailyProductionCharts>},
        {"WriteHourlyWindSpeeds", ReadOnly<WriteHourlyWindSpeeds>},
        {"BuildHourlyWindSpeedCharts", ReadOnly<BuildHourlyWindSpeedCharts>},
        {"WriteHourlyWindDirections", ReadOnly<WriteHourlyWindDirections>},
        {"BuildHourlyDirectionCharts", ReadOnly<BuildHourlyDirectionCharts>},
        {"BuildSolarRadiationDayHourSheet", ReadOnly<BuildSolarRadiationDayHourSheet>},
        {"BuildDailySolarCharts", ReadOnly<BuildDailySolarCharts>},
    };
    d.write_signal_means = [](Application& app, RunState& s, int position, int quantity, int column) {
      WriteHourlySignalMeans(app, s, position, quantity, column);
    };
    d.build_signal_charts = [](Application& app, RunState& s, int position, int quantity,
                               const std::string& sheet, int column) {
      BuildHourlySignalCharts(app, s, position, quantity, sheet, column);
    };
    d.create_result_sheet = [](Application& app, RunState& s, const std::string& sheet) {
      CreateResultSheet(app, s, sheet);
    };
    d.late_builders = {
        {"DeleteTempSheets", [](Application& app, RunState&) { DeleteTempSheets(app); }},
        {"BuildYearlyHistory", ReadOnly<BuildYearlyHistory>},
        {"BuildShearSheet", [](Application& app, RunState& s) { BuildShearSheet(app, s, s.Cursor); }},
        {"BuildAnnexKSheet", ReadOnly<BuildAnnexKSheet>},
    };
    d.refresh = {
        {"SetDistributionChartRanges", ReadOnly<SetDistributionChartRanges>},
        {"SetupInputDropDowns", [](Application& app, RunState&) { SetupInputDropDowns(app); }},
        {"ReadPowerCurve", [](Application& app, RunState& s) { ReadPowerCurve(app, s); }},
    };
    d.open_viewer = {"OpenTimeSeriesViewer",
                     [](Application& app, RunState& s) { OpenTimeSeriesViewerForm(app, s, s.BestSectorsFound); }};
    d.insert_shear_pictures = {"InsertShearPictures",
                               [](Application& app, RunState& s) { InsertShearPictures(app, s, s.Cursor); }};
    d.time_series_check_sheet = {"BuildTimeSeriesCheckSheet",
                                 [](Application& app, RunState& s) { BuildTimeSeriesCheckSheet(app, s, s.Cursor); }};
    return d;
  }();
  return steps;
}

void RunOutputSequence(Application& app, RunState& s) { RunOutputSequence(app, s, DefaultOutputSequenceSteps()); }

void RunOutputSequence(Application& app, RunState& s, const OutputSequenceSteps& steps) {
  {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(s.TempDir) / kRunLogName, ec);
  }
  // Step 28: bulk-update mode until the host state is handed back at step 35.
  app.SetStatusBar("Preparing the rest Sheets...");
  app.calculation = CalculationMode::Manual;
  app.screen_updating = false;
  app.SetStatusBar("Preparing Velantis Sheet...");
  RunStep(app, s, steps.polar_tables);

  // Steps 29 to 31: the in-line tables.
  app.SetStatusBar("Preparing Weibull chart...");
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(s.TempDir) / exchange_file::kWeibullBins, ec)) {
    RunStep(app, s, {"WriteWeibullBinTable", WriteWeibullBinTable});
    RunStep(app, s, {"WriteSectorWeibullTable", WriteSectorWeibullTable});
  }
  app.SetStatusBar("Preparing Turbulence chart at " +
                   FormatNumber(s.TiReferenceSpeed, "0.0", OutputLocale(app)) + "m/s");
  if (s.SdvPosition > 0) RunStep(app, s, {"WriteSectorTurbulenceTable", WriteSectorTurbulenceTable});

  // Step 32.
  RunStep(app, s, {"WriteDocumentProperties", WriteDocumentProperties});

  // Step 33: the sheet builders, the hourly quantity pairs, the late builders.
  for (const OutputStep& step : steps.sheet_builders) RunStep(app, s, step);
  for (std::size_t i = 0; i < std::size(kSignalPairs); ++i) {
    const SignalPair& p = kSignalPairs[i];
    if (p.skip_when != nullptr && (s.*p.skip_when)) {
      // The signal has another role in this run: the sheet an earlier run made of it goes, as the
      // sheet of an absent quantity does.
      RunStep(app, s, std::string("Remove ") + p.sheet,
              [&] { DeleteWorksheetsNamedExactly(app, RunWorkbook(app, s), p.sheet); });
    } else {
      RunStep(app, s, "WriteHourlySignalMeans", steps.write_signal_means ? std::function<void()>([&] {
        steps.write_signal_means(app, s, s.*p.position, p.quantity, p.column);
      }) : nullptr);
      RunStep(app, s, std::string("BuildHourlySignalCharts ") + p.sheet,
              steps.build_signal_charts ? std::function<void()>([&] {
                steps.build_signal_charts(app, s, s.*p.position, p.quantity, p.sheet, p.column);
              }) : nullptr);
    }
    if (i == 2 && s.InclinationPosition > 0) {
      RunStep(app, s, "CreateResultSheet InclhourG", steps.create_result_sheet ? std::function<void()>([&] {
        steps.create_result_sheet(app, s, "InclhourG");
      }) : nullptr);
    }
  }
  for (const OutputStep& step : steps.late_builders) RunStep(app, s, step);

  // Step 34.
  RunStep(app, s, {"WriteAirDensityTable", WriteAirDensityTable});

  // Step 35: refresh, then the host gets its state back.
  for (const OutputStep& step : steps.refresh) RunStep(app, s, step);
  if (s.FailedSteps.empty()) app.SetStatusBar("Finished !");
  app.ResetStatusBar();
  app.display_status_bar = s.SavedDisplayStatusBar;
  app.calculation = CalculationMode::Automatic;
  app.screen_updating = true;

  // Steps 36 and 37. Pictures of an earlier run left in the working folder (kept when erasing is
  // off) go first: a graph that fails now leaves no picture, rather than the old one.
  RemoveEarlierPictures(s);
  ReleaseHourlyStatisticsAfterSheets(s);
  MarkRunPhase(s, "pictures");
  RunStep(app, s, steps.open_viewer);
  MarkRunPhase(s, "placing");
  RunStep(app, s, "PlaceRunPictures", [&] { PlaceRunPictures(app, s, steps.insert_shear_pictures); });
  RunStep(app, s, steps.time_series_check_sheet);
  // The result sheets without a print layout of their own, and the user's input sheets (whatever
  // program saved them last), print whole drawings on pages that fit their width.
  RunStep(app, s, "FitPrintedPages", [&] {
    Workbook& wb = RunWorkbook(app, s);
    FitPrintedPages(wb, {"Velantis", "Results", "AnnexK", "Weibull", "Tables", "TI", "3D", "BarCharts", "TimeCharts",
                         "12pie", "12diurnal", "Upolar", "UhourT", "DIRhourT", "WTprodT", "SRadT"});
    if (Worksheet* shear = wb.FindWorksheet("Shear")) FitPrintedPages(*shear, kShearProfileDataRow - 1);
    FitUserInputSheetsPrintedPages(wb);
  });
  Workbook& wb = RunWorkbook(app, s);
  ActivateAtA1(wb, "TScheck");
  ActivateAtA1(wb, "Results");
  // "Ready !" only for a complete run; otherwise the command's summary names the failed steps.
  if (s.FailedSteps.empty()) {
    app.SetClosingStatus("Ready !");
  } else {
    app.SetClosingStatus("Completed with " + std::to_string(s.FailedSteps.size()) + " failed step(s)");
  }
  MarkRunPhase(s, "finishing");
}

}  // namespace velantis

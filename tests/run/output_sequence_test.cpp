/*
 * Checks the output stage of a run: the tables it writes itself and the order in which it calls
 * the sheet builders. The fixture fills a RunState and a workbook for eight sectors, and small
 * writers add the engine's text files where a test wants them. The first tests call one table
 * writer each and read the cells back. The later ones give RunOutputSequence a copy of the default
 * steps whose builders only record their calls, then read that record, the statuses, the log and
 * the workbook.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "run/output_sequence.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"
#include "workbook/runoutput_template.h"
#include "workbook/sheetsdist_template.h"

namespace velantis {
namespace {

using ::testing::HasSubstr;
using testing::RunOutputFixture;

// Each name is three characters wide with its blanks. The sector table from the settings keeps
// them (" N "), while the table from the turbulence file shows the trimmed "N", so both checks
// depend on the blanks being here.
constexpr const char* kSectorNames[] = {" N ", " NE", " E ", " SE", " S ", " SW", " W ", " NW"};

// A finished engine run of 8 sectors on a workbook with the output templates.
class OutputSteps : public ::testing::Test {
 protected:
  OutputSteps() {
    f.SetUpSmallRun();
    Workbook& wb = f.app.AddWorkbook();
    for (const char* name : {"Input", "Velantis", "Results", "TempData", "Weibull", "PowerCurve"}) wb.AddWorksheet(name);
    AddRunResultsTemplateParts(wb);
    AddDistributionTemplateParts(wb);
    f.state.WorkbookRef = &wb;
    RunState& s = f.state;
    s.TiReferenceSpeed = 15;
    // Both values have more digits than the table heading shows, so the rounding is visible: 2.054
    // becomes 2.05 and 7.26 becomes 7.3.
    s.WeibullK = 2.054f;
    s.WeibullC = 7.26f;
    for (int k = 1; k <= 8; ++k) {
      s.SectorLabelsEn[k] = kSectorNames[k - 1];
      s.SectorLabelsGr[k] = std::string("Σ") + std::to_string(k) + " ";
      // The lower edge of sector k, wrapped at 360: sector 1 starts at 337.5, sector 2 at 382.5 -
      // 360 = 22.5 and sector 8 at 652.5 - 360 = 292.5.
      s.SectorEdges[k] = float(std::fmod(337.5 + 45.0 * (k - 1), 360.0));
    }
    // A ninth edge closes the circle, so the last sector has an upper bound too: 292.5 to 337.5.
    s.SectorEdges[9] = s.SectorEdges[1];
    for (int k = 1; k <= 8; ++k) {
      s.Settings[400 + k] = 2.0f + k / 10.0f;    // shape
      s.Settings[408 + k] = 7.0f + k / 4.0f;     // scale
      s.Settings[424 + k] = k == 3 ? 0 : 0.1f * k;  // turbulence; sector 3 has none
      s.Settings[432 + k] = k / 36.0f;           // data distribution
      s.Settings[440 + k] = 6.0f + k / 8.0f;     // mean speed
    }
  }
  Worksheet& Sheet(const char* name) { return f.state.WorkbookRef->GetWorksheet(name); }
  void WriteWbl() {
    std::string text;
    for (int i = 1; i <= 26; ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "%12d%12.2f%12.3f%12.5f%12.5f%12.5f%12.5f\r\n", i, i - 0.5, 99.0,
                    i / 100.0, i / 200.0, i / 400.0, i / 26.0);
      text += line;
    }
    f.WriteFile("vesk.wbl", text);
  }
  // Writes vesk.t10 with a sector name and a percentage on each line, from 11.000 to 18.000. The
  // table shows them as fractions, 0.11 to 0.18.
  void WriteT10() {
    std::string text;
    for (int k = 1; k <= 8; ++k) {
      char line[64];
      std::snprintf(line, sizeof line, "%6s%14.3f\r\n", kSectorNames[k - 1], 10.0 + k);
      text += line;
    }
    f.WriteFile("vesk.t10", text);
  }

  RunOutputFixture f;
};

TEST_F(OutputSteps, WeibullBinTableFromTheEnginesFile) {
  WriteWbl();
  // The file has to survive the first call, because the second one reads it again for the Greek
  // heading and only then erases it.
  f.state.EraseIntermediateFlag = false;
  WriteWeibullBinTable(f.app, f.state);
  Worksheet& t = Sheet("TempData");
  EXPECT_EQ(t.Value(1, 19).Text(), "Wind speed (m/s)");
  EXPECT_EQ(t.Value(1, 21).Text(), "Weibull Distribution (2.05, 7.3)");
  EXPECT_EQ(t.Value(1, 23).Text(), "Cumulative Probability");
  EXPECT_DOUBLE_EQ(t.Value(2, 19).Number(), 0.5);
  EXPECT_DOUBLE_EQ(t.Value(26, 20).Number(), double(0.25f));
  EXPECT_DOUBLE_EQ(t.Value(26, 23).Number(), double(0.96154f));  // written with five decimals
  EXPECT_TRUE(t.Value(27, 19).IsEmpty());  // only 25 lines are read
  EXPECT_EQ(t.Style(2, 22).number_format, "0.00%");
  EXPECT_EQ(t.Style(25, 22).number_format, "0.00%");
  EXPECT_NE(t.Style(26, 22).number_format, "0.00%");
  EXPECT_FLOAT_EQ(f.state.WeibullEnergyDistribution[4], 0.01f);
  EXPECT_TRUE(f.Exists("vesk.wbl"));
  f.state.EraseIntermediateFlag = true;
  f.state.GreekResults = true;
  WriteWeibullBinTable(f.app, f.state);
  EXPECT_EQ(t.Value(1, 21).Text(), "Κατανομή Weibull (2.05, 7.3)");
  EXPECT_FALSE(f.Exists("vesk.wbl"));
}

TEST_F(OutputSteps, SectorWeibullTableFromSettings) {
  WriteSectorWeibullTable(f.app, f.state);
  Worksheet& w = Sheet("Weibull");
  EXPECT_EQ(w.Value(19, 1).Text(), "Direction");
  EXPECT_EQ(w.Value(19, 7).Text(), "T.I. at 15m/s");
  EXPECT_EQ(w.Value(20, 1).Text(), " N ");
  EXPECT_EQ(w.Value(20, 2).Text(), "337.5 - 22.5");
  EXPECT_EQ(w.Style(20, 2).number_format, "@");
  // Sector k is in row 19 + k, so row 21 is sector 2: 2 + 0.2, 7 + 0.5, 2 / 36, 6 + 0.25 and 0.2.
  EXPECT_DOUBLE_EQ(w.Value(21, 3).Number(), double(2.2f));
  EXPECT_DOUBLE_EQ(w.Value(21, 4).Number(), double(7.5f));
  EXPECT_DOUBLE_EQ(w.Value(21, 5).Number(), double(2 / 36.0f));
  EXPECT_DOUBLE_EQ(w.Value(21, 6).Number(), double(6.25f));
  EXPECT_DOUBLE_EQ(w.Value(21, 7).Number(), double(0.2f));
  EXPECT_TRUE(w.Value(22, 7).IsEmpty());  // no turbulence value for sector 3
  EXPECT_DOUBLE_EQ(w.Value(22, 6).Number(), double(6.375f));
  f.state.GreekResults = true;
  WriteSectorWeibullTable(f.app, f.state);
  EXPECT_EQ(w.Value(19, 3).Text(), "Weibull shape");
  EXPECT_EQ(w.Value(19, 7).Text(), "Εντ.τύρβης στα 15m/s");
  EXPECT_EQ(w.Value(20, 1).Text(), "Σ1 ");
}

TEST_F(OutputSteps, SectorTurbulenceTableFromTheEnginesFile) {
  WriteT10();
  f.state.EraseIntermediateFlag = true;
  WriteSectorTurbulenceTable(f.app, f.state);
  Worksheet& t = Sheet("TempData");
  EXPECT_EQ(t.Value(1, 24).Text(), "Wind Direction");
  EXPECT_EQ(t.Value(1, 25).Text(), "Turbulence Intensity at 15.0m/s");
  EXPECT_EQ(t.Value(2, 24).Text(), "N");
  EXPECT_EQ(t.Value(3, 24).Text(), "NE");
  EXPECT_DOUBLE_EQ(t.Value(2, 25).Number(), 0.11);
  EXPECT_DOUBLE_EQ(t.Value(9, 25).Number(), 0.18);
  EXPECT_FALSE(f.Exists("vesk.t10"));
}

TEST_F(OutputSteps, AirDensityTableOnTempDataAndBesideThePressureCharts) {
  Workbook& wb = *f.state.WorkbookRef;
  Worksheet& t = Sheet("TempData");
  // The month names are taken from column 26, rows 14 to 25, of TempData, so they must be there
  // before the call. Names such as M1 show that they are copied and not produced by the writer.
  for (int m = 1; m <= 12; ++m) t.SetValue(m + 13, 26, "M" + std::to_string(m));
  // Month m has its density in setting 310 + m, and zero marks a month without a value. Fractions
  // of 64 are exact in binary, so the checks need no float cast: month 1 gives 1.125 + 1/64 =
  // 1.140625, month 12 gives 1.125 + 12/64 = 1.3125.
  for (int m = 1; m <= 12; ++m) f.state.Settings[310 + m] = m == 4 ? 0 : 1.125f + m / 64.0f;
  WriteAirDensityTable(f.app, f.state);
  EXPECT_EQ(t.Value(1, 81).Text(), "Month");
  EXPECT_EQ(t.Value(1, 82).Text(), "Average Air Density [kg/m3]");
  EXPECT_EQ(t.Value(2, 81).Text(), "M1");
  EXPECT_DOUBLE_EQ(t.Value(2, 82).Number(), 1.140625);
  EXPECT_EQ(t.Value(5, 82), CellValue(std::string()));  // no value for April
  EXPECT_EQ(wb.FindSheet("PresshourG"), nullptr);

  f.state.QuantityPresent[7] = true;
  Worksheet& press = wb.AddWorksheet("PresshourG");
  WriteAirDensityTable(f.app, f.state);
  EXPECT_EQ(press.Value(3, 11).Text(), "Average Measured Air-Densities");
  EXPECT_EQ(press.Value(4, 12).Text(), "Air Density [kg/m3]");
  EXPECT_EQ(press.Value(16, 11).Text(), "M12");
  EXPECT_DOUBLE_EQ(press.Value(16, 12).Number(), 1.3125);
}

TEST_F(OutputSteps, DocumentProperties) {
  f.state.LibraryVersion = 1.2f;
  WriteDocumentProperties(f.app, f.state);
  EXPECT_EQ(f.state.WorkbookRef->Property("Title"), "Velantis analysis results");
  EXPECT_EQ(f.state.WorkbookRef->Property("Comments"), "Velantis ver.4.37-1.20");
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// Output steps that record their calls, in place of the builders of the other subsystems.
struct RecordedSteps {
  std::vector<std::string> calls;
  OutputSequenceSteps steps;

  // Starts from the default steps and swaps the callables only, so names and order stay those of
  // the real sequence. The lambdas keep a pointer to this object; a copy would still write to the
  // calls of the first one, so the object must stay where it was built.
  RecordedSteps() {
    const OutputSequenceSteps& d = DefaultOutputSequenceSteps();
    steps = d;
    auto record = [this](std::vector<OutputStep>& list) {
      for (OutputStep& step : list) {
        // A step without a callable stays empty, since the sequence must still report it as
        // skipped. The name is captured by value, so the recorder does not depend on the step it
        // sits in.
        if (step.call) step.call = [this, name = step.name](Application&, RunState&) { calls.push_back(name); };
      }
    };
    record(steps.sheet_builders);
    record(steps.late_builders);
    record(steps.refresh);
    for (OutputStep* step : {&steps.open_viewer, &steps.insert_shear_pictures, &steps.time_series_check_sheet}) {
      if (step->call) step->call = [this, name = step->name](Application&, RunState&) { calls.push_back(name); };
    }
    steps.polar_tables.call = [this](Application&, RunState&) { calls.push_back("BuildPolarChartTables"); };
    steps.write_signal_means = [this](Application&, RunState&, int position, int quantity, int column) {
      calls.push_back("WriteHourlySignalMeans " + std::to_string(position) + " " + std::to_string(quantity) +
                      " " + std::to_string(column));
    };
    steps.build_signal_charts = [this](Application&, RunState&, int, int quantity, const std::string& sheet, int) {
      calls.push_back("BuildHourlySignalCharts " + std::to_string(quantity) + " " + sheet);
    };
    steps.create_result_sheet = [this](Application&, RunState&, const std::string& sheet) {
      calls.push_back("CreateResultSheet " + sheet);
    };
  }
};

// Compares the names without running a step, so a step that has no callable counts as well. A
// builder that is added or moved must be matched here and in the index checks of the next test.
TEST(OutputSequenceOrder, TheBuildersOfTheRunInTheirFixedOrder) {
  const OutputSequenceSteps& d = DefaultOutputSequenceSteps();
  std::vector<std::string> names;
  for (const OutputStep& step : d.sheet_builders) names.push_back(step.name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "BuildTablesSheet", "BuildTurbulenceSheet", "BuildDailyHistory", "BuildDiurnalChartData",
                       "BuildMonthlyHistory", "BuildMonthlyHistoryPerYear", "BuildDirectionBarCharts",
                       "BuildMonthlyPieCharts", "BuildWindSpeedDayHourSheet", "BuildWindDirectionDayHourSheet",
                       "BuildTurbineProductionDayHourSheet", "BuildDailyProductionCharts", "WriteHourlyWindSpeeds",
                       "BuildHourlyWindSpeedCharts", "WriteHourlyWindDirections", "BuildHourlyDirectionCharts",
                       "BuildSolarRadiationDayHourSheet", "BuildDailySolarCharts"}));
  names.clear();
  for (const OutputStep& step : d.late_builders) names.push_back(step.name);
  EXPECT_EQ(names, (std::vector<std::string>{"DeleteTempSheets", "BuildYearlyHistory", "BuildShearSheet",
                                             "BuildAnnexKSheet"}));
  names.clear();
  for (const OutputStep& step : d.refresh) names.push_back(step.name);
  EXPECT_EQ(names, (std::vector<std::string>{"SetDistributionChartRanges", "SetupInputDropDowns", "ReadPowerCurve"}));
}

TEST_F(OutputSteps, SequenceRunsTheStepsInOrderSaysWhatItSkipsAndHandsTheHostBack) {
  RecordedSteps recorded;
  RunState& s = f.state;
  s.SdvPosition = 3;
  // False lets the test tell restoring the status bar from leaving it on: at the end
  // display_status_bar must equal this saved value.
  s.SavedDisplayStatusBar = false;
  s.TemperaturePosition = 4;
  s.PressurePosition = 5;
  s.InclinationPosition = 6;
  s.ControlAPosition = 7;
  s.ControlAIsDirSdv = true;  // signal A carries the direction SDV: its pair is not called
  WriteWbl();
  WriteT10();
  s.EraseIntermediateFlag = true;
  RunOutputSequence(f.app, s, recorded.steps);

  const std::vector<std::string>& calls = recorded.calls;
  ASSERT_GE(calls.size(), 25u);
  EXPECT_EQ(calls.front(), "BuildPolarChartTables");
  EXPECT_EQ(calls[1], "BuildTablesSheet");
  // The polar tables are entry 0 and the 18 sheet builders take entries 1 to 18, so the signal
  // calls begin at 19.
  EXPECT_EQ(calls[18], "BuildDailySolarCharts");
  const std::vector<std::string> pairs(calls.begin() + 19, calls.begin() + 19 + 16);
  // A means call lists position, quantity and column, and is made even for a signal whose position
  // is 0. Seven signals give a pair each, the inclination only its CreateResultSheet entry; with
  // DeleteTempSheets after them that makes 16.
  EXPECT_EQ(pairs, (std::vector<std::string>{
                       "WriteHourlySignalMeans 4 4 32", "BuildHourlySignalCharts 4 TempG",
                       "WriteHourlySignalMeans 5 7 50", "BuildHourlySignalCharts 7 PresshourG",
                       "WriteHourlySignalMeans 0 8 52", "BuildHourlySignalCharts 8 HumhourG",
                       "CreateResultSheet InclhourG",
                       "WriteHourlySignalMeans 0 10 83", "BuildHourlySignalCharts 10 PowhourG",
                       "WriteHourlySignalMeans 0 11 71", "BuildHourlySignalCharts 11 RPMhourG",
                       "WriteHourlySignalMeans 0 13 75", "BuildHourlySignalCharts 13 CtrlBhourG",
                       "WriteHourlySignalMeans 0 14 77", "BuildHourlySignalCharts 14 CtrlChourG",
                       "DeleteTempSheets"}));
  // The refresh hands the host back; then the viewer opens and the check pictures are placed.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"ReadPowerCurve", "OpenTimeSeriesViewer", "InsertShearPictures",
                                      "BuildTimeSeriesCheckSheet"}));

  const std::vector<std::string>& st = f.ui.statuses();
  // Gives the place of the first status with this text. A missing text gives -1, which would pass
  // as the smaller side of the comparisons below, so the failure is recorded here.
  auto index_of = [&](const std::string& text) {
    for (std::size_t i = 0; i < st.size(); ++i) {
      if (st[i] == text) return int(i);
    }
    ADD_FAILURE() << "status not shown: " << text;
    return -1;
  };
  const int rest = index_of("Preparing the rest Sheets...");
  const int velantis = index_of("Preparing Velantis Sheet...");
  const int weibull = index_of("Preparing Weibull chart...");
  const int turbulence = index_of("Preparing Turbulence chart at 15.0m/s");
  const int finished = index_of("Finished !");
  EXPECT_LT(rest, velantis);
  EXPECT_LT(velantis, weibull);
  EXPECT_LT(weibull, turbulence);
  EXPECT_LT(turbulence, finished);
  EXPECT_EQ(st.back(), "Ready !");
  EXPECT_EQ(f.app.StatusBar().value_or(""), "Ready !");

  // Builders this version lacks are said in the status bar and in the run log.
  const std::string log = f.ReadFile("VelantisRun.log");
  // The list is taken from the defaults themselves, so a builder that gains a callable drops out
  // of the check. With none lacking, the loop below checks nothing.
  const OutputSequenceSteps& d = DefaultOutputSequenceSteps();
  std::vector<std::string> lacking;
  for (const OutputStep& step : d.late_builders) {
    if (!step.call) lacking.push_back(step.name);
  }
  for (const OutputStep* step : {&d.open_viewer, &d.insert_shear_pictures, &d.time_series_check_sheet}) {
    if (!step->call) lacking.push_back(step->name);
  }
  for (const std::string& name : lacking) {
    const std::string line = name + ": not available in this version, skipped";
    EXPECT_THAT(log, HasSubstr(line + "\n"));
    EXPECT_TRUE(f.ui.StatusShown(line)) << name;
  }

  // The in-line tables were written from the engine's files, which are then erased.
  EXPECT_EQ(Sheet("Weibull").Value(20, 2).Text(), "337.5 - 22.5");
  EXPECT_DOUBLE_EQ(Sheet("TempData").Value(2, 25).Number(), 0.11);
  EXPECT_FALSE(f.Exists("vesk.wbl"));
  EXPECT_FALSE(f.Exists("vesk.t10"));
  EXPECT_EQ(f.state.WorkbookRef->Property("Title"), "Velantis analysis results");

  // The host gets its state back and the run ends on Results at A1.
  EXPECT_EQ(f.app.calculation, CalculationMode::Automatic);
  EXPECT_TRUE(f.app.screen_updating);
  EXPECT_FALSE(f.app.display_status_bar);
  EXPECT_EQ(f.app.ActiveSheet()->name(), "Results");
  EXPECT_EQ(Sheet("Results").active_cell, (CellRef{1, 1}));
}

TEST_F(OutputSteps, AFailingBuilderIsRecordedAsAFailedStepAndTheRunGoesOn) {
  RecordedSteps recorded;
  // The first builder throws and so does not record itself, which makes the second builder entry 1
  // of the record, after the polar tables. That shows that the exception does not keep the next
  // step from running.
  recorded.steps.sheet_builders[0].call = [](Application&, RunState&) {
    throw std::runtime_error("Cannot open the file U_bin_stats.txt.");
  };
  // Index 1 is BuildYearlyHistory. It gets a callable here whatever the default holds, so the step
  // fails and is not merely skipped.
  recorded.steps.late_builders[1].call = [](Application&, RunState&) { throw std::runtime_error("no yearly file"); };
  RunOutputSequence(f.app, f.state, recorded.steps);
  EXPECT_EQ(recorded.calls.at(1), "BuildTurbulenceSheet");
  EXPECT_THAT(f.ReadFile("VelantisRun.log"), HasSubstr("BuildTablesSheet could not be completed"));
  EXPECT_EQ(f.state.FailedSteps,
            (std::vector<std::string>{"BuildTablesSheet: Cannot open the file U_bin_stats.txt.",
                                      recorded.steps.late_builders[1].name + ": no yearly file"}));
  // Not shown as a complete run.
  EXPECT_FALSE(f.ui.StatusShown("Ready !"));
  EXPECT_FALSE(f.ui.StatusShown("Finished !"));
  EXPECT_EQ(f.ui.statuses().back(), "Completed with 2 failed step(s)");
}

TEST_F(OutputSteps, AControlSignalInAnotherRoleLeavesNoSheetOfAnEarlierRun) {
  RecordedSteps recorded;
  // An earlier run charted control signals A and B on their own sheets; now A is the direction
  // SDV and B the minimum speed.
  f.state.WorkbookRef->AddWorksheet("CtrlAhourG").SetValue(1, 3, "Mean Control A per hour and per day");
  f.state.WorkbookRef->AddWorksheet("CtrlBhourG").SetValue(1, 3, "Mean Control B per hour and per day");
  f.state.ControlAIsDirSdv = true;
  f.state.ControlBIsUmin = true;
  RunOutputSequence(f.app, f.state, recorded.steps);
  // The sheets must go even though nothing replaces them; otherwise the workbook would show charts
  // of the old run among the new results.
  EXPECT_EQ(f.state.WorkbookRef->FindWorksheet("CtrlAhourG"), nullptr);
  EXPECT_EQ(f.state.WorkbookRef->FindWorksheet("CtrlBhourG"), nullptr);
  for (const std::string& call : recorded.calls) {
    EXPECT_EQ(call.find("CtrlAhourG"), std::string::npos) << call;
    EXPECT_EQ(call.find("CtrlBhourG"), std::string::npos) << call;
  }
}

TEST_F(OutputSteps, ACompleteRunEndsReadyWithNoFailedStep) {
  RecordedSteps recorded;
  // No vesk.wbl is written in this test: a missing engine file does not count as a failed step.
  RunOutputSequence(f.app, f.state, recorded.steps);
  EXPECT_TRUE(f.state.FailedSteps.empty());
  EXPECT_TRUE(f.ui.StatusShown("Finished !"));
  EXPECT_EQ(f.ui.statuses().back(), "Ready !");
}

TEST_F(OutputSteps, WithoutTheWeibullFileBothTablesKeepTheirCellsAndTheStatusesStillShow) {
  RecordedSteps recorded;
  f.state.SdvPosition = 0;
  WriteT10();
  // The sector table can be written from the settings alone, yet the sequence leaves it untouched
  // when the Weibull file is missing, so this marker must survive the run.
  Sheet("Weibull").SetValue(20, 2, "kept");
  RunOutputSequence(f.app, f.state, recorded.steps);
  EXPECT_EQ(Sheet("Weibull").Value(20, 2).Text(), "kept");
  EXPECT_TRUE(Sheet("TempData").Value(1, 19).IsEmpty());
  EXPECT_TRUE(f.ui.StatusShown("Preparing Weibull chart..."));
  EXPECT_TRUE(f.ui.StatusShown("Preparing Turbulence chart at 15.0m/s"));
  // Without an SDV column the turbulence file is neither read nor deleted.
  EXPECT_TRUE(Sheet("TempData").Value(1, 24).IsEmpty());
  EXPECT_TRUE(f.Exists("vesk.t10"));
}

}  // namespace
}  // namespace velantis

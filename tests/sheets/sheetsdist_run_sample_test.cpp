// A whole Run of the bundled sample data through the real engine: the distribution, wind-rose
// and turbulence output is filled from the engine's own files, and the workbook saves and loads
// back with its charts.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/settings_store.h"
#include "run/run_analysis.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/new_workbook.h"

namespace velantis {
namespace {

TEST(SheetsDistSampleRun, RunFillsTablesTurbulenceBarChartsRosesAnd3D) {
  // The folder holds the workbook, the settings file and the engine's working files, so the run
  // leaves its output in one temporary place.
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  // The answers to the two instrument questions are queued before the run, because the run asks
  // them while it is working. Only the start of each prompt is matched.
  ui.ExpectInput("Define Reference Instrument for Wind Speed", "Which is the Reference Anemometer",
                 "3", testing::TextMatch::StartsWith);
  ui.ExpectInput("Define Reference Instrument for Wind Direction", "Which is the Reference Wind Vane",
                 "1", testing::TextMatch::StartsWith);
  const std::filesystem::path book = dir / "sample.xlsx";
  ASSERT_TRUE(CommandNew(ui, NewWorkbookOptions{book.string(), true}));
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(book.string());
  SettingsStore settings(dir / "settings.json");
  settings.Write("BatchMode", 1);
  settings.Write("EraseIntermediateFiles", 1);
  RunState state;
  // The engine folder is taken from the path of the library built for the tests, while the work
  // folder is a fresh one under the temporary folder.
  const RunFolders folders{dir / "work", std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path()};
  const RunOutcome outcome = RunWithEnglishResults(app, settings, state, folders);
  // Stops here if the run did not finish, since the checks below read sheets and state that the
  // run fills in.
  ASSERT_TRUE(outcome.completed);

  const int n = state.SectorCount;
  // With no sectors the loops below would run zero times and check nothing.
  ASSERT_GT(n, 0);
  Worksheet& tables = wb.GetWorksheet("Tables");
  EXPECT_EQ(tables.Value(1, 1).AsText(), "Number of data vs wind speed & direction");
  EXPECT_EQ(tables.Value(29, n + 2).Number(), state.RecordCount);
  double counted = 0;
  // The grand total is the record count and not a sum, so the sector totals are held only to a
  // lower bound: for 10000 records they must exceed 9000.
  for (int s = 1; s <= n; ++s) counted += tables.Value(29, s + 1).Number();
  EXPECT_GT(counted, 0.9 * state.RecordCount);
  EXPECT_EQ(tables.Formula(34, 14), "=SUM(B34:M34)");
  EXPECT_EQ(tables.Value(36, 1).AsText(), "Total and Monthly wind speed distributions");
  EXPECT_EQ(tables.Value(170, 1).AsText(), "January");

  Worksheet* ti = wb.FindWorksheet("TI");
  ASSERT_NE(ti, nullptr);
  EXPECT_EQ(ti->Value(28, 1).AsText(), "Average Turbulence Intensity (%) vs wind speed & direction");
  int formulas = 0;
  // A sector without a formula in row 56 is passed over. The count after the loop makes sure that
  // at least one sector was really checked.
  for (int s = 1; s <= n; ++s)
    if (!ti->Formula(56, s + 1).empty()) {
      ++formulas;
      EXPECT_TRUE(ti->Value(56, s + 1).IsNumber());
      EXPECT_GT(ti->Value(56, s + 1).Number(), 0);
    }
  EXPECT_GT(formulas, 0);

  Worksheet& temp = wb.GetWorksheet("TempData");
  EXPECT_EQ(temp.Value(1, 1).AsText(), "Direction");
  double timeShare = 0;
  // Row 1 is the heading, so the 64 shares are in rows 2 to 65 whatever the sector count. The
  // tolerance of 1.5 leaves about 0.02 per row for rounding.
  for (int s = 1; s <= 64; ++s) timeShare += temp.Value(s + 1, 2).Number();
  EXPECT_NEAR(timeShare, 100, 1.5);
  double sectorShare = 0;
  for (int s = 1; s <= n; ++s) sectorShare += temp.Value(s + 1, 17).Number();
  // The engine gives the sector shares as fractions or as percentages.
  EXPECT_TRUE(std::abs(sectorShare - 1) < 0.015 || std::abs(sectorShare - 100) < 1.5) << sectorShare;
  EXPECT_GT(state.BestSectorsFound.bestEnergy.sector, 0);
  EXPECT_EQ(wb.GetWorksheet("Results").Value(30, 3).AsText(), state.BestSectorsFound.bestEnergy.name);

  EXPECT_EQ(wb.GetWorksheet("3D").FindChart("Chart 2")->chart.SeriesCount(), n);
  EXPECT_EQ(wb.GetWorksheet("3D").FindChart("Chart 1")->chart.SeriesCount(), n);
  // One row per sector below the heading; 12 sectors give $R$2:$R$13.
  EXPECT_EQ(wb.GetWorksheet("BarCharts").FindChart("Chart 1")->chart.series[0].values.Text(),
            "TempData!$R$2:$R$" + std::to_string(n + 1));

  // Saved and loaded back, the charts keep their data ranges.
  wb.Save();
  // A second application loads the saved file, so the checks see what was written to disk and not
  // the workbook still held in memory.
  Application reader(ui);
  Workbook& again = reader.OpenWorkbook(book.string());
  const ChartObject* chart2 = again.GetWorksheet("3D").FindChart("Chart 2");
  ASSERT_NE(chart2, nullptr);
  EXPECT_EQ(chart2->chart.SeriesCount(), n);
  EXPECT_EQ(again.GetWorksheet("TI").Formula(56, 2).empty(), ti->Formula(56, 2).empty());
}

}  // namespace
}  // namespace velantis

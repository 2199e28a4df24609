// The time-pattern builders on a ten-year run at one record per 10 minutes: four day-by-hour
// tables, the daily charts, the hourly blocks and chart sheets of speed, direction and
// temperature, and the daily, monthly and yearly histories (about a thousand charts and a
// million TempData cells).

#include "sheets/time_pattern_sheets.h"

#include <benchmark/benchmark.h>

#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/ui/ui.h"
#include "host/text/vb_date.h"
#include "results/run_state.h"
#include "workbook/sheetstime_template.h"

namespace velantis {
namespace {

// Times the time-pattern sheet builders on a synthetic ten-year run. TenYearRun fills the
// statistics and count arrays directly, without an engine run, and the benchmark passes that one
// constant RunState to the builders in every pass. Each pass prepares a new application and
// workbook with the clock stopped, then runs the builders in a fixed order on the same workbook.
// SilentUi stands in for the user: message boxes get their default answer, and requests for input,
// a file, a folder or a colour return nothing, so no dialog can hold up the timing.
class SilentUi : public Ui {
 public:
  MsgAnswer ShowMessage(const MessageBox& box) override { return DefaultAnswer(box); }
  std::optional<std::string> AskInput(const InputBox&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFile(const std::string&, const std::string&,
                                        const std::vector<std::string>&, bool) override {
    return std::nullopt;
  }
  std::optional<long> ChooseColour(long) override { return std::nullopt; }
  void OpenTextFile(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
};

// Both years are inclusive, which makes ten; they set the array bounds, the fill loops and the
// data period together.
constexpr int kFirstYear = 2010;
constexpr int kLastYear = 2019;

// Speed 1, direction 2, temperature 3, solar 4, production 5, gust 6; every hour filled.
RunState TenYearRun() {
  RunState run;
  run.SheetRowCount = 1048576;
  run.SheetColumnCount = 16384;
  run.QuantityCount = 6;
  run.MaxLevels = 1;
  run.SpeedPosition = 1;
  run.DirectionPosition = 2;
  run.TemperaturePosition = 3;
  run.SolarPosition = 4;
  run.ProductionPosition = 5;
  run.GustPosition = 6;
  run.ReferenceInstrument.fill(1);
  // Temperature is number 4 in the names and units below but has position 3 in the statistics.
  // That is why the signal calls in the benchmark are given both 3 and 4.
  for (int q : {1, 2, 4, 5, 6}) run.QuantityPresent[std::size_t(q)] = true;
  run.QuantityNames[4] = "Temperature";
  run.QuantityUnits[4] = "°C";
  run.TimeStepSeconds = 600;
  run.SectorCount = 16;
  run.FirstDataTime = DateSerial(kFirstYear, 1, 1);
  // The 0.99 of a day puts the end at about 23:45 on 31 December, still inside the last year.
  run.LastDataTime = DateSerial(kLastYear, 12, 31) + 0.99;
  const int q = run.QuantityCount;
  // Bounds are inclusive pairs in the order quantity, level, statistic, hour, day, month, year,
  // and the index order in the loops below must match. This array has 6 * 1 * 5 * 24 * 31 * 12 *
  // 10 = 2,678,400 elements; the count arrays leave out the statistic.
  run.HourlyStats.Allocate(
      {{1, q}, {1, 1}, {1, 5}, {0, 23}, {1, 31}, {1, 12}, {kFirstYear, kLastYear}});
  run.DailyStats.Allocate({{1, q}, {1, 1}, {1, 5}, {1, 31}, {1, 12}, {kFirstYear, kLastYear}});
  run.MonthlyStats.Allocate({{1, q}, {1, 1}, {1, 5}, {1, 12}, {kFirstYear, kLastYear}});
  run.YearlyStats.Allocate({{1, q}, {1, 1}, {1, 5}, {kFirstYear, kLastYear}});
  run.HourlyCount.Allocate({{1, q}, {1, 1}, {0, 23}, {1, 31}, {1, 12}, {kFirstYear, kLastYear}});
  run.DailyCount.Allocate({{1, q}, {1, 1}, {1, 31}, {1, 12}, {kFirstYear, kLastYear}});
  run.MonthlyCount.Allocate({{1, q}, {1, 1}, {1, 12}, {kFirstYear, kLastYear}});
  run.YearlyCount.Allocate({{1, q}, {1, 1}, {kFirstYear, kLastYear}});
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // Filling stops at the real month length, so a slot such as 31 April is never written here.
      const int days = DaysInMonthOf(y, m);
      for (int slot = 1; slot <= q; ++slot) {
        // A day has 24 * 6 = 144 ten-minute records, so a month of 31 days counts 4464.
        run.MonthlyCount(slot, 1, m, y) = days * 144;
        run.MonthlyStats(slot, 1, 1, m, y) = 6.5f;
        for (int d = 1; d <= days; ++d) {
          run.DailyCount(slot, 1, d, m, y) = 144;
          run.DailyStats(slot, 1, 1, d, m, y) = 6.0f + float(d % 7);
          for (int h = 0; h < 24; ++h) {
            run.HourlyCount(slot, 1, h, d, m, y) = 6;
            // The values cycle through 0 to 14: hour 5 on day 3 gives 38 % 15 = 8.
            run.HourlyStats(slot, 1, 1, h, d, m, y) = float((h * 7 + d) % 15);
            run.HourlyStats(slot, 1, 5, h, d, m, y) = float(h * d);
          }
        }
      }
    }
  }
  return run;
}

void BM_TimePatternSheetsTenYears(benchmark::State& state) {
  const RunState run = TenYearRun();
  for (auto _ : state) {
    state.PauseTiming();
    // Declared before app, the ui is destroyed after it, so the reference handed to app stays
    // valid.
    SilentUi ui;
    Application app(ui);
    Workbook& wb = app.AddWorkbook();
    AddTimePatternTemplateParts(wb);
    wb.AddWorksheet("PowerCurve", SheetPosition::After(wb.SheetAt(wb.SheetCount())));
    Worksheet& temp = wb.GetWorksheet("TempData");
    // Month1 to Month12 go into column 26, rows 2 to 13.
    for (int m = 1; m <= 12; ++m) temp.SetValue(m + 1, 26, "Month" + std::to_string(m));
    state.ResumeTiming();

    BuildDailyHistory(app, run);
    BuildMonthlyHistoryPerYear(app, run);
    BuildWindSpeedDayHourSheet(app, run);
    BuildWindDirectionDayHourSheet(app, run);
    BuildTurbineProductionDayHourSheet(app, run);
    BuildDailyProductionCharts(app, run);
    // For each hourly signal the writer runs before its chart builder, and the temperature pair
    // further down shares the same 32.
    WriteHourlyWindSpeeds(app, run);
    BuildHourlyWindSpeedCharts(app, run);
    WriteHourlyWindDirections(app, run);
    BuildHourlyDirectionCharts(app, run);
    BuildSolarRadiationDayHourSheet(app, run);
    BuildDailySolarCharts(app, run);
    WriteHourlySignalMeans(app, run, 3, 4, 32);
    BuildHourlySignalCharts(app, run, 3, 4, "TempG", 32);
    BuildYearlyHistory(app, run);
    benchmark::DoNotOptimize(wb.GetWorksheet("TempData").StoredCellCount());
  }
}
BENCHMARK(BM_TimePatternSheetsTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velantis

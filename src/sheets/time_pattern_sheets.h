#pragma once

// The time-pattern sheets of a Run: day-by-hour tables, hourly value blocks and hourly chart
// sheets per quantity, daily chart sheets, monthly pies, diurnal data and the daily, monthly
// and yearly histories. The Run's output sequence calls each builder once, in its fixed order;
// every builder works on the host's active workbook and reads the run state only.

#include <string>

namespace velantis {

class Application;
struct RunInputs;
struct RunState;

// Day-by-hour table sheets (UhourT, DIRhourT, WTprodT, SRadT).
void BuildWindSpeedDayHourSheet(Application& app, const RunState& run);
void BuildWindDirectionDayHourSheet(Application& app, const RunState& run);
void BuildTurbineProductionDayHourSheet(Application& app, const RunState& run);
void BuildSolarRadiationDayHourSheet(Application& app, const RunState& run);

// Hourly value blocks on TempData (745 rows per month with data).
void WriteHourlyWindSpeeds(Application& app, const RunState& run);
void WriteHourlyWindDirections(Application& app, const RunState& run);
void WriteHourlySignalMeans(Application& app, const RunState& run, int position, int quantity,
                            int column);

// Hourly chart sheets (UhourG, DIRhourG and one sheet per further quantity).
void BuildHourlyWindSpeedCharts(Application& app, const RunState& run);
void BuildHourlyDirectionCharts(Application& app, const RunState& run);
void BuildHourlySignalCharts(Application& app, const RunState& run, int position, int quantity,
                             const std::string& sheetName, int column);

// Re-creates an empty result sheet (InclhourG) for pictures placed later in the run.
void CreateResultSheet(Application& app, const RunInputs& run, const std::string& sheetName);

// Daily chart sheets (WTprodG, SRadG).
void BuildDailyProductionCharts(Application& app, const RunState& run);
void BuildDailySolarCharts(Application& app, const RunState& run);

// The twelve monthly direction pies of 12pie, from vesk.12s in the working folder.
void BuildMonthlyPieCharts(Application& app, const RunInputs& run);

// Diurnal data TempData J1:L325 from vesk.hou and vesk.12m.
void BuildDiurnalChartData(Application& app, const RunInputs& run);

// Daily history (TempData F:I, AJ, CV:DE).
void BuildDailyHistory(Application& app, const RunState& run);

// Monthly history over all years (TempData M1:O122) from 12months_stat.txt.
void BuildMonthlyHistory(Application& app, const RunInputs& run);

// Month-by-month and year-by-year history tables (TempData BE:BI, DF and BJ:BN).
void BuildMonthlyHistoryPerYear(Application& app, const RunState& run);
void BuildYearlyHistory(Application& app, const RunState& run);

}  // namespace velantis

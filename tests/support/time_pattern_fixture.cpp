/*
 * Builds a workbook with the template sheets and charts and fills a run state by hand, so that
 * tests can set statistics directly. The constructor leaves the statistics arrays unallocated:
 * SetPeriod sizes them from the run's QuantityCount and MaxLevels, and has to be called before the
 * setters for hours, days and months. Those setters write level 1 only and store what they are
 * given; no mean or total is derived from finer data. Only the record counts are carried from the
 * hour up to the day, month and year.
 */
#include "support/time_pattern_fixture.h"

#include "host/text/vb_date.h"

namespace velantis::testing {
namespace {

const char* kLongEn[12] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
const char* kShortEn[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* kLongGr[12] = {"Ιανουάριος",  "Φεβρουάριος", "Μάρτιος",   "Απρίλιος",
                           "Μάιος",       "Ιούνιος",     "Ιούλιος",   "Αύγουστος",
                           "Σεπτέμβριος", "Οκτώβριος",   "Νοέμβριος", "Δεκέμβριος"};
const char* kShortGr[12] = {"Ιαν",  "Φεβ", "Μαρ", "Απρ", "Μαϊ", "Ιουν",
                            "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};

}  // namespace

TimePatternFixture::TimePatternFixture() {
  workbook = &app.AddWorkbook();
  for (const char* name : {"Results", "UhourG", "DIRhourG", "WTprodG", "TempData", "TimeCharts",
                           "12diurnal", "12pie", "PowerCurve"}) {
    // The first sheet has no other to stand after; each later one goes behind the current last
    // sheet, so the workbook keeps the order of this list.
    if (workbook->SheetCount() == 0) {
      workbook->AddWorksheet(name);
    } else {
      workbook->AddWorksheet(name, SheetPosition::After(workbook->SheetAt(workbook->SheetCount())));
    }
  }
  Worksheet& charts = workbook->GetWorksheet("TimeCharts");
  for (const char* name : {"HourChart", "DayChart", "MonthChart"}) {
    charts.AddChart(0, 0, 300, 200, name).chart.AddSeries();
  }
  Worksheet& pies = workbook->GetWorksheet("12pie");
  for (int m = 1; m <= 12; ++m) {
    Chart& pie = pies.AddChart(0, 200.0 * m, 200, 200, "Pie" + std::to_string(m)).chart;
    pie.type = ChartType::Pie;  // as the product workbook has them
    pie.AddSeries();
  }
  workbook->GetWorksheet("Results").Activate();
  // Writes the month names into TempData, so it has to follow the creation of the sheets.
  SetLanguage(false);

  run.SheetRowCount = 1048576;
  run.SheetColumnCount = 16384;
  run.TempDir = folder.path().string() + "/";
  run.QuantityCount = 6;
  run.MaxLevels = 1;
  run.SpeedPosition = kSpeedSlot;
  run.DirectionPosition = kDirectionSlot;
  run.GustPosition = kGustSlot;
  run.SolarPosition = kSolarSlot;
  run.TemperaturePosition = kTemperatureSlot;
  run.ProductionPosition = kProductionSlot;
  // Quantities are counted from 1, so element 0 is left alone. These arrays are indexed by
  // quantity, while the statistics arrays are indexed by the record slots assigned above.
  for (int q = 1; q <= kQuantityCount; ++q) run.ReferenceInstrument[std::size_t(q)] = 1;
  run.QuantityPresent[kWindSpeed] = true;
  run.QuantityPresent[kWindDirection] = true;
  run.QuantityNames[kTemperature] = "Temperature";
  run.QuantityUnits[kTemperature] = "°C";
  run.QuantityNames[kRotorRpm] = "Rotor's RPM";
  run.TimeStepSeconds = 3600;
  run.PowerCurveName = "V90";
}

void TimePatternFixture::SetPeriod(double first, double last) {
  run.FirstDataTime = first;
  run.LastDataTime = last;
  run.AnalysisStart = first;
  run.AnalysisEnd = last;
  // Whole calendar years are covered: a period from 31 December 2020 to 1 January 2021 gives
  // arrays for both 2020 and 2021.
  const int y0 = Year(first), y1 = Year(last);
  run.StartYear = y0;
  run.EndYear = y1;
  const int q = run.QuantityCount, n = run.MaxLevels;
  // Each pair is an inclusive lower and upper bound, in the order slot, level, statistic, hour,
  // day, month, year; the setters must index in the same order. Every month gets 31 days. With 6
  // slots, 1 level and one year this makes 6 * 5 * 24 * 31 * 12 = 267840 elements.
  run.HourlyStats.Allocate({{1, q}, {1, n}, {1, 5}, {0, 23}, {1, 31}, {1, 12}, {y0, y1}});
  run.DailyStats.Allocate({{1, q}, {1, n}, {1, 5}, {1, 31}, {1, 12}, {y0, y1}});
  run.MonthlyStats.Allocate({{1, q}, {1, n}, {1, 5}, {1, 12}, {y0, y1}});
  run.YearlyStats.Allocate({{1, q}, {1, n}, {1, 5}, {y0, y1}});
  run.HourlyCount.Allocate({{1, q}, {1, n}, {0, 23}, {1, 31}, {1, 12}, {y0, y1}});
  run.DailyCount.Allocate({{1, q}, {1, n}, {1, 31}, {1, 12}, {y0, y1}});
  run.MonthlyCount.Allocate({{1, q}, {1, n}, {1, 12}, {y0, y1}});
  run.YearlyCount.Allocate({{1, q}, {1, n}, {y0, y1}});
}

void TimePatternFixture::SetLanguage(bool greek) {
  run.GreekResults = greek;
  Worksheet& t = workbook->GetWorksheet("TempData");
  // Long names go to rows 2 to 13 and short ones to rows 14 to 25 of column 26 (Z): March is in Z4
  // and "Mar" in Z16.
  for (int m = 1; m <= 12; ++m) {
    t.SetValue(m + 1, 26, greek ? kLongGr[m - 1] : kLongEn[m - 1]);
    t.SetValue(m + 13, 26, greek ? kShortGr[m - 1] : kShortEn[m - 1]);
  }
}

// Mean and total replace what was there, but the counts are added, so setting the same hour twice
// counts its records twice. Two different hours of one day with count 1 leave a day count of 2.
void TimePatternFixture::SetHour(int slot, int y, int m, int d, int h, float mean, float total,
                                 int count) {
  run.HourlyStats(slot, 1, 1, h, d, m, y) = mean;
  run.HourlyStats(slot, 1, 5, h, d, m, y) = total;
  run.HourlyCount(slot, 1, h, d, m, y) += count;
  run.DailyCount(slot, 1, d, m, y) += count;
  run.MonthlyCount(slot, 1, m, y) += count;
  run.YearlyCount(slot, 1, y) += count;
}

void TimePatternFixture::SetDay(int slot, int y, int m, int d, int k, float value) {
  run.DailyStats(slot, 1, k, d, m, y) = value;
}

void TimePatternFixture::SetMonth(int slot, int y, int m, int k, float value) {
  run.MonthlyStats(slot, 1, k, m, y) = value;
}

// Replaces the month's count and leaves the day and year counts as they are; a later SetHour in
// that month adds to this value.
void TimePatternFixture::SetMonthCount(int slot, int y, int m, int count) {
  run.MonthlyCount(slot, 1, m, y) = count;
}

std::string TimePatternFixture::SheetOrder() const {
  std::string out;
  for (velantis::Sheet* s : workbook->Sheets()) {
    if (!out.empty()) out += ",";
    out += s->name();
  }
  return out;
}

}  // namespace velantis::testing

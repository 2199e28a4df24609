/*
 * Lists the calendar months of a data period and compares record counts with the number of time
 * steps that a full month, year or day holds.
 */
#include "sheets/time_period.h"

#include "host/text/vb_date.h"

namespace velantis {

std::vector<CalendarMonth> MonthsBetween(int firstYear, int firstMonth, int lastYear,
                                         int lastMonth) {
  std::vector<CalendarMonth> months;
  for (int y = firstYear; y <= lastYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      // Only the first and last years are cut: November 2020 to February 2021 gives 2020-11,
      // 2020-12, 2021-01 and 2021-02.
      if (y == firstYear && m < firstMonth) continue;
      if (y == lastYear && m > lastMonth) break;
      months.push_back({y, m});
    }
  }
  return months;
}

std::vector<CalendarMonth> MonthsOfPeriod(double firstDataTime, double lastDataTime) {
  return MonthsBetween(Year(firstDataTime), Month(firstDataTime), Year(lastDataTime),
                       Month(lastDataTime));
}

int DaysInMonth(int year, int month) { return DaysInMonthOf(year, month); }

int DaysInYear(int year) { return IsLeapYearGregorian(year) ? 366 : 365; }

double MonthCompletenessPercent(long count, int year, int month, long timeStepSeconds) {
  // With a 600 s step a 30-day month expects 4320 records, so 2160 records give 50.
  return double(count) * 100.0 /
         (double(DaysInMonth(year, month)) * 24.0 * 3600.0 / double(timeStepSeconds));
}

double MonthCompletenessFraction(long count, int year, int month, long timeStepSeconds) {
  return double(count) /
         (double(DaysInMonth(year, month)) * 24.0 * 3600.0 / double(timeStepSeconds));
}

double YearCompletenessFraction(long count, int year, long timeStepSeconds) {
  return double(count) / (double(DaysInYear(year)) * 24.0 * 3600.0 / double(timeStepSeconds));
}

double DayCompletenessPercent(long count, long timeStepSeconds) {
  // The count passes through single precision first, which holds whole numbers up to 16777216
  // exactly.
  return double(float(count)) / ((3600.0 / double(timeStepSeconds)) * 24.0) * 100.0;
}

}  // namespace velantis

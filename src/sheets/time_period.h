#pragma once

// Calendar arithmetic shared by the time-pattern builders: the walk over the calendar months and
// years of the data period, month lengths, and the data completeness of a month, day or year.

#include <vector>

namespace velantis {

struct CalendarMonth {
  int year = 0;
  int month = 0;  // 1..12
  friend bool operator==(const CalendarMonth&, const CalendarMonth&) = default;
};

// Every calendar month from (firstYear, firstMonth) to (lastYear, lastMonth), both included, in
// date order. Empty when the end lies before the start.
std::vector<CalendarMonth> MonthsBetween(int firstYear, int firstMonth, int lastYear,
                                         int lastMonth);

// The calendar months touched by the period between two date values (serial day numbers).
std::vector<CalendarMonth> MonthsOfPeriod(double firstDataTime, double lastDataTime);

// 28..31.
int DaysInMonth(int year, int month);
int DaysInYear(int year);

// Records of a period against the time steps of the whole calendar period. A count above the
// expected number (duplicated records) gives more than 100; nothing is capped.
double MonthCompletenessPercent(long count, int year, int month, long timeStepSeconds);
double MonthCompletenessFraction(long count, int year, int month, long timeStepSeconds);
double YearCompletenessFraction(long count, int year, long timeStepSeconds);
// A day expects 24 * 3600 / step records.
double DayCompletenessPercent(long count, long timeStepSeconds);

// The five geometry rules of the monthly blocks.
// Day-by-hour table sheets: block k (1-based) starts at row 33k - 31; its day rows are
// 33k - 29 .. 33k + 1.
constexpr int DayHourBlockTopRow(int k) { return 33 * k - 31; }
constexpr int DayHourBlockFirstDayRow(int k) { return 33 * k - 29; }
constexpr int DayHourBlockLastDayRow(int k) { return 33 * k + 1; }
// Hourly value blocks on TempData: label row 745k - 743, hour rows 745k - 742 .. 745k + 1.
constexpr int HourlyBlockLabelRow(int k) { return 745 * k - 743; }
constexpr int HourlyBlockFirstRow(int k) { return 745 * k - 742; }
constexpr int HourlyBlockLastRow(int k) { return 745 * k + 1; }

}  // namespace velantis

#pragma once

// Dates as the spreadsheet host counts them: a Date is a double holding days since 30 December
// 1899 (day 0), the fraction being the time of day (one second is 1/86400). Before day 0 the
// whole part counts days backwards and the fraction is still the time of that day, so -1.25 is
// 29 December 1899 06:00. Splitting a date rounds it to the nearest second first, so a value a
// hair below midnight belongs to the next day.
// The helpers take any double: a day count beyond some 270 million years either side of day 0
// (or NaN) is no date, and throws std::out_of_range rather than being split.

#include <cstdint>

namespace velantis {

// The serials of the dates a spreadsheet calendar has: 01/01/1900 (1) up to, not including,
// 01/01/10000.
inline constexpr double kFirstCalendarSerial = 1;
inline constexpr double kAfterLastCalendarSerial = 2958466;

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 7;  // 1 = Sunday ... 7 = Saturday, as Weekday() gives by default
};

// DateSerial: the date of a year, month and day; months and days outside their range carry over
// (month 13 is January of the next year, day 0 the last day of the month before). Years 0 to 29
// mean 2000 to 2029, years 30 to 99 mean 1930 to 1999.
double DateSerial(int year, int month, int day);
// TimeSerial: the time of day as a fraction of a day; values outside their range carry over.
double TimeSerial(int hour, int minute, int second);

// The calendar parts of a date (rounded to the nearest second).
DateParts SplitDate(double date);

int Year(double date);
int Month(double date);
int Day(double date);
int Hour(double date);
int Minute(double date);
int Second(double date);
// 1 = Sunday ... 7 = Saturday.
int Weekday(double date);

// The whole day of a date (DateValue of its date part) and the time of day (TimeValue).
double DatePart(double date);
double TimePart(double date);

// Days from the civil date to 1899-12-30 and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

bool IsLeapYearGregorian(int year);
int DaysInMonthOf(int year, int month);

}  // namespace velantis

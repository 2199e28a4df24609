#include "host/text/vb_date.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

#include "velantis2_number_format.h"

namespace velantis {
namespace {

// Days of 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochOffset = -25569;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The largest day count the helpers take either side of day 0: some 270 million years, far
// beyond any calendar a date is read in, and seconds of it still count exactly in 64 bits.
constexpr double kLargestDays = 1e11;

void CheckDays(double days) {
  if (!(std::fabs(days) <= kLargestDays))
    throw std::out_of_range("the number " + numbers::FormatGeneral(days, 15) + " is beyond the days of a calendar");
}

// Whole seconds since 1899-12-30 00:00 on a continuous time line.
int64_t LinearSeconds(double date) {
  CheckDays(date);
  double day = std::trunc(date);
  double fraction = std::fabs(date - day);
  // Before day 0 the fraction adds to the time of the (earlier) day.
  double linear = date >= 0 ? date : day + fraction;
  return static_cast<int64_t>(std::llround(linear * 86400.0));
}

double FromLinearSeconds(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t in_day = seconds - days * 86400;
  if (days >= 0) return static_cast<double>(days) + static_cast<double>(in_day) / 86400.0;
  return static_cast<double>(days) - static_cast<double>(in_day) / 86400.0;
}

}  // namespace

// The Gregorian calendar repeats every 400 years (146097 days): <chrono> does the calendar within
// one such cycle and whole cycles are counted apart, so every year an int64 holds is exact.
constexpr int64_t kCycleDays = 146097;

int64_t DaysFromCivil(int64_t y, int m, int d) {
  CheckDays(static_cast<double>(y) * 366.0);
  // Months outside 1..12 carry into the year (13 is January of the next year, 0 December before).
  y += FloorDiv(m - 1, 12);
  m = static_cast<int>(m - 1 - FloorDiv(m - 1, 12) * 12) + 1;
  const int64_t cycles = FloorDiv(y, 400);
  const std::chrono::year_month_day first{std::chrono::year(static_cast<int>(y - cycles * 400)),
                                          std::chrono::month(static_cast<unsigned>(m)), std::chrono::day(1)};
  const int64_t since_1970 = std::chrono::sys_days(first).time_since_epoch().count();
  return cycles * kCycleDays + since_1970 - kEpochOffset + (int64_t{d} - 1);
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  CheckDays(static_cast<double>(days));
  const int64_t since_1970 = days + kEpochOffset;
  const int64_t cycles = FloorDiv(since_1970, kCycleDays);
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(since_1970 - cycles * kCycleDays))};
  year = static_cast<int>(static_cast<int64_t>(static_cast<int>(date.year())) + cycles * 400);
  month = static_cast<int>(static_cast<unsigned>(date.month()));
  day = static_cast<int>(static_cast<unsigned>(date.day()));
}

bool IsLeapYearGregorian(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonthOf(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYearGregorian(year)) return 29;
  return kDays[(month - 1) % 12];
}

double DateSerial(int year, int month, int day) {
  if (year >= 0 && year <= 29) year += 2000;
  if (year >= 30 && year <= 99) year += 1900;
  int64_t y = year + FloorDiv(int64_t{month} - 1, 12);
  int m = static_cast<int>(int64_t{month} - 1 - FloorDiv(int64_t{month} - 1, 12) * 12) + 1;
  return static_cast<double>(DaysFromCivil(y, m, 1) + (int64_t{day} - 1));
}

double TimeSerial(int hour, int minute, int second) {
  const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  return FromLinearSeconds(seconds);
}

DateParts SplitDate(double date) {
  const int64_t seconds = LinearSeconds(date);
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t in_day = seconds - days * 86400;
  DateParts p;
  CivilFromDays(days, p.year, p.month, p.day);
  p.hour = static_cast<int>(in_day / 3600);
  p.minute = static_cast<int>(in_day / 60 % 60);
  p.second = static_cast<int>(in_day % 60);
  // Day 0 (1899-12-30) was a Saturday.
  p.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
  return p;
}

int Year(double date) { return SplitDate(date).year; }
int Month(double date) { return SplitDate(date).month; }
int Day(double date) { return SplitDate(date).day; }
int Hour(double date) { return SplitDate(date).hour; }
int Minute(double date) { return SplitDate(date).minute; }
int Second(double date) { return SplitDate(date).second; }
int Weekday(double date) { return SplitDate(date).weekday; }

double DatePart(double date) {
  const int64_t seconds = LinearSeconds(date);
  return static_cast<double>(FloorDiv(seconds, 86400));
}

double TimePart(double date) {
  const int64_t seconds = LinearSeconds(date);
  return static_cast<double>(seconds - FloorDiv(seconds, 86400) * 86400) / 86400.0;
}

}  // namespace velantis

// Record times of the engine: signed 32-bit seconds since 2000-01-01 00:00:00, no time zone.
// The range covers 1931-12-13 to 2068-01-19; the engine rejects years before 1970.
#pragma once

#include <cstdint>

namespace velantis::engine {

struct CivilTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kEpochDays2000 = DaysFromCivil(2000, 1, 1);

constexpr bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int DaysInMonth(int y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[(m - 1) % 12];
}

// Seconds since the engine epoch as a 64-bit value (no range check).
constexpr int64_t SecondsSinceEpoch(const CivilTime& t) {
  return (DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
          kEpochDays2000) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// True when the time fits the packed form.
constexpr bool FitsPackedTime(int64_t seconds) { return seconds >= INT32_MIN && seconds <= INT32_MAX; }

constexpr int32_t PackTime(const CivilTime& t) { return static_cast<int32_t>(SecondsSinceEpoch(t)); }

constexpr CivilTime UnpackTime(int64_t packed) {
  int64_t days = packed >= 0 ? packed / 86400 : -((-packed + 86399) / 86400);
  int64_t secs = packed - days * 86400;
  int64_t z = days + kEpochDays2000 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  CivilTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>((secs % 3600) / 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

}  // namespace velantis::engine

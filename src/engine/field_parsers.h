// Readers of single fields of a data-file line: numbers, dates and times.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine_export.h"

namespace velantis::engine {

// Outcome of reading one field; the non-zero values are the run's result codes.
enum class FieldError : int32_t {
  kNone = 0,
  kMonth = 6,
  kHour = 7,
  kDateDigits = 9,
  kDayOfYear = 12,
  kTimeShape = 14,
  kYear = 15,
  kDay = 16,
  kMinute = 17,
  kSecond = 18,
};

// Number of a data field: optional sign, digits, "." decimals, optional exponent.
// Returns false for a field that is not a number. missing is set for the markers of a missing
// value (NA, N/A, "-", "--", "---", "*" and the values -999, -9999, -99999) and for the forms of
// a value that is not a finite number (IsNonFiniteText), which the caller tells apart.
VELANTIS_ENGINE_INTERNAL bool ParseNumber(std::string_view field, double& value, bool& missing);
// True for every form a program writes for a value it could not compute, in any letter case and
// with or without a sign: "nan", "nan(payload)", "inf" and "infinity" ("-nan" is what C's printf
// writes for a NaN with its sign bit set). A missing value where a file says so (a correlation's
// series files), else a wrong number.
VELANTIS_ENGINE_INTERNAL bool IsNonFiniteText(std::string_view field);

// Date of the day in days since 1970-01-01. code: 0 day first, 1 month first, 2 day of the year,
// 3 compact year first, 4 ISO 8601. For code 2 the field may carry the year (yyyy-ddd, yyyyddd);
// otherwise year is used as it comes in. When the field also carries a time (codes 3 and 4),
// secondsOfDay is set and hasTime is true.
struct ParsedDate {
  int64_t days = 0;
  bool hasTime = false;
  int32_t secondsOfDay = 0;
  bool yearGiven = true;
  int dayOfYear = 0;
  // The calendar date as read, also when it is no day of the calendar (31/04).
  int year = 0, month = 0, day = 0;
};
VELANTIS_ENGINE_INTERNAL FieldError ParseDate(std::string_view field, int32_t code, int defaultYear, ParsedDate& out);

// Time of day in seconds. code 0: hh:mm[:ss[.fff]], HHMM or HHMMSS; "24:00" is the end of the
// day (86400). code 1: seconds of the day = gain * raw + offset (may exceed one day).
VELANTIS_ENGINE_INTERNAL FieldError ParseTime(std::string_view field, int32_t code, double gain, double offset, int64_t& seconds);

// True when the field holds no digit at all (a text such as a repeated header).
bool HasNoDigit(std::string_view field);

}  // namespace velantis::engine

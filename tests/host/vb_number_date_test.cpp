/*
 * Checks the conversions between text, numbers and dates. A date is a double: its whole part
 * counts days from 30 December 1899 and its fraction is the time of day. Text that is no number
 * and values too large for the integer type give an empty optional, while dates beyond the
 * supported range throw std::out_of_range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "host/text/vb_date.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"

namespace velantis {
namespace {

// The whole text must be a number once outer blanks are dropped; "1 2" and "1e" fail. D works as
// an exponent letter like E, and only the given separator is accepted, so "2,5" fails with a
// point.
TEST(VbNumber, ParseNumberTable) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", '.', 12.0},      {" 12 ", '.', 12.0},    {"-2.5", '.', -2.5},   {"+.5", '.', 0.5},
      {"1e3", '.', 1000.0},   {"1D2", '.', 100.0},    {"2.", '.', 2.0},      {"2,5", ',', 2.5},
      {"2,5", '.', std::nullopt}, {"", '.', std::nullopt}, {"abc", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt}, {"1e", '.', std::nullopt}, {"-", '.', std::nullopt},
      {"1 2", '.', std::nullopt}, {"a;b", '.', std::nullopt}, {".", '.', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text, c.separator), c.value) << c.text;
}

// The range is checked after rounding: 32767.4 becomes 32767 and fits 16 bits, but 32767.5 goes to
// the even 32768 and does not. -32768.5 goes to -32768 and still fits.
TEST(VbNumber, WholeNumbersRoundHalfToEven) {
  struct Case {
    double value;
    std::optional<int32_t> as_long;
    std::optional<int16_t> as_integer;
  };
  const Case cases[] = {
      {0.5, 0, 0},          {1.5, 2, 2},         {2.5, 2, 2},       {-0.5, 0, 0},
      {-1.5, -2, -2},       {2.4999, 2, 2},      {2.5001, 3, 3},    {32767.4, 32767, 32767},
      {32767.5, 32768, std::nullopt},           {-32768.5, -32768, -32768},
      {2147483647.4, 2147483647, std::nullopt}, {2147483647.5, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToLong(c.value), c.as_long) << c.value;
    EXPECT_EQ(ToInteger(c.value), c.as_integer) << c.value;
  }
}

TEST(VbDate, SerialsAndParts) {
  EXPECT_EQ(DateSerial(1899, 12, 30), 0);
  EXPECT_EQ(DateSerial(1900, 1, 1), 2);
  EXPECT_EQ(DateSerial(2013, 1, 1), 41275);
  EXPECT_EQ(DateSerial(2013, 13, 1), DateSerial(2014, 1, 1));
  // Day 0 is the day before the first, so it gives the last day of the previous month.
  EXPECT_EQ(DateSerial(2013, 3, 0), DateSerial(2013, 2, 28));
  EXPECT_EQ(DateSerial(2012, 0, 1), DateSerial(2011, 12, 1));
  EXPECT_EQ(DateSerial(13, 1, 1), 41275);  // two-digit years 0..29 are 2000..2029
  EXPECT_EQ(DateSerial(99, 1, 1), DateSerial(1999, 1, 1));
  EXPECT_DOUBLE_EQ(TimeSerial(6, 0, 0), 0.25);
  EXPECT_DOUBLE_EQ(TimeSerial(0, 90, 0), TimeSerial(1, 30, 0));

  struct Case {
    double date;
    int y, mo, d, h, mi, s, weekday;
  };
  // For a negative date the fraction still counts forward from midnight: -1.25 is day -1 at 06:00,
  // not 18:00 on day -2 as rounding down would give. Seconds are rounded, so 143 steps of ten
  // minutes give exactly 23:50:00 despite binary error. Weekdays run from Sunday as 1 to Saturday
  // as 7.
  const Case cases[] = {
      {0, 1899, 12, 30, 0, 0, 0, 7},
      {41275.5, 2013, 1, 1, 12, 0, 0, 3},
      {41275 + 10.0 / 1440 * 143, 2013, 1, 1, 23, 50, 0, 3},
      {41275 + 86399.4 / 86400, 2013, 1, 1, 23, 59, 59, 3},
      {41275.999999999, 2013, 1, 2, 0, 0, 0, 4},  // a hair below midnight is the next day
      {-1.25, 1899, 12, 29, 6, 0, 0, 6},
      {60, 1900, 2, 28, 0, 0, 0, 4},
      {DateSerial(2000, 2, 29), 2000, 2, 29, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const DateParts p = SplitDate(c.date);
    EXPECT_EQ(p.year, c.y) << c.date;
    EXPECT_EQ(p.month, c.mo) << c.date;
    EXPECT_EQ(p.day, c.d) << c.date;
    EXPECT_EQ(p.hour, c.h) << c.date;
    EXPECT_EQ(p.minute, c.mi) << c.date;
    EXPECT_EQ(p.second, c.s) << c.date;
    EXPECT_EQ(p.weekday, c.weekday) << c.date;
  }
  EXPECT_EQ(Year(41275.5), 2013);
  EXPECT_EQ(DatePart(41275.75), 41275);
  EXPECT_DOUBLE_EQ(TimePart(41275.75), 0.75);
}

// Any double reaches the date helpers (a cell, a settings value): a number beyond the days of a
// calendar is an error, never split into parts by an overflowing computation.
TEST(VbDate, NumbersBeyondAnyCalendarAreErrors) {
  // NaN is in the list because every ordered comparison with it is false, so a check for "too
  // large" alone would let it pass.
  for (const double date : {1e308, -1e308, 1e12, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(SplitDate(date), std::out_of_range) << date;
    EXPECT_THROW(DatePart(date), std::out_of_range) << date;
    EXPECT_THROW(TimePart(date), std::out_of_range) << date;
    EXPECT_THROW(FormatDate(date, "dd/mm/yyyy hh:nn:ss"), std::out_of_range) << date;
  }
  EXPECT_THROW(DateSerial(std::numeric_limits<int>::max(), 1, 1), std::out_of_range);
  EXPECT_EQ(SplitDate(3000000).year, 10113);  // beyond 9999, but still a day
  // Day 1 is serial 41275, so day n is 41274 + n. The sum is done in double because it would
  // overflow an int.
  EXPECT_EQ(DateSerial(2013, 1, std::numeric_limits<int>::min()), 41275.0 - 1 + std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace velantis

/*
 * Tests the small readers that turn text and packed numbers into the engine's values: times,
 * dates, numbers, the settings file, excluded periods and wind sectors. Most tests walk a table of
 * inputs with the expected value or error and compare the value only where reading should succeed.
 * Numbers get a second test, which takes std::from_chars as the measure and compares bit by bit
 * over fixed and generated texts. The tests share no state, so each can be run or changed alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <string>

#include "excluded_periods.h"
#include "field_parsers.h"
#include "ini_reader.h"
#include "packed_time.h"
#include "sector_table.h"
#include "velantis2.h"

namespace velantis::engine {
namespace {

TEST(PackedTime, UnpacksTheEngineEpochBothWays) {
  struct Case {
    // Signed seconds from the start of 2000, so earlier times are negative and the largest value
    // falls in January 2068. The last row is one second before day 790, 1 March 2002, which shows
    // that 2002 has no 29 February.
    int32_t packed;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {0, 2000, 1, 1, 0, 0, 0},
      {-1, 1999, 12, 31, 23, 59, 59},
      {410314200, 2013, 1, 1, 0, 10, 0},
      {-946684800, 1970, 1, 1, 0, 0, 0},
      {INT32_MAX, 2068, 1, 19, 3, 14, 7},
      {68256000 - 1, 2002, 2, 28, 23, 59, 59},
  };
  for (const Case& c : cases) {
    // timeunpack writes through pointers to 16-bit integers, so these cannot be plain int like the
    // expected fields.
    int16_t y, mo, d, h, mi, s;
    timeunpack(&c.packed, &y, &mo, &d, &h, &mi, &s);
    EXPECT_EQ(y, c.y) << c.packed;
    EXPECT_EQ(mo, c.mo) << c.packed;
    EXPECT_EQ(d, c.d) << c.packed;
    EXPECT_EQ(h, c.h) << c.packed;
    EXPECT_EQ(mi, c.mi) << c.packed;
    EXPECT_EQ(s, c.s) << c.packed;
    // The way back: the same fields must pack to the number they came from, negative ones
    // included.
    EXPECT_EQ(PackTime(CivilTime{c.y, c.mo, c.d, c.h, c.mi, c.s}), c.packed);
  }
}

TEST(FieldParsers, ReadDatesOfEveryFormatCode) {
  struct Case {
    const char* text;
    // Order of the date's parts: 0 day first, 1 month first, 2 day of the year, 3 and 4 year
    // first. A leading four-digit group is taken as the year even under code 0, as "2010/03/05"
    // shows.
    int code;
    int y, m, d;
    // The part at fault. "05/13/2010" with the day first has month 13, while "29/02/2021" has a
    // valid month but no such day.
    FieldError error;
  } cases[] = {
      {"05/03/2010", 0, 2010, 3, 5, FieldError::kNone},
      {"5.3.10", 0, 2010, 3, 5, FieldError::kNone},
      {"050310", 0, 2010, 3, 5, FieldError::kNone},
      {"05032010", 0, 2010, 3, 5, FieldError::kNone},
      {"03/05/2010", 1, 2010, 3, 5, FieldError::kNone},
      {"2010-064", 2, 2010, 3, 5, FieldError::kNone},
      {"64", 2, 2010, 3, 5, FieldError::kNone},
      {"20100305", 3, 2010, 3, 5, FieldError::kNone},
      {"2010-03-05", 4, 2010, 3, 5, FieldError::kNone},
      {"2010/03/05", 0, 2010, 3, 5, FieldError::kNone},
      {"2010-03-05T14:20:00+02:00", 4, 2010, 3, 5, FieldError::kNone},
      {"05/13/2010", 0, 0, 0, 0, FieldError::kMonth},
      {"32/01/2010", 0, 0, 0, 0, FieldError::kDay},
      {"29/02/2021", 0, 0, 0, 0, FieldError::kDay},
      {"01/01/1965", 0, 0, 0, 0, FieldError::kYear},
      {"10508", 0, 0, 0, 0, FieldError::kDateDigits},
      {"400", 2, 0, 0, 0, FieldError::kDayOfYear},
  };
  for (const Case& c : cases) {
    ParsedDate p;
    // The 2010 is the year for texts that carry none: "64" under code 2 is day 64 of 2010, and 31
    // + 28 + 5 makes it 5 March.
    EXPECT_EQ(ParseDate(c.text, c.code, 2010, p), c.error) << c.text;
    if (c.error == FieldError::kNone) {
      EXPECT_EQ(p.days, DaysFromCivil(c.y, static_cast<unsigned>(c.m), static_cast<unsigned>(c.d))) << c.text;
    }
  }
  ParsedDate iso;
  // An ISO text may carry the time of day along with the date; it comes back in the same result,
  // flagged by hasTime.
  ASSERT_EQ(ParseDate("2010-03-05T14:20:30Z", 4, 2010, iso), FieldError::kNone);
  EXPECT_TRUE(iso.hasTime);
  EXPECT_EQ(iso.secondsOfDay, 14 * 3600 + 20 * 60 + 30);
}

TEST(FieldParsers, ReadTimesAndNumbers) {
  struct Case {
    const char* text;
    // Code 0 reads clock text. Code 1 reads a number and applies gain and offset, so 14.5 with a
    // gain of 3600 gives 52200 seconds.
    int code;
    double gain, offset;
    // Seconds from midnight. 24:00 is accepted as 86400, the end of the day, whereas 25:00 is an
    // hour error.
    int64_t seconds;
    FieldError error;
  } cases[] = {
      {"14:20", 0, 1, 0, 51600, FieldError::kNone},
      {"14:20:30", 0, 1, 0, 51630, FieldError::kNone},
      {"1420", 0, 1, 0, 51600, FieldError::kNone},
      {"24:00", 0, 1, 0, 86400, FieldError::kNone},
      {"14.5", 1, 3600, 0, 52200, FieldError::kNone},
      {"25:00", 0, 1, 0, 0, FieldError::kHour},
      {"12:61", 0, 1, 0, 0, FieldError::kMinute},
      {"12:10:75", 0, 1, 0, 0, FieldError::kSecond},
      {"12h30", 0, 1, 0, 0, FieldError::kTimeShape},
      // Seconds beyond the span of the engine's times (found by fuzzing: an undefined conversion).
      {"7.7e115", 1, 1, 0, 0, FieldError::kHour},
      {"-5", 1, 1, 0, 0, FieldError::kHour},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a parser that reports success without storing a result fails the
    // comparison.
    int64_t s = -1;
    EXPECT_EQ(ParseTime(c.text, c.code, c.gain, c.offset, s), c.error) << c.text;
    if (c.error == FieldError::kNone) {
      EXPECT_EQ(s, c.seconds) << c.text;
    }
  }
  struct Num {
    const char* text;
    // Two separate answers: ok says the text was understood, missing says that it stands for no
    // value. "-999.0" and an empty text are both; "1,5" is neither, as a comma is no decimal
    // point. "1e999" overflows and is refused, while a written "inf" counts as missing.
    bool ok, missing;
    double value;
  } nums[] = {{"12.5", true, false, 12.5}, {"-3", true, false, -3}, {"+1e2", true, false, 100},
              {"-999.0", true, true, 0},   {"NaN", true, true, 0},  {"", true, true, 0},
              {"1,5", false, false, 0},    {"abc", false, false, 0},
              // What printf writes for a NaN with its sign bit set, read as "nan" is; every other
              // form of a value that is not a finite number too (the caller tells them apart).
              {"-nan", true, true, 0},     {"+NaN", true, true, 0},  {"-nanx", false, false, 0},
              {"inf", true, true, 0},      {"-Infinity", true, true, 0}, {"nan(123)", true, true, 0},
              {"nan(1 2)", false, false, 0}, {"infinit", false, false, 0}, {"1e999", false, false, 0}};
  for (const Num& n : nums) {
    double v = 0;
    bool missing = false;
    EXPECT_EQ(ParseNumber(n.text, v, missing), n.ok) << n.text;
    if (n.ok) {
      // Checked only for a text that was understood; the value in turn only where one is present.
      EXPECT_EQ(missing, n.missing) << n.text;
    }
    if (n.ok && !n.missing) {
      EXPECT_DOUBLE_EQ(v, n.value) << n.text;
    }
  }
}

// A data value is the double std::from_chars reads from its text, bit for bit, and a text that
// from_chars does not read whole (or reads as infinite) is no value.
TEST(FieldParsers, NumbersAreTheDoublesFromCharsReads) {
  // Returns nothing because the fatal assertion inside needs a void function. Such a failure
  // leaves only this call, and the remaining texts are still tried.
  auto expectSameAsFromChars = [](const std::string& text) {
    double v = 0;
    bool missing = false;
    const bool ok = ParseNumber(text, v, missing);
    if (text == "-") {  // a marker of a missing value, not a number
      EXPECT_TRUE(ok && missing);
      return;
    }
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars does not accept a leading plus, so one is skipped. What follows is read as usual,
    // and by this rule "+-5" counts as -5.
    if (b < e && *b == '+') ++b;
    double expected = 0;
    const auto r = std::from_chars(b, e, expected);
    // The first character is tested because from_chars also reads words such as "inf". An empty
    // text or such a word must not be added to the list below: ParseNumber accepts it as missing,
    // and the comparison of ok would fail.
    const bool expectedOk = b < e && ((*b >= '0' && *b <= '9') || *b == '-' || *b == '.') &&
                            r.ec == std::errc() && r.ptr == e && std::isfinite(expected);
    ASSERT_EQ(ok, expectedOk) << text;
    if (ok) {
      // Comparing bits tells -0 from 0 and shows an error in the last place, which a comparison of
      // doubles with a tolerance would hide.
      EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(expected)) << text;
    }
  };
  // Signs, stray characters and lengths around the limits of a double. 9007199254740993 is 2^53 +
  // 1, which no double can hold, so it has to be rounded.
  for (const char* text : {"0", "-0", "-0.0", "0.1", "0.3", "1.", ".5", "-.5", "-5.", "00012.50", "9007199254740993",
                           "123456789012345", "1234567890123456", "0.12345678901234", "0.123456789012345",
                           "0.0000000000000000000001", "0.00000000000000000000001", "4.35", "-12.345", "1e5", "1.5e-3",
                           "1.5.5", "--5", "+-5", "5-", " 5", "5 ", ".", "-", "+", "+.", "0x1p3", "1e400",
                           "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000"
                           "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000.5"})
    expectSameAsFromChars(text);
  // Decimals of every length up to 17 digits, with the point anywhere: the cases where a value
  // read digit by digit would round differently.
  uint64_t seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps by definition and the seed is fixed, so each run tries the same
    // 200,000 texts and a failure can be repeated.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const int length = 1 + static_cast<int>((seed >> 33) % 17);
    std::string digits;
    uint64_t d = seed;
    for (int k = 0; k < length; ++k) {
      // Takes the top five bits, 0 to 31, and reduces them to a digit; the high bits of such a
      // generator vary better than the low ones.
      digits += static_cast<char>('0' + (d >> 59) % 10);
      d = d * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    // Ranges from 0 to length. For the digits 1234, 0 gives ".1234", 2 gives "12.34" and 4 gives
    // "1234" without a point.
    const size_t point = static_cast<size_t>((seed >> 20) % (length + 1));
    std::string text = (seed & 1 ? "-" : "") + digits.substr(0, point) + (point < digits.size() ? "." : "") +
                       digits.substr(point);
    expectSameAsFromChars(text);
  }
}

TEST(RunConfigReader, ReadsTheSettingsFileOfTheAddin) {
  const char* text =
      "4.37,\"16.0\",0,0\r\n"
      "5,1,2,0,3,0,0,0,0,0,0,0,0,0,0,4,5\r\n"
      "\"20200101000000\",\"20201231235000\"\r\n"
      "1,2,1000\r\n"
      "14,\"/data/mast.txt\"\r\n"
      "2,3,1.02,0.3,0,5,1,0,0,2\r\n"
      "1,7,1,0,0,1\r\n"
      "1,8,1,0,0,1\r\n"
      "2,1,1,0\r\n"
      "1,0,0\r\n"
      "2,10,30,\r\n"
      "0,\"\"\r\n"
      "0,\"\"\r\n"
      "Site, \"north\"\r\n"
      "Second title\r\n";
  RunConfig c;
  // An empty string means success; otherwise the returned text describes the fault.
  ASSERT_EQ(ParseRunConfig(text, c), "");
  EXPECT_EQ(c.quantityCount, 5);
  EXPECT_EQ(c.position[kTemperature], 3);
  EXPECT_EQ(c.extraPosition, 4);
  EXPECT_EQ(c.analysisEnd.month, 12);
  EXPECT_EQ(c.analysisEnd.minute, 50);
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0].path, "/data/mast.txt");
  ASSERT_EQ(c.files[0].columns[kSpeed].size(), 2u);
  EXPECT_FLOAT_EQ(c.files[0].columns[kSpeed][0].gain, 1.02f);
  EXPECT_FLOAT_EQ(c.files[0].columns[kSpeed][1].column, 5);
  EXPECT_EQ(c.referenceInstrument[kSpeed], 2);
  EXPECT_FLOAT_EQ(c.files[0].timeColumn, 2);
  // The leading 2 is the count and not a height, and the comma at the end of that line adds no
  // third value.
  EXPECT_EQ(c.heights, (std::vector<float>{10, 30}));
  // A title is taken as the whole line, so its comma and quotes stay in it.
  EXPECT_EQ(c.title1, "Site, \"north\"");

  std::string broken = text;
  // Drops two values from the seventh line. The message has to name that line, counted from 1, so
  // that the user can find it.
  broken.replace(broken.find("1,7,1,0,0,1"), 11, "1,7,1,0");
  EXPECT_NE(ParseRunConfig(broken, c).find("line 7"), std::string::npos);
}

TEST(ExcludedPeriods, ReadsPeriodsWithAnySeparators) {
  int skipped = 0;
  const auto p = ParseExcludedPeriods(
      "Exclude data in between time periods (including both limits):\r\n"
      "dd/mm/yyyy hh:nn:ss - dd/mm/yyyy hh:nn:ss\r\n"
      "01/03/2021 10:00:00 - 01/03/2021 12:00:00\r\n"
      "02.03.2021 10.00.00 - 02.03.2021 09.00.00\r\n"
      "05-03-2021 00:00:00 - 06-03-2021 00:00:00\r\n",
      skipped);
  // The two heading lines do not count as skipped, and date and time may use slashes, dots or
  // hyphens. Fatal, since the checks below index the periods.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(skipped, 1);  // start after end
  EXPECT_EQ(p[0].to - p[0].from, 7200);
  EXPECT_EQ(p[1].to - p[1].from, 86400);
}

TEST(SectorTable, FindsSectorsLikeTheAddin) {
  // Four sectors of 90 degrees, the first centred on north from 315 to 45. A lower limit belongs
  // to its sector, so 45 is already in sector 2.
  const SectorTable t = BuildSectorTable(4);
  EXPECT_EQ(t.Find(315), 1);
  EXPECT_EQ(t.Find(44.9f), 1);
  EXPECT_EQ(t.Find(45), 2);
  EXPECT_EQ(t.Find(135), 3);
  EXPECT_EQ(t.Find(359.99f), 1);
  // A negative direction is wrapped, -5 being 355. NaN gives 0, which is free for "no sector"
  // because sectors count from 1.
  EXPECT_EQ(t.Find(-5), 1);
  EXPECT_EQ(t.Find(std::nanf("")), 0);
  const SectorTable s16 = BuildSectorTable(16);
  // 16 sectors are 22.5 degrees wide, so the first begins half a width before north: 360 - 11.25 =
  // 348.75.
  EXPECT_FLOAT_EQ(s16.limits[0], 348.75f);
  EXPECT_FLOAT_EQ(s16.limits[1], 11.25f);
  // The names count from 0, unlike the numbers Find returns: index 15 is the sixteenth sector.
  EXPECT_EQ(s16.namesEnglish[15], "NNW");
  EXPECT_EQ(BuildSectorTable(12).namesEnglish[1], "NNE");
}

}  // namespace
}  // namespace velantis::engine

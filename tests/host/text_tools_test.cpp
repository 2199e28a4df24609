// The shared text helpers, the one rule for names (sheets, charts, series and shapes alike), the
// rounding of halves to even, and day counts of the date serial.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_date.h"
#include "host/text/vb_number.h"

namespace velantis {
namespace {

// Two names match when their letters differ only in case, for ASCII and for Greek including
// accented letters. The final sigma counts as a plain sigma ("λόγοσ" equals "λόγος"), but a
// missing accent, a trailing blank or the case of "Ü" keeps names apart.
TEST(TextTools, NamesFoldAsciiAndGreekCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Summary", "SUMMARY", true},       {"Σύνοψη", "ΣΎΝΟΨΗ", true},     {"Ανάλυση", "ΑΝΆΛΥΣΗ", true},
      {"έτος", "ΈΤΟΣ", true},             {"ήλιος", "ΉΛΙΟΣ", true},       {"ίσος", "ΊΣΟΣ", true},
      {"όροι", "ΌΡΟΙ", true},             {"ύψος", "ΎΨΟΣ", true},         {"ώρα", "ΏΡΑ", true},
      {"λόγος", "ΛΌΓΟΣ", true},           {"λόγοσ", "λόγος", true},       {"Ανάλυση", "Αναλυση", false},
      {"Chart 1", "Chart 2", false},      {"Data", "Data ", false},       {"", "", true},
      {"TempData", "tempdata", true},     {"Ü", "ü", false},
      // A character of four bytes is one character, not its bytes read one by one as ð and three
      // no-break spaces.
      {"\U00020820", "\u00F0\u00A0\u00A0\u00A0", false}, {"\U0001F32C", "\U0001F32C", true},
  };
  for (const Case& c : cases) {
    // Each pair is compared in both orders, so folding that reaches only one of the two arguments
    // cannot pass.
    EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameNameIgnoringCase(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

// The lookups must agree with SameNameIgnoringCase: each object gets a mixed-case Greek name and
// is searched for by its capitals.
TEST(TextTools, SheetsChartsSeriesAndShapesAreFoundByTheSameRule) {
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Ροδόγραμμα");
  ChartObject& chart = ws.AddChart(0, 0, 100, 100, "Διάγραμμα Ταχύτητας");
  chart.chart.AddSeries().name = "Συχνότητα";
  ws.AddDropDown("Επιλογή Τομέα", 0, 0, 50, 20);

  // Comparing addresses proves that the lookup returns the stored object itself and not an equal
  // one.
  EXPECT_EQ(wb.FindWorksheet("ΡΟΔΌΓΡΑΜΜΑ"), &ws);
  EXPECT_EQ(ws.FindChart("ΔΙΆΓΡΑΜΜΑ ΤΑΧΎΤΗΤΑΣ"), &chart);
  // ASSERT stops the test here on a null result, because the next line dereferences it.
  ASSERT_NE(chart.chart.FindSeries("ΣΥΧΝΌΤΗΤΑ"), nullptr);
  EXPECT_EQ(chart.chart.FindSeries("ΣΥΧΝΌΤΗΤΑ")->name, "Συχνότητα");
  ASSERT_NE(ws.FindShape("ΕΠΙΛΟΓΉ ΤΟΜΈΑ"), nullptr);
  EXPECT_EQ(ws.FindChart("Διάγραμμα Ταχυτητας"), nullptr);  // an accent is not a case
}

TEST(TextTools, TrimCaseSplitAndReplace) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta \t"), "\ta \t");  // only blanks
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimmedView(" \t7.5\t ", " \t"), "7.5");
  EXPECT_EQ(TrimWhitespace("\r\n A1:B2 \v\f"), "A1:B2");
  EXPECT_EQ(AsciiLower("STALL Ωμέγα"), "stall Ωμέγα");  // Greek bytes kept as they are
  EXPECT_EQ(AsciiUpper("ver. 2a"), "VER. 2A");
  EXPECT_EQ(FindIgnoringCase("Wind Speed [m/s]", "SPEED"), 5u);
  // An empty search text finds nothing, unlike std::string::find, which would report position 0.
  EXPECT_EQ(FindIgnoringCase("abc", ""), std::string::npos);
  EXPECT_EQ(FindIgnoringCase("ab", "abc"), std::string::npos);

  struct SplitCase {
    const char* text;
    std::vector<std::string> items;
  } splits[] = {
      {"", {}}, {"7", {"7"}}, {"7;6;5", {"7", "6", "5"}}, {"a;;b", {"a", "", "b"}}, {";", {"", ""}},
      {"10; 38 ;", {"10", " 38 ", ""}},
  };
  // Text with n separators gives n + 1 items, so ";" gives two empty ones, but empty text gives
  // none at all. Blanks stay: "10; 38 ;" yields "10", " 38 " and "".
  for (const SplitCase& c : splits) EXPECT_EQ(SplitAt(c.text, ';'), c.items) << c.text;

  EXPECT_EQ(ReplaceAll("m5.xls.xls", ".xls", ".txt"), "m5.txt.txt");
  EXPECT_EQ(ReplaceAll("1.5", ".", ","), "1,5");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // a replacement is not searched again
  // An empty search text leaves the input as it is; it would otherwise match at every position.
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

// A tie is judged on the decimal digits, not on the binary value. The double 2.675 lies slightly
// below its decimal form and still counts as a tie, going to 2.68. 0.35f widens to about
// 0.349999994 and also rounds as a tie, while 0.34999 is a real difference and gives 0.3.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbourOnTheDecimalForm) {
  struct Case {
    double value;
    int digits;
    double rounded;
  } cases[] = {
      {0.25, 1, 0.2},  {0.35, 1, 0.4},       {-0.25, 1, -0.2},       {15.5, 0, 16},        {14.5, 0, 14},
      {0.26, 1, 0.3},  {0.35f, 1, 0.4},      {0.45f, 1, 0.4},        {2.675, 2, 2.68},     {1.0005, 3, 1.0},
      {-1.35, 1, -1.4}, {0.34999, 1, 0.3},   {123.456789, 6, 123.456789},
  };
  for (const Case& c : cases) EXPECT_NEAR(RoundHalfEven(c.value, c.digits), c.rounded, 1e-12) << c.value;

  struct WholeCase {
    double value;
    int rounded;
  } wholes[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {7.49, 7}, {0.5, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN},
      {std::nan(""), 0}, {INFINITY, 0},
  };
  // Values beyond the range of int are clamped to its ends, so a plain cast, undefined for them,
  // will not do. NaN and infinity both give 0, so infinity is not clamped as 1e300 is.
  for (const WholeCase& c : wholes) EXPECT_EQ(RoundHalfEvenToInt(c.value), c.rounded) << c.value;
}

// Serial 0 is 30 December 1899. 28 February 1900 is 60 and 1 March is 61, so 1900 has no leap day
// here.
TEST(DateSerialDays, KnownDaysAroundTheFirstOfMarch1900AndLeapDays) {
  struct Case {
    int year, month, day;
    int64_t serial;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1},   {1900, 1, 1, 2},      {1900, 2, 28, 60},  {1900, 3, 1, 61},
      {1904, 2, 29, 1521}, {2000, 2, 29, 36585}, {2000, 3, 1, 36586}, {2013, 1, 1, 41275}, {1800, 1, 1, -36522},
      {2100, 3, 1, 73110}, {1600, 2, 29, -109512},
      {2013, 13, 1, 41640}, {2013, 0, 1, 41244},  // months outside 1..12 carry into the year
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.serial) << c.year << "-" << c.month << "-" << c.day;
    // The way back yields a normalised date, 2014-1-1 for 41640 and not month 13 of 2013, so these
    // rows are checked in one direction only.
    if (c.month < 1 || c.month > 12) continue;
    int y = 0, m = 0, d = 0;
    CivilFromDays(c.serial, y, m, d);
    // Packing the date into one number, 20000229 for 29 February 2000, compares all three parts at
    // once.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.serial;
  }
}

TEST(DateSerialDays, EveryDayRoundTripsAndFollowsTheDayBefore) {
  // Spans around the turn of 1900 (no 29 February), 2000 (one) and 2100, far back and far ahead.
  for (const int64_t first : {int64_t{-800}, int64_t{36000}, int64_t{72500}, int64_t{-700000}, int64_t{3000000}}) {
    int py = 0, pm = 0, pd = 0;
    // The day before the span is the predecessor for the first pass of the loop.
    CivilFromDays(first - 1, py, pm, pd);
    for (int64_t serial = first; serial < first + 1200; ++serial) {
      int y = 0, m = 0, d = 0;
      CivilFromDays(serial, y, m, d);
      ASSERT_EQ(DaysFromCivil(y, m, d), serial);
      const bool next_day = y == py && m == pm && d == pd + 1;
      // A new month may start only after the last day of the previous one: 1 March 1900 must
      // follow 28 February, and 1 January must follow 31 December of the year before.
      const bool next_month = d == 1 && pd == DaysInMonthOf(py, pm) && ((y == py && m == pm + 1) || (y == py + 1 && m == 1 && pm == 12));
      ASSERT_TRUE(next_day || next_month) << serial << ": " << y << "-" << m << "-" << d;
      if (m == 2 && d == 29) {
        EXPECT_TRUE(IsLeapYearGregorian(y)) << y;
      }
      py = y, pm = m, pd = d;
    }
  }
}

}  // namespace
}  // namespace velantis

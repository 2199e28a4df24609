/*
 * Checks how numbers and dates become text: the default form, the form with a reserved sign
 * position, and forms controlled by a mask. A Locale argument changes separators and month and day
 * names; without one, the tests expect a decimal point and English names.
 */
#include "host/text/vb_text.h"

#include <gtest/gtest.h>

#include "host/text/vb_date.h"

namespace velantis {
namespace {

// A Single shows at most 7 significant digits and a Double at most 15. Larger whole numbers switch
// to an exponent, so 1234567 stays plain while 123456789 becomes 1.234568E+08. Small ones switch
// between 0.0001 and 0.00001.
TEST(VbText, DefaultTextOfSingleAndDouble) {
  struct Case {
    float value;
    const char* text;
  };
  const Case singles[] = {
      {4.37f, "4.37"},      {1.0f, "1"},          {0.0f, "0"},          {-0.5f, "-0.5"},
      {40.5f, "40.5"},      {1.0f / 3, "0.3333333"}, {123456789.0f, "1.234568E+08"},
      {0.0001f, "0.0001"},  {0.00001f, "1E-05"},  {1234567.0f, "1234567"}, {0.1f, "0.1"},
  };
  for (const Case& c : singles) EXPECT_EQ(SingleText(c.value), c.text) << c.text;
  EXPECT_EQ(SingleText(2.5f, Locale::Greek()), "2,5");
  EXPECT_EQ(DoubleText(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(DoubleText(0.1f), "0.100000001490116");  // a Single widened to a Double
  EXPECT_EQ(DoubleText(1e15), "1E+15");
}

// A number that is not negative gets a blank where the minus would stand, and the zero before the
// decimal point is dropped: 0.5 gives " .5".
TEST(VbText, StrReservesTheSignPosition) {
  EXPECT_EQ(Str(2), " 2");
  EXPECT_EQ(Str(-3), "-3");
  EXPECT_EQ(Str(0), " 0");
  EXPECT_EQ(Str(459.001), " 459.001");
  EXPECT_EQ(Str(0.5), " .5");
  EXPECT_EQ(Str(-0.25), "-.25");
  EXPECT_EQ(StrSingle(1.1f), " 1.1");
}

// Masks round ties away from zero, 2.5 to 3 and -2.5 to -3, unlike ToLong, which gives 2 and -2. A
// percent sign multiplies by 100 before rounding: 0.12345 becomes 12.345 and then 12.35%. A value
// rounded to zero loses its minus, and sections after ";" serve negative numbers and zero.
TEST(VbText, NumberMasks) {
  struct Case {
    double value;
    const char* mask;
    const char* text;
  };
  const Case cases[] = {
      {3.14159, "0.00", "3.14"},   {2.345, "0.00", "2.35"},     {2.5, "0", "3"},
      {3.5, "0", "4"},             {-2.5, "0", "-3"},           {0.05, "0.0", "0.1"},
      {0.04, "0.0", "0.0"},        {-0.001, "0.00", "0.00"},    {7.25, "#0.0", "7.3"},
      {0.5, "#0.0", "0.5"},        {0.5, "#.0", ".5"},          {10, "#", "10"},
      {0, "#", ""},                {0.4, "#", ""},              {0.123, "0.0%", "12.3%"},
      {0.12345, "0.00%", "12.35%"}, {0.5, "0%", "50%"},         {1234567.891, "#,##0.00", "1,234,567.89"},
      {999.995, "0.00", "1000.00"}, {1.5, "0.0#", "1.5"},       {1.555, "0.0#", "1.56"},
      {12, "#0", "12"},            {45.6789, "0.0000", "45.6789"}, {3, "0.000", "3.000"},
      {0.5, "0.#%", "50.%"},       {1.0, "General Number", "1"}, {2.5, "Fixed", "2.50"},
      {-5, "0;(0)", "(5)"},        {0, "0;-0;\"zero\"", "zero"}, {12.3, "0.0 \"m/s\"", "12.3 m/s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.mask), c.text) << c.value << " " << c.mask;
  }
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.00", Locale::Greek()), "1.234,50");
  EXPECT_EQ(FormatNumber(0.25, "0.0%", Locale::Greek()), "25,0%");
}

// "mm" means the month unless it follows the hour: "hh:mm" gives 09:05, while "yyyy-mm-dd" gives
// month 03. Letter case in a mask does not matter.
TEST(VbText, DateMasks) {
  const double t = DateSerial(2013, 3, 7) + TimeSerial(9, 5, 3);
  struct Case {
    const char* mask;
    const char* text;
  };
  const Case cases[] = {
      {"d-Mmm-yyyy", "7-Mar-2013"},
      {"dd/mm/yyyy hh:nn", "07/03/2013 09:05"},
      {"dd/mm/yyyy hh:nn:ss", "07/03/2013 09:05:03"},
      {"yyyymmddHhNnSs", "20130307090503"},
      {"d mmm yyyy h:nn:ss", "7 Mar 2013 9:05:03"},
      {"d/m/yyyy hh:mm", "7/3/2013 09:05"},
      {"mmmm", "March"},
      {"mmm", "Mar"},
      {"yyyy-mm-dd", "2013-03-07"},
      {"Short Date", "07/03/2013"},
      {"Short Time", "09:05"},
      {"dddd", "Thursday"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(t, c.mask), c.text) << c.mask;

  Locale dots = Locale::Greek();
  // The "/" in a mask stands for the locale's date separator, so changing this field alone turns
  // 07/03/2013 into 07.03.2013.
  dots.date_separator = ".";
  EXPECT_EQ(FormatDate(t, "dd/mm/yyyy hh:nn", dots), "07.03.2013 09:05");
  EXPECT_EQ(FormatDate(t, "d-Mmm-yyyy", Locale::Greek()), "7-Μαρ-2013");
  EXPECT_EQ(FormatDate(DateSerial(2000, 5, 1), "mmmm", Locale::Greek()), "Μάιος");
  // A Greek date with its day names the month in the genitive; the month alone stays nominative.
  EXPECT_EQ(FormatDate(DateSerial(2021, 1, 1), "Long Date", Locale::Greek()), "1 Ιανουαρίου 2021");
  EXPECT_EQ(FormatDate(DateSerial(2021, 5, 31), "dd mmmm yyyy", Locale::Greek()), "31 Μαΐου 2021");
  EXPECT_EQ(FormatDate(DateSerial(2021, 5, 31), "mmmm yyyy", Locale::Greek()), "Μάιος 2021");
  // Only a day number calls for the genitive; a weekday name beside the month leaves it
  // nominative.
  EXPECT_EQ(FormatDate(DateSerial(2021, 5, 31), "dddd mmmm", Locale::Greek()), "Δευτέρα Μάιος");
  EXPECT_EQ(FormatDate(DateSerial(2021, 1, 1), "Long Date"), "1 January 2021");
}

}  // namespace
}  // namespace velantis

// Number text of files, cells, chart XML and settings: the same characters as the C library's
// printf gives in the "C" locale, and never the process locale's decimal comma.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "host/locale/numeric_locale.h"
#include "host/text/vb_text.h"
#include "support/test_locales.h"
#include "velantis2_number_format.h"
#include "velantis2_number_parse.h"

namespace velantis::testing {
namespace {

const std::vector<double> kValues = {0.0, -0.0, 0.5, 6.39, 1.925, -2.5, 1e-7, 123456789.125, 1e21, -3.0e-300,
                                     2.0 / 3.0, std::numeric_limits<double>::infinity(), -1.0 / 3.0};

std::string Printf(const char* format, int precision, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// In the "C" locale the module and printf agree character for character.
TEST(NumberText, WritesWhatPrintfWritesInTheClassicLocale) {
  for (double v : kValues) {
    for (int p : {0, 1, 3, 6, 15}) {
      SCOPED_TRACE(Printf("%.*g", 17, v) + " precision " + std::to_string(p));
      EXPECT_EQ(numbers::FormatFixed(v, p), Printf("%.*f", p, v));
      EXPECT_EQ(numbers::FormatScientific(v, p), Printf("%.*e", p, v));
      EXPECT_EQ(numbers::FormatScientific(v, p, true), Printf("%.*E", p, v));
      EXPECT_EQ(numbers::FormatGeneral(v, p), Printf("%.*g", p, v));
      EXPECT_EQ(numbers::FormatGeneral(v, p, true), Printf("%.*G", p, v));
    }
  }
  EXPECT_EQ(numbers::FormatShortest(0.1), "0.1");
  EXPECT_EQ(numbers::PadLeft(numbers::FormatFixed(6.389, 3), 12), "       6.389");
}

TEST(NumberText, ReadsWhatStrtodReadsInTheClassicLocale) {
  struct Case {
    const char* text;
    std::optional<double> whole;  // ParseDouble: the whole text is a number
    double leading;               // LeadingDouble, as strtod
    size_t used;
  };
  const Case cases[] = {
      {"6.39", 6.39, 6.39, 4},      {"+1.5e3", 1500.0, 1500.0, 6}, {"-.25", -0.25, -0.25, 4},
      {"  7.5 m/s", std::nullopt, 7.5, 5}, {"6,39", std::nullopt, 6.0, 1}, {"", std::nullopt, 0.0, 0},
      {"abc", std::nullopt, 0.0, 0}, {"+-1", std::nullopt, 0.0, 0}, {"1e", std::nullopt, 1.0, 1},
      {"1e-400", std::nullopt, 0.0, 6}, {"-1e400", std::nullopt, -HUGE_VAL, 6}, {"\t\n42", std::nullopt, 42.0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numbers::ParseDouble(c.text), c.whole);
    size_t used = 99;
    EXPECT_EQ(numbers::LeadingDouble(c.text, &used), c.leading);
    EXPECT_EQ(used, c.used);
    char* end = nullptr;
    EXPECT_EQ(numbers::LeadingDouble(c.text), std::strtod(c.text, &end));
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.used);
  }
  EXPECT_EQ(numbers::ParseInteger<int>("-12"), -12);
  EXPECT_EQ(numbers::ParseInteger<int>("12a"), std::nullopt);
}

// A process locale with a decimal comma (a toolkit or a host set it) changes printf, but neither
// the module nor the program's number texts built on it; a thread can still ask for "C".
TEST(NumberText, IgnoresACommaProcessLocale) {
  const std::optional<std::string> german = UsableLocale("de_DE.UTF-8");
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale and localedef could not make one";
  {
    const ProcessLocale locale(*german);
    ASSERT_TRUE(locale.active());
    ASSERT_EQ(CurrentDecimalPoint(), ",");  // the fault the module avoids
    EXPECT_EQ(numbers::FormatFixed(6.39, 2), "6.39");
    EXPECT_EQ(numbers::FormatGeneral(1.925, 15), "1.925");
    EXPECT_EQ(numbers::ParseDouble("6.39"), 6.39);
    EXPECT_EQ(numbers::LeadingDouble("1.93"), 1.93);
    EXPECT_EQ(DoubleText(6.39), "6.39");
    EXPECT_EQ(FormatNumber(1234.5, "#,##0.00"), "1,234.50");
    {
      const ClassicNumbersInThisThread classic;
      EXPECT_EQ(CurrentDecimalPoint(), ".");
    }
    EXPECT_EQ(CurrentDecimalPoint(), ",");
    KeepClassicNumbersInProcess();
    EXPECT_EQ(CurrentDecimalPoint(), ".");
  }
  EXPECT_EQ(CurrentDecimalPoint(), ".");
}

}  // namespace
}  // namespace velantis::testing

/*
 * Exercises the steps that ready a workbook for a new run: emptying old results, judging the
 * layout of the Input sheet, reading the versions of an earlier run, writing month names and
 * deleting a temporary sheet. It also pins how cell values turn into numbers and dates. The
 * workbook tests change cells, call one function and read the cells back. GoogleTest builds the
 * fixture anew for each test, so no edit reaches the next one.
 */
#include <gtest/gtest.h>

#include "support/input_workbook_fixture.h"
#include "results/input/input_cells.h"
#include "results/input/input_run_preparation.h"

namespace velantis::testing {
namespace {

class RunInputPreparation : public InputWorkbookTest {};

// Most blocks are tested at their edge: on Weibull, row 83 must be emptied while row 84 stays, so
// a range one row too long or too short fails.
TEST_F(RunInputPreparation, ClearDataClearsTheResultBlocksAndKeepsFormats) {
  Worksheet& weibull = wb_->GetWorksheet("Weibull");
  Worksheet& results = wb_->GetWorksheet("Results");
  Worksheet& pie = wb_->GetWorksheet("12pie");
  Worksheet& uhour = wb_->AddWorksheet("UhourT");
  temp_data().SetValue(500, 3, 1.5);
  // Q2 is row 2, column 17. On TempData the fill has to go along with the values, whereas F33 on
  // Results loses its value and keeps its number format.
  temp_data().GetRange("Q2").SetFill(Colour::FromIndex(6));
  weibull.SetValue(83, 7, "sector 64");  // the per-direction table of 64 sectors ends in row 83
  weibull.SetValue(84, 7, "kept");
  weibull.SetValue(18, 1, "kept");
  results.SetValue(33, 6, "old");
  results.GetRange("F33").SetNumberFormat("0.00");
  results.SetValue(34, 2, "kept");
  pie.SetValue(3, 3, "old");
  uhour.SetValue(40, 10, 2.0);
  ChartObject& chart = results.AddChart(0, 0, 200, 200, "Chart 3");
  chart.chart.AddSeries().explosion = 25;

  ASSERT_TRUE(ClearResultSheets(ctx()));
  EXPECT_TRUE(temp_data().Value(500, 3).IsEmpty());
  EXPECT_EQ(temp_data().Style(2, 17).fill, Fill{});
  EXPECT_TRUE(weibull.Value(83, 7).IsEmpty());
  EXPECT_EQ(weibull.Value(84, 7).AsText(), "kept");
  EXPECT_EQ(weibull.Value(18, 1).AsText(), "kept");
  EXPECT_TRUE(results.Value(33, 6).IsEmpty());
  EXPECT_EQ(results.Style(33, 6).number_format, "0.00");
  EXPECT_EQ(results.Value(34, 2).AsText(), "kept");
  EXPECT_TRUE(pie.Value(3, 3).IsEmpty());
  EXPECT_TRUE(uhour.Value(40, 10).IsEmpty());
  EXPECT_EQ(chart.chart.SeriesAt(1)->explosion, 0);
  EXPECT_EQ(chart.chart.SeriesAt(1)->fill.colour, Colour::FromIndex(37));
  EXPECT_EQ(wb_->ActiveSheet()->name(), "TempData");
}

// The sheets have to be checked before the first cell is emptied: with TempData gone the call
// returns false and B1 of Results still holds its text.
TEST_F(RunInputPreparation, ClearDataNeedsTheTemplateSheets) {
  wb_->GetWorksheet("Results").SetValue(1, 2, "kept");
  wb_->DeleteSheet(temp_data());
  ui_.ExpectMessage("File Velantis.xls NOT found",
                    "To run the VELANTIS program you need also the VELANTIS.XLS or a Copy of it\r\n\r\n"
                    "The workbook has no sheet named \"TempData\" (was it renamed or deleted?).");
  EXPECT_FALSE(ClearResultSheets(ctx()));
  EXPECT_EQ(wb_->GetWorksheet("Results").Value(1, 2).AsText(), "kept");
}

TEST_F(RunInputPreparation, LayoutCheck) {
  struct Case {
    const char* cell;
    const char* text;
    bool current;
  };
  const Case cases[] = {
      {"K2", "old.Xla", false},                                                       // XLA in any case
      {"BI2", "xla", false},
      {"BJ2", "xla", true},                                                            // outside K..BI
      {"T2", "Velantis.COM+ version:3.60    Velantis.DLL version:2.10", false},
      {"T2", "Velantis.COM+ version:3.67    Velantis.DLL version:2.10", true},
      {"T2", "Velantis.COM+ version:abcd", true},                                      // no number: no stamp
      {"A2", "", true},                                                                // a fresh workbook
  };
  // A stamp of 3.60 counts as old and 3.67 as current, so the limit lies between them. Each case
  // gets its own workbook, since a marker left by one case would decide the next.
  for (const Case& c : cases) {
    InputWorkbook t;
    t.SetInput(c.cell, c.text);
    EXPECT_EQ(CheckInputSheetVersion(t.ctx()), c.current) << c.cell << " " << c.text;
  }
}

// With neither text present both versions come back as -1. The text in F5 of Results wins over the
// stamp in T2, giving 4.37 and 3.21; once F5 is empty the stamp supplies 4.10 and 1.00.
TEST_F(RunInputPreparation, VersionsOfAnEarlierRun) {
  float addin = 0, library = 0;
  ReadResultVersions(ctx().app, addin, library);
  EXPECT_EQ(addin, -1);
  EXPECT_EQ(library, -1);

  wb_->GetWorksheet("Results").SetValue(5, 6, "Velantis ver.4.37-3.21 running for 2.5sec");
  SetInput("T2", "Velantis.COM+ version:4.10    Velantis.DLL version:1.00");
  ReadResultVersions(ctx().app, addin, library);
  EXPECT_FLOAT_EQ(addin, 4.37f);
  EXPECT_FLOAT_EQ(library, 3.21f);

  wb_->GetWorksheet("Results").SetValue(5, 6, CellValue());
  ReadResultVersions(ctx().app, addin, library);
  EXPECT_FLOAT_EQ(addin, 4.10f);
  EXPECT_FLOAT_EQ(library, 1.00f);
}

// Below the heading in row 1, month m has its full name in row 1 + m and its short name in row 13
// + m. The second call must overwrite the same cells.
TEST_F(RunInputPreparation, MonthNamesInBothLanguages) {
  WriteMonthNames(ctx());
  EXPECT_EQ(temp_data().Value(1, 26).AsText(), "Conversion");
  EXPECT_EQ(temp_data().Value(2, 26).AsText(), "January");
  EXPECT_EQ(temp_data().Value(13, 26).AsText(), "December");
  EXPECT_EQ(temp_data().Value(14, 26).AsText(), "Jan");
  EXPECT_EQ(temp_data().Value(25, 26).AsText(), "Dec");
  state_.GreekResults = true;
  WriteMonthNames(ctx());
  EXPECT_EQ(temp_data().Value(1, 26).AsText(), "Διάφορα");
  EXPECT_EQ(temp_data().Value(2, 26).AsText(), "Ιανουάριος");
  EXPECT_EQ(temp_data().Value(14, 26).AsText(), "Ιαν");
}

TEST_F(RunInputPreparation, OnlyTheSheetNamedExactlyTempTIsDeleted) {
  wb_->AddWorksheet("TempT");
  DeleteTempSheets(ctx());
  EXPECT_EQ(wb_->FindSheet("TempT"), nullptr);
  wb_->AddWorksheet("TEMPT");
  DeleteTempSheets(ctx());
  EXPECT_NE(wb_->FindSheet("TEMPT"), nullptr);
  EXPECT_TRUE(app_.display_alerts);
}

TEST(RunInputCells, ToDoubleOrZero) {
  EXPECT_EQ(ToDoubleOrZero(CellValue(2.5)), 2.5);
  EXPECT_EQ(ToDoubleOrZero(CellValue(" 12 ")), 12);
  EXPECT_EQ(ToDoubleOrZero(CellValue("12,5"), ','), 12.5);
  // A comma that is not the decimal separator makes the whole text no number, so the result is 0
  // and not 12.
  EXPECT_EQ(ToDoubleOrZero(CellValue("12,5"), '.'), 0);
  EXPECT_EQ(ToDoubleOrZero(CellValue("abc")), 0);
  EXPECT_EQ(ToDoubleOrZero(CellValue()), 0);
  // True counts as -1, as in Visual Basic, and not as 1 as in C++.
  EXPECT_EQ(ToDoubleOrZero(CellValue(true)), -1);
  EXPECT_EQ(ToDoubleOrZero(CellValue(CellError::NA)), 0);
}

TEST_F(RunInputPreparation, CellDates) {
  const Locale locale = Locale::Default();
  SetInput("U6", "31/12/2020 23:50");
  EXPECT_TRUE(CellAsDate(input(), 6, 21, locale).has_value());
  SetInput("U6", "05/03/2010");
  // The day comes before the month: 05/03/2010 is 5 March, serial 40242. A day that does not
  // exist, such as 31/02, gives no date instead of rolling over into March.
  EXPECT_DOUBLE_EQ(*CellAsDate(input(), 6, 21, locale), 40242);
  SetInput("U6", "31/02/2020");
  EXPECT_FALSE(CellAsDate(input(), 6, 21, locale).has_value());
  SetInput("U6", "soon");
  EXPECT_FALSE(CellAsDate(input(), 6, 21, locale).has_value());
  SetInputDate("U6", 40242.5);
  EXPECT_DOUBLE_EQ(*CellAsDate(input(), 6, 21, locale), 40242.5);
  input().Cells(6, 21).SetNumberFormat("0.00");
  EXPECT_FALSE(CellAsDate(input(), 6, 21, locale).has_value());  // a plain number is no date
}

}  // namespace
}  // namespace velantis::testing

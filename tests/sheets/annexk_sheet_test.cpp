/*
 * Checks how the anemometer comparison file is read and how the AnnexK sheet is built from it.
 * Helpers compose the file from 10-character fields and CRLF lines, and the first tests give such
 * text to the field, date and file readers alone. The sheet tests put the file in the folder named
 * by the run state, call BuildAnnexKSheet and read back cells, colours and charts. The rows they
 * expect follow from the number of bins in each block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/locale/locale.h"
#include "host/text/vb_date.h"
#include "results/run_state.h"
#include "sheets/annexk_file.h"
#include "sheets/annexk_sheet.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

// A 10-character field.
std::string F(const std::string& text) { return std::string(10 - std::min<size_t>(10, text.size()), ' ') + text; }

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The comparison file of a mast of three anemometers with reference 2: control anemometers 1
// and 3, with `count` data in the evaluation period.
std::string ThreeMastFile(int count) {
  // The order is fixed. After the directions and speed axis come the start, end and count of the
  // evaluation period, then for each control anemometer its bins, a blank line and a fit line with
  // number, slope, offset and R2. The application period has its own dates and count, and its
  // blocks end with a blank line and a line of text.
  return Lines({
      F("315") + F("45") + F("4") + F("12"),
      " 01/03/2013 00:00",
      " 26/04/2013 10:20",
      F(std::to_string(count)),
      // anemometer 1: two bins
      F("1") + F("4") + F("5") + F("2") + F("4.4") + F("4.5"),
      F("2") + F("5") + F("6") + F("3") + F("5.4") + F("5.5"),
      "",
      F("1") + F("1.02") + F("0.1") + F("0.999"),
      // anemometer 3: one bin
      F("1") + F("4.5") + F("5.5") + F("40") + F("4.9") + F("5.0"),
      "   ",
      F("3") + F("0.98") + F("-0.05") + F("0.995"),
      " 01/06/2013 00:00",
      " 27/07/2013 00:00",
      F("500"),
      F("1") + F("4") + F("5") + F("10") + F("0.05") + F("0.01") + F("0.1"),
      F("2") + F("5") + F("6") + F("2") + F("0.02") + F("0.01") + F("0.0999"),
      "",
      "end of anemometer 1",
      F("1") + F("0.5") + F("1.5") + F("7") + F("0.2") + F("0.1") + F("0.25"),
      "",
      "end of anemometer 3",
  });
}

TEST(AnnexKFile, FieldAndDateRules) {
  struct Case {
    const char* field;
    double number;
    // Halves are rounded to the even number: 12.5 gives 12, 13.5 gives 14 and 4.5 gives 4.
    int count;
  };
  // Blanks, tabs and line breaks inside a field are skipped, so "1 2.5" reads as 12.5. Reading
  // stops at the first character that cannot belong to the number, as at the x after -3.25. Text
  // without a number gives 0, and an exponent letter without digits is ignored.
  const Case cases[] = {
      {"      12.5", 12.5, 12},  {"      13.5", 13.5, 14}, {"   1 2.5  ", 12.5, 12},
      {"  1.5E2   ", 150, 150},  {"   -3.25x ", -3.25, -3}, {"      text", 0, 0},
      {"          ", 0, 0},      {"\t4\n.5    ", 4.5, 4},    {"  7.0e    ", 7, 7},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(AnnexKFieldNumber(c.field), c.number) << c.field;
    EXPECT_EQ(AnnexKFieldCount(c.field), c.count) << c.field;
  }
  const double expected = DateSerial(2010, 3, 15) + TimeSerial(10, 20, 0);
  EXPECT_DOUBLE_EQ(*AnnexKDateTime(" 15/03/2010 10:20"), expected);
  EXPECT_DOUBLE_EQ(*AnnexKDateTime("x15-03.2010T10h20"), expected);
  // The parts are taken by position, whatever separates them. The minute is the two characters
  // after the separator, here a blank and the 2; the 0 falls outside, so the result is 10:02.
  EXPECT_DOUBLE_EQ(*AnnexKDateTime(" 15/ 3/2010 10: 20"), DateSerial(2010, 3, 15) + TimeSerial(10, 2, 0));
  EXPECT_FALSE(AnnexKDateTime(" 1a/03/2010 10:20"));
  EXPECT_FALSE(AnnexKDateTime(" 15/03/2010"));
}

TEST(AnnexKFile, BlocksOfTheControlAnemometersInOrder) {
  TempFolder folder;
  const auto path = folder.WriteFile("AnnexK.txt", ThreeMastFile(3));
  // The arguments after the path are the number of anemometers, the reference and the erase
  // option. The first two decide whose block comes next, since a bin line does not name its
  // anemometer.
  const auto data = ReadAnnexKFile(path, 3, 2, false);
  ASSERT_TRUE(data);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FLOAT_EQ(data->DirectionFrom, 315);
  EXPECT_FLOAT_EQ(data->SpeedAxisMax, 12);
  EXPECT_DOUBLE_EQ(data->RegressionEnd, DateSerial(2013, 4, 26) + TimeSerial(10, 20, 0));
  EXPECT_EQ(data->RegressionCount, 3);
  EXPECT_EQ(data->ApplicationCount, 500);
  // The vector is indexed by anemometer number from 1, so three anemometers need four entries. The
  // reference keeps its entry, but without bins.
  ASSERT_EQ(data->Anemometers.size(), 4u);
  EXPECT_TRUE(data->Anemometers[2].RegressionBins.empty());
  const AnnexKAnemometer& a1 = data->Anemometers[1];
  ASSERT_EQ(a1.RegressionBins.size(), 2u);
  EXPECT_EQ(a1.RegressionBins[1].NumberOfData, 3);
  EXPECT_FLOAT_EQ(a1.RegressionBins[1].Uref_ave, 5.5f);
  EXPECT_FLOAT_EQ(a1.Slope, 1.02f);
  EXPECT_FLOAT_EQ(a1.R2, 0.999f);
  ASSERT_EQ(a1.ApplicationBins.size(), 2u);
  EXPECT_FLOAT_EQ(a1.ApplicationBins[1].SqrtSumUncert, 0.0999f);
  const AnnexKAnemometer& a3 = data->Anemometers[3];
  ASSERT_EQ(a3.RegressionBins.size(), 1u);  // a line of spaces ends the block like an empty one
  EXPECT_FLOAT_EQ(a3.Offset, -0.05f);
  ASSERT_EQ(a3.ApplicationBins.size(), 1u);
  EXPECT_FLOAT_EQ(a3.ApplicationBins[0].Ufrom, 0.5f);
}

TEST(AnnexKFile, TooFewDataShortFilesAndLongBlocks) {
  TempFolder folder;
  // Count 2: nothing, and the file is deleted under the erase option.
  const auto two = folder.WriteFile("two.txt", ThreeMastFile(2));
  EXPECT_FALSE(ReadAnnexKFile(two, 3, 2, true));
  EXPECT_FALSE(std::filesystem::exists(two));
  // A file that ends inside the first block keeps what it read, without waiting for more.
  const auto cut = folder.WriteFile("cut.txt", Lines({F("0") + F("360") + F("4") + F("12"), " 01/03/2013 00:00",
                                                      " 02/03/2013 00:00", F("10"),
                                                      F("1") + F("4") + F("5") + F("6") + F("4.4") + F("4.5")}));
  const auto partial = ReadAnnexKFile(cut, 2, 1, false);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->Anemometers[2].RegressionBins.size(), 1u);
  EXPECT_TRUE(partial->Anemometers[2].ApplicationBins.empty());
  // 30 bin lines: 26 are kept and the block still ends at its blank line.
  std::vector<std::string> lines = {F("0") + F("360") + F("4") + F("12"), " 01/03/2013 00:00", " 02/03/2013 00:00",
                                    F("10")};
  for (int i = 0; i < 30; ++i) lines.push_back(F("1") + F("4") + F("5") + F("6") + F("4.4") + F("4.5"));
  lines.push_back("");
  lines.push_back(F("2") + F("1.5"));
  const auto longBlock = ReadAnnexKFile(folder.WriteFile("long.txt", Lines(lines)), 2, 1, false);
  ASSERT_TRUE(longBlock);
  EXPECT_EQ(longBlock->Anemometers[2].RegressionBins.size(), 26u);
  EXPECT_FLOAT_EQ(longBlock->Anemometers[2].Slope, 1.5f);
}

class AnnexKSheetTest : public ::testing::Test {
 protected:
  // Shear gets a neighbour on its right, so a test can tell that AnnexK goes directly after Shear
  // and not merely to the end of the workbook.
  AnnexKSheetTest() {
    Workbook& wb = app.AddWorkbook();
    wb.AddWorksheet("Results");
    wb.AddWorksheet("Shear", SheetPosition::After(*wb.FindSheet("Results")));
    wb.AddWorksheet("Tables", SheetPosition::After(*wb.FindSheet("Shear")));
    state.TempDir = folder.path().string() + "/";
    state.QuantityPresent[kWindSpeed] = true;
    state.InstrumentCount[kWindSpeed] = 3;
    state.ReferenceInstrument[kWindSpeed] = 2;
    // The heights do not follow the numbers: from the top down the control anemometers are 3 at 40
    // m and then 1 at 20 m, the reverse of their order in the file.
    state.Heights[1] = 20;
    state.Heights[2] = 60;
    state.Heights[3] = 40;
    // With ten-minute records, the half hour of data that a bin needs is 3 records.
    state.TimeStepSeconds = 600;
  }
  Workbook& wb() { return *app.ActiveWorkbook(); }
  // Null when the workbook has no AnnexK sheet. Text and Red use the result unchecked, so a test
  // must first assert that the sheet exists.
  Worksheet* Sheet() { return wb().FindWorksheet("AnnexK"); }
  std::string Text(int row, int col) { return Sheet()->Value(row, col).AsText(); }
  bool Red(int row, int col) { return Sheet()->Style(row, col).font.colour == Colour::FromRgb(255); }

  TempFolder folder;
  ScriptedUi ui;
  // Takes ui, which therefore has to be declared above it: members are initialised in the order of
  // their declaration.
  Application app{ui};
  RunState state;
};

TEST_F(AnnexKSheetTest, TablesFromTheTopOfTheMastDown) {
  folder.WriteFile("AnnexK.txt", ThreeMastFile(1234));
  state.EraseIntermediateFlag = true;
  BuildAnnexKSheet(app, state);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(Sheet()->Index(), wb().FindSheet("Shear")->Index() + 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "AnnexK.txt"));
  EXPECT_EQ(app.StatusBar().value_or(""), "In-situ anemometer comparison (Annex K)...");

  // Control anemometer 3 (40 m) first: one regression row, fit row 5, application from row 7.
  EXPECT_EQ(Text(1, 1), "Control anemometer at 40m vs Primary (ref.) anemometer at 60m");
  // A date at midnight is written without a time, so the start shows the day alone while the end
  // has 10:20:00.
  EXPECT_EQ(Text(2, 1), " 1234 data from: 01/03/2013 to: 26/04/2013 10:20:00");
  EXPECT_EQ(Text(3, 4), "Uctrl_ave[m/s]");
  EXPECT_DOUBLE_EQ(Sheet()->Value(4, 2).Number(), 5.5);
  EXPECT_DOUBLE_EQ(Sheet()->Value(4, 3).Number(), 40);
  EXPECT_FALSE(Red(4, 3));
  EXPECT_EQ(Text(5, 1), "Slope:");
  EXPECT_DOUBLE_EQ(Sheet()->Value(5, 2).Number(), 0.98);
  EXPECT_DOUBLE_EQ(Sheet()->Value(5, 4).Number(), -0.05);
  EXPECT_EQ(Text(5, 5), "R2:");
  // With n regression rows, a table that starts in row r has its fit in row r + 3 + n, then a free
  // row, then the application part from r + 5 + n. Here r = 1 and n = 1 give 5, 6 and 7; below, r
  // = 12 and n = 2 give 17, 18 and 19.
  EXPECT_TRUE(Sheet()->Value(6, 1).IsEmpty());
  EXPECT_EQ(Text(7, 1), "Application of the above to:");
  EXPECT_EQ(Text(8, 1), " 500 data from: 01/06/2013 to: 27/07/2013");
  EXPECT_EQ(Text(9, 4), "ΔUave[m/s]");
  EXPECT_EQ(Text(9, 7), "Bin_label");
  EXPECT_EQ(Text(10, 7), ".5-1.5");
  EXPECT_TRUE(Red(10, 6));  // 0.25 m/s
  EXPECT_FALSE(Red(10, 3));  // 7 data of 10 minutes: above half an hour

  // Control anemometer 1 (20 m) from row 12: two rows each.
  EXPECT_EQ(Text(12, 1), "Control anemometer at 20m vs Primary (ref.) anemometer at 60m");
  // Two ten-minute records are 20 minutes, under the half hour; three are exactly 30 and are
  // enough. The application bins follow the same rule.
  EXPECT_TRUE(Red(15, 3));   // 2 data
  EXPECT_FALSE(Red(16, 3));  // 3 data
  EXPECT_EQ(Text(17, 1), "Slope:");
  EXPECT_EQ(Text(19, 1), "Application of the above to:");
  EXPECT_EQ(Text(22, 7), "4-5");
  EXPECT_TRUE(Red(22, 6));   // exactly 0.1
  EXPECT_FALSE(Red(23, 6));  // 0.0999
  EXPECT_TRUE(Red(23, 3));   // 2 data
  EXPECT_DOUBLE_EQ(Sheet()->Value(22, 6).Number(), 0.1);

  // One chart per control anemometer, stacked at the left edge 300, or right of the tables
  // (columns A to G) where they reach further: here they end at 336 points.
  ASSERT_EQ(Sheet()->ChartCount(), 2);
  const ChartObject& first = *Sheet()->ChartAt(1);
  const ChartObject& second = *Sheet()->ChartAt(2);
  const double beside_tables = std::max(300.0, Sheet()->ColumnLeft(8));
  EXPECT_DOUBLE_EQ(beside_tables, 336);
  EXPECT_DOUBLE_EQ(first.left, beside_tables);
  EXPECT_DOUBLE_EQ(first.top, 5);
  EXPECT_DOUBLE_EQ(first.width, 380);
  EXPECT_DOUBLE_EQ(second.left, beside_tables);
  EXPECT_DOUBLE_EQ(second.top, 390);
  // Series 0 shows the application deviations of column F over the bin labels of column G. Series
  // 1 plots the regression averages, control in column D against reference in column E. One row
  // gives a single cell as the range, two rows a span such as F22:F23.
  EXPECT_EQ(first.chart.series[0].values.Text(), "AnnexK!$F$10");
  EXPECT_EQ(first.chart.series[0].categories.Text(), "AnnexK!$G$10");
  EXPECT_EQ(first.chart.series[1].categories.Text(), "AnnexK!$D$4");
  EXPECT_EQ(first.chart.series[1].values.Text(), "AnnexK!$E$4");
  EXPECT_EQ(second.chart.series[0].values.Text(), "AnnexK!$F$22:$F$23");
  EXPECT_EQ(second.chart.series[1].values.Text(), "AnnexK!$E$15:$E$16");
  EXPECT_EQ(first.chart.series[0].name, "Squared Sum of Deviations");
  EXPECT_EQ(second.chart.series[1].name, "Comparison of anemometers");
  ASSERT_TRUE(second.chart.series[1].trendline);
  EXPECT_TRUE(second.chart.series[1].trendline->display_r_squared);
  EXPECT_EQ(first.chart.GetAxis(AxisKind::Category, AxisGroup::Secondary).title.text, "Anemometer at 40m  [m/s]");
  EXPECT_EQ(second.chart.GetAxis(AxisKind::Category, AxisGroup::Secondary).title.text, "Anemometer at 20m  [m/s]");
  EXPECT_EQ(second.chart.GetAxis(AxisKind::Value, AxisGroup::Secondary).title.text, "Anemometer at 60m  [m/s]");
  // The column axis stays automatic when its columns reach 0.1 (0.25; 0.1 exactly).
  EXPECT_FALSE(first.chart.GetAxis(AxisKind::Value, AxisGroup::Primary).maximum);
  EXPECT_FALSE(second.chart.GetAxis(AxisKind::Value, AxisGroup::Primary).maximum);
  // The title shows days only: the end of the evaluation period, which the table prints with
  // 10:20:00, is just 26/04/2013 here.
  EXPECT_EQ(first.chart.title.text,
            " In-Situ comparison of anemometers at 40m and at 60m\n( wind directions:  315deg -  45deg )\n\n"
            "Evaluation period (regression) from: 01/03/2013 to: 26/04/2013\n"
            "Application period (deviation results) from: 01/06/2013 to: 27/07/2013");
  ASSERT_EQ(first.chart.title.runs.size(), 2u);
  EXPECT_TRUE(first.chart.title.runs[0].font.bold);
  EXPECT_FALSE(first.chart.title.runs[1].font.bold);
  EXPECT_EQ(first.chart.title.runs[1].start, first.chart.title.text.find('('));
}

TEST_F(AnnexKSheetTest, GreekTitleOnly) {
  AnnexKData data;
  data.DirectionFrom = 0;
  data.DirectionTo = 90;
  const std::string title = AnnexKChartTitle(data, 40, 60, true, Locale::Default());
  EXPECT_EQ(title.substr(0, title.find('\n')),
            " Επιτόπια επαλήθευση της λειτουργίας των ανεμομέτρων στα 40μ και στα 60μ");
  EXPECT_NE(title.find("( διευθύνσεις ανέμου:  0deg -  90deg )"), std::string::npos);
}

TEST_F(AnnexKSheetTest, WhenNoSheetOrAnEmptyOneIsLeft) {
  struct Case {
    const char* what;
    int anemometers;
    bool file;
    int count;
    bool sheet;
    int charts;
  };
  // A single anemometer or a missing file leaves the workbook without the sheet. A file with fewer
  // than 3 data still gives a new sheet, but an empty one without charts.
  const Case cases[] = {
      {"one anemometer", 1, true, 100, false, 0},
      {"no AnnexK.txt", 3, false, 100, false, 0},
      {"too few data", 3, true, 2, true, 0},
  };
  for (const Case& c : cases) {
    // An earlier AnnexK sheet is always removed.
    if (Sheet() == nullptr) wb().AddWorksheet("AnnexK").SetValue(1, 1, "old");
    // A file left by the case before would turn the missing-file case into another one, so each
    // case starts without it.
    std::filesystem::remove(folder / "AnnexK.txt");
    if (c.file) folder.WriteFile("AnnexK.txt", ThreeMastFile(c.count));
    state.InstrumentCount[kWindSpeed] = c.anemometers;
    BuildAnnexKSheet(app, state);
    ASSERT_EQ(Sheet() != nullptr, c.sheet) << c.what;
    if (Sheet() != nullptr) {
      EXPECT_TRUE(Sheet()->Value(1, 1).IsEmpty()) << c.what;
      EXPECT_EQ(Sheet()->ChartCount(), c.charts) << c.what;
      EXPECT_EQ(Sheet()->Index(), wb().FindSheet("Shear")->Index() + 1) << c.what;
    }
    EXPECT_TRUE(app.display_alerts);
  }
}

TEST_F(AnnexKSheetTest, TwoAnemometersReferenceTwo) {
  state.InstrumentCount[kWindSpeed] = 2;
  // Control anemometer 1 only; n = 3 rows: fit row 7, application table from row 9.
  folder.WriteFile("AnnexK.txt",
                   Lines({F("0") + F("360") + F("4") + F("12"), " 01/03/2013 00:00", " 26/04/2013 00:00", F("100"),
                          F("1") + F("4") + F("5") + F("9") + F("4.4") + F("4.5"),
                          F("2") + F("5") + F("6") + F("9") + F("5.4") + F("5.5"),
                          F("3") + F("6") + F("7") + F("9") + F("6.4") + F("6.5"), "", F("1") + F("1") + F("0") + F("1"),
                          " 01/06/2013 00:00", " 27/07/2013 00:00", F("100"), "", "end"}));
  // At one record a minute half an hour is 30 records, so the 9 data in each bin, enough at ten
  // minutes, are now too few.
  state.TimeStepSeconds = 60;
  BuildAnnexKSheet(app, state);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(Text(7, 1), "Slope:");
  EXPECT_EQ(Text(9, 1), "Application of the above to:");
  EXPECT_TRUE(Red(4, 3));  // 9 of 30 one-minute records needed
  ASSERT_EQ(Sheet()->ChartCount(), 1);
  // The application block is closed before any bin, so series 0 is still in the chart but has no
  // range.
  EXPECT_TRUE(Sheet()->ChartAt(1)->chart.series[0].values.IsEmpty());  // no application rows
  // Lower columns (none here) still get an axis up to 0.1.
  EXPECT_DOUBLE_EQ(Sheet()->ChartAt(1)->chart.GetAxis(AxisKind::Value, AxisGroup::Primary).maximum.value_or(0), 0.1);
  EXPECT_DOUBLE_EQ(Sheet()->ChartAt(1)->top, 5);
}

}  // namespace
}  // namespace velantis

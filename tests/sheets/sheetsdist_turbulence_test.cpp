/*
 * Checks the TI sheet that BuildTurbulenceSheet makes from the turbulence statistics and the chart
 * that draws on it. WriteTurbulenceFile produces a file with known means, deviations and record
 * counts, some of them below the minimum needed for display. The main test builds the sheet and
 * follows its tables downwards: average, representative, characteristic and, if switched on, the
 * average at hub height. Further tests vary the sector count, the minimum hours and the presence
 * of deviation data. The flags in the run state must be set before the build, as they decide which
 * tables exist.
 */
#include <gtest/gtest.h>

#include "host/model/palette.h"
#include "sheets/sheetsdist_fixture.h"
#include "sheets/turbulence_sheet.h"

namespace velantis {
namespace {

using testing::DistRun;
using testing::StatsLine;

// Minimum count with 10-minute data and one hour: 6 records.
// Sector 1: 10 records per bin except bin 7 (5); sector 2: 3 records everywhere; others 10.
int Count(int s, int b) {
  if (s == 2) return 3;
  if (s == 1 && b == 7) return 5;
  return 10;
}
// Sector 1, bin 6 gives 10 + 1 + 0.6 = 11.6, the value followed through the tables below.
double Mean(int s, int b) { return 10 + s + b / 10.0; }

void WriteTurbulenceFile(const std::filesystem::path& file, int n, double offset) {
  testing::WriteBinStatsFile(
      file, n, [&](int s, int b) { return StatsLine{Mean(s, b) + offset, 2, double(Count(s, b))}; },
      [&](int b) { return StatsLine{12 + offset, 3, b == 6 ? 4.0 : 100.0}; },
      [&](int s) { return StatsLine{0, 1.5, s == 2 ? 3.0 : 1000.0}; });
}

// hub switches on the fourth table, which also becomes the source of the chart.
struct TiCase {
  int sectors;
  bool greek;
  bool erase;
  bool hub;
};

class SheetsDistTurbulence : public ::testing::TestWithParam<TiCase> {};

TEST_P(SheetsDistTurbulence, TablesNotesAndChart) {
  const TiCase c = GetParam();
  DistRun run(c.sectors, c.greek, c.erase);
  const int n = c.sectors;
  // Without this flag no TI sheet is built at all.
  run.state.QuantityPresent[kWindSpeedSdv] = true;
  run.state.Settings[59] = c.hub ? 1.0f : 0.0f;
  WriteTurbulenceFile(run.File("TI_bin_stats.txt"), n, 0);
  // The hub file is written in all cases, so in the runs without hub it is the setting, not the
  // presence of the file, that must keep table 4 away.
  WriteTurbulenceFile(run.File("TIhub_bin_stats.txt"), n, 100);
  // A sheet from an earlier run with a marked cell; the marker must be gone after the build.
  run.wb->AddWorksheet("TI").SetValue(1, 1, "old");

  BuildTurbulenceSheet(run.app, run.state);
  // Looked up after the build, because the old sheet may have been replaced and a reference to it
  // would no longer hold.
  Worksheet& ti = run.Sheet("TI");
  EXPECT_TRUE(ti.Value(1, 1).IsEmpty());
  EXPECT_EQ(run.wb->IndexOf(ti), run.wb->IndexOf(run.Sheet("Tables")) + 1);
  EXPECT_FALSE(ti.gridlines);
  EXPECT_EQ(ti.standard_width, n == 8 ? 6 : 4);

  // Table 1: average.
  EXPECT_EQ(run.Text("TI", 28, 1), c.greek ? "Μέση Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                                           : "Average Turbulence Intensity (%) vs wind speed & direction");
  EXPECT_EQ(run.Text("TI", 29, 2), c.greek ? " Β " : " N ");
  EXPECT_EQ(run.Text("TI", 29, n + 2), c.greek ? "μέση τιμή" : "average");
  EXPECT_EQ(run.Text("TI", 29, n + 3), c.greek ? "τυπική απόκλιση" : "sdv");
  // In table 1 bin b is in row 29 + b and sector s in column s + 1. Both sides are cut to float,
  // so digits beyond single precision do not matter.
  EXPECT_FLOAT_EQ(float(run.Number("TI", 35, 2)), float(Mean(1, 6)));
  EXPECT_TRUE(ti.Value(36, 2).IsEmpty());  // bin 7 of sector 1: 5 records
  EXPECT_TRUE(ti.Value(35, 3).IsEmpty());  // sector 2: never enough records
  // The all-directions column writes the empty text where records are too few, unlike the sector
  // cells above, which stay untouched.
  EXPECT_EQ(ti.Value(35, n + 2), CellValue(""));  // all directions, bin 6: 4 records
  EXPECT_FLOAT_EQ(float(run.Number("TI", 36, n + 2)), 12);
  EXPECT_FLOAT_EQ(float(run.Number("TI", 36, n + 3)), 3);
  // Average row: a formula over bins 6 to 26 with the mean of the shown cells as its value.
  EXPECT_EQ(ti.Formula(56, 2), "=AVERAGE(B35:B55)");
  double sum = 0;
  int shown = 0;
  // Bin 7 is left out because its cell is blank and AVERAGE passes over blanks. The 20 remaining
  // bins give 11 + 329 / 200 = 12.645.
  for (int b = 6; b <= 26; ++b)
    if (b != 7) {
      sum += float(Mean(1, b));
      ++shown;
    }
  EXPECT_NEAR(run.Number("TI", 56, 2), sum / shown, 1e-6);
  // Sector 2 shows no cell at all, and AVERAGE over a range without numbers would be a division
  // error, so the formula is left out.
  EXPECT_EQ(ti.Formula(56, 3), "");
  EXPECT_EQ(ti.Value(56, 3), CellValue(""));
  EXPECT_EQ(ti.Formula(56, n + 1), "=AVERAGE(" + ColumnLetters(n + 1) + "35:" + ColumnLetters(n + 1) + "55)");
  // sdv row from the sector lines.
  EXPECT_FLOAT_EQ(float(run.Number("TI", 57, 2)), 1.5f);
  EXPECT_EQ(ti.Value(57, 3), CellValue(""));
  // Weighted value and sdv with their note.
  double count = 0, value = 0;
  // Repeats the weighting independently: cells from bin 6 on that reach 6 records, each weighted
  // by its count. Sector 2 drops out entirely and sector 1 loses bin 7.
  for (int s = 1; s <= n; ++s)
    for (int b = 6; b <= 26; ++b)
      if (Count(s, b) >= 6) {
        count += Count(s, b);
        value += Count(s, b) * float(Mean(s, b));
      }
  EXPECT_NEAR(run.Number("TI", 56, n + 2), value / count, 1e-4);
  // All cells were written with a deviation of 2, so their weighted mean is 2 whatever the
  // weights.
  EXPECT_NEAR(run.Number("TI", 57, n + 3), 2.0, 1e-6);
  const std::string weighted =
      c.greek ? "Σταθμισμένη μέση τιμή για U > 5m/s, αναλογικά με την αριθμό των δεδομένων ανά ταχύτητα και διεύθυνση"
              : "Weighted mean value, for U > 5m/s, according to the number of data of each wind speed bin & dir. sector";
  EXPECT_EQ(ti.Note(56, n + 2).value_or(""), weighted);
  EXPECT_EQ(ti.Note(57, n + 3).value_or(""), weighted);
  // Notes under table 1.
  EXPECT_EQ(run.Text("TI", 58, 1), c.greek ? "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 40μ."
                                           : "Wind speed bins refer to 40m height");
  // This note is right-aligned in the last column, so it runs to the left and ends flush with the
  // table.
  EXPECT_EQ(run.Text("TI", 58, n + 3), c.greek ? "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 1 ώρας ανά κελί"
                                               : "Each cell must contain at least 1 hour of data to be displayed");
  EXPECT_EQ(ti.Style(58, n + 3).alignment.horizontal, HAlign::Right);
  EXPECT_EQ(ti.Style(58, 1).font.colour, Colour::FromRgb(Rgb(192, 192, 192)));
  // Formats of table 1.
  EXPECT_EQ(ti.Style(40, 2).number_format, "0.0");
  EXPECT_EQ(ti.Style(57, n + 3).number_format, "0.0");
  EXPECT_EQ(ti.Style(40, 2).font.size, 7);
  EXPECT_EQ(ti.Style(29, 2).fill.colour, Colour::FromRgb(Rgb(0, 128, 128)));
  EXPECT_EQ(ti.Style(29, 2).alignment.horizontal, HAlign::Center);
  EXPECT_EQ(ti.Style(40, 1).font.colour, Colour::FromRgb(Rgb(255, 0, 255)));
  EXPECT_EQ(ti.Style(40, 1).borders.right.weight, BorderWeight::Thin);
  EXPECT_EQ(ti.Style(33, 2).fill.colour, Colour::FromIndex(40));  // block row 5: bin 4
  EXPECT_EQ(ti.Style(37, 2).fill.colour, Colour::FromIndex(40));  // block row 9: bin 8
  EXPECT_EQ(ti.Style(35, 2).fill.pattern, FillPattern::None);
  EXPECT_TRUE(ti.Style(40, n + 2).font.bold);
  EXPECT_EQ(ti.Style(40, n + 3).fill.colour, Colour::FromIndex(15));
  EXPECT_TRUE(ti.Style(56, 2).font.bold);
  // Rows 30 to 34 are bins 1 to 5, below the 5 m/s from which the averages start. They are hidden
  // and not deleted, so the row arithmetic stays the same.
  for (int row = 30; row <= 34; ++row) EXPECT_TRUE(ti.RowHidden(row)) << row;
  EXPECT_FALSE(ti.RowHidden(35));
  EXPECT_EQ(run.Text("TI", 30, 1), "0-1");  // hidden rows keep their labels

  // Table 2: representative, all directions from one record on.
  EXPECT_EQ(run.Text("TI", 60, 1), c.greek ? "Αντιπροσωπευτική Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                                           : "Representative Turbulence Intensity (%) vs wind speed & direction");
  // The mean plus 1.28 deviations: 11.6 + 2.56 = 14.16.
  EXPECT_NEAR(run.Number("TI", 67, 2), Mean(1, 6) + 1.28 * 2, 1e-5);
  // 12 + 3.84 = 15.84 appears although bin 6 has 4 records. The same bin is blank in table 1,
  // where the minimum applies to this column too.
  EXPECT_NEAR(run.Number("TI", 67, n + 2), 12 + 1.28 * 3, 1e-9);
  EXPECT_TRUE(ti.Value(67, n + 3).IsEmpty());
  EXPECT_FALSE(ti.Style(70, n + 2).font.bold);
  EXPECT_EQ(run.Text("TI", 89, 1), c.greek ? "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 40μ."
                                           : "Wind speed bins refer to 40m height");
  // rfind with position 0 tests for a match at the very start of the text. The note sits one
  // column further left than in table 1, since this table has no sdv column.
  EXPECT_EQ(run.Text("TI", 89, n + 2).rfind(c.greek ? "Για την" : "Each cell", 0), 0u);
  EXPECT_EQ(run.Text("TI", 90, 1),
            "IEC61400-1 edition 3: Representative TI = AverageΤΙ + 1.28*σΤΙ (value not exceeded by 90% of the data)");
  // Table 3: characteristic.
  EXPECT_NEAR(run.Number("TI", 99, 2), float(Mean(1, 6) + 2), 1e-5);
  EXPECT_NEAR(run.Number("TI", 99, n + 2), 15, 1e-6);
  EXPECT_EQ(run.Text("TI", 122, 1),
            "IEC61400-1 edition 2: Characteristic TI = AverageΤΙ + 1.00*σΤΙ (value not exceeded by 84% of the data)");

  // Table 4 only with hub-height statistics.
  const Chart& chart = run.Sheet("3D").FindChart("Chart 1")->chart;
  ASSERT_EQ(chart.SeriesCount(), n);
  EXPECT_EQ(chart.series[0].name, c.greek ? " Β " : " N ");
  EXPECT_EQ(chart.series[0].fill.colour, Colour::FromRgb(Rgb(255, 128, 128)));
  EXPECT_EQ(chart.series[0].line.colour, Colour::FromRgb(Rgb(51, 51, 51)));
  EXPECT_EQ(chart.title.text, c.greek ? "Ένταση τύρβης (%) ανά διεύθυνση και ταχύτητα ανέμου"
                                      : "Turbulence Intensity (%) vs Wind Speed & Wind Direction");
  // With hub data the chart must switch to table 4, and the selected cell moves to that table's
  // average row, 125 + 27 = 152. Otherwise both stay with table 1.
  if (c.hub) {
    EXPECT_EQ(run.Text("TI", 124, 1), c.greek ? "Μέση Ένταση τύρβης (%) στα 80μ ανά διεύθυνση και ταχύτητα ανέμου"
                                              : "Average Turbulence Intensity (%) at 80m vs wind speed & direction");
    EXPECT_FLOAT_EQ(float(run.Number("TI", 131, 2)), float(Mean(1, 6) + 100));
    EXPECT_EQ(ti.Style(125, 2).fill.colour, Colour::FromRgb(Rgb(128, 128, 128)));
    EXPECT_EQ(ti.Style(140, 1).font.colour, Colour::FromRgb(Rgb(153, 102, 0)));
    EXPECT_EQ(run.Text("TI", 154, 1), c.greek ? "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 80μ."
                                              : "Wind speed bins refer to 80m height");
    EXPECT_EQ(chart.series[0].values.Text(), "TI!$B$131:$B$151");
    EXPECT_EQ(chart.series[0].categories.Text(), "TI!$A$131:$A$151");
    EXPECT_EQ(ti.active_cell, (CellRef{152, n + 2}));
  } else {
    EXPECT_TRUE(ti.Value(124, 1).IsEmpty());
    // The range starts at row 35, after the hidden bins, and stops before the average row 56.
    EXPECT_EQ(chart.series[std::size_t(n - 1)].values.Text(),
              "TI!$" + ColumnLetters(n + 1) + "$35:$" + ColumnLetters(n + 1) + "$55");
    EXPECT_EQ(ti.active_cell, (CellRef{56, n + 2}));
  }
  EXPECT_EQ(run.Exists("TI_bin_stats.txt"), !c.erase);
  // The hub file may be deleted only if the run both used it and erases its input; otherwise it
  // has to stay.
  EXPECT_EQ(run.Exists("TIhub_bin_stats.txt"), !(c.erase && c.hub));
  EXPECT_TRUE(run.ui.StatusShown("Preparing the TI Sheet..."));
}

INSTANTIATE_TEST_SUITE_P(SectorsLanguageErase, SheetsDistTurbulence,
                         ::testing::Values(TiCase{8, false, true, false}, TiCase{8, true, false, true},
                                           TiCase{16, false, false, true}, TiCase{16, true, true, false}));

// An old TI sheet must not survive a run that has no deviation data, as its figures would belong
// to another run. The chart keeps its single template series and its range.
TEST(SheetsDistTurbulenceSheet, WithoutSdvTheOldSheetGoesAndTheChartStays) {
  DistRun run(8, false, true);
  run.wb->AddWorksheet("TI");
  const Chart& chart = run.Sheet("3D").FindChart("Chart 1")->chart;
  const std::string before = chart.series[0].values.Text();
  BuildTurbulenceSheet(run.app, run.state);
  EXPECT_EQ(run.wb->FindWorksheet("TI"), nullptr);
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(chart.series[0].values.Text(), before);
  EXPECT_FALSE(run.ui.StatusShown("Preparing the TI Sheet..."));
}

TEST(SheetsDistTurbulenceSheet, ColumnWidthFollowsTheSectorCount) {
  // The first element names the pair type, which the others then follow. With 10 sectors no
  // special width applies and the default column width must remain.
  for (auto [n, width] : {std::pair{4, 6.0}, {12, 5.0}, {10, kDefaultColumnWidth}, {32, 4.0}}) {
    DistRun run(n, false, false);
    run.state.QuantityPresent[kWindSpeedSdv] = true;
    WriteTurbulenceFile(run.File("TI_bin_stats.txt"), n, 0);
    BuildTurbulenceSheet(run.app, run.state);
    EXPECT_EQ(run.Sheet("TI").standard_width, width) << n;
  }
}

// Guards the step to two-letter columns: sector 64 is in column 65 (BM), the average in 66 (BN)
// and the deviation in 67 (BO).
TEST(SheetsDistTurbulenceSheet, SixtyFourSectorsUseColumnsUpToBO) {
  DistRun run(64, false, false);
  run.state.QuantityPresent[kWindSpeedSdv] = true;
  WriteTurbulenceFile(run.File("TI_bin_stats.txt"), 64, 0);
  BuildTurbulenceSheet(run.app, run.state);
  EXPECT_EQ(run.Sheet("TI").Formula(56, 65), "=AVERAGE(BM35:BM55)");
  EXPECT_EQ(run.Text("TI", 29, 66), "average");
  EXPECT_EQ(run.Text("TI", 29, 67), "sdv");
  EXPECT_EQ(run.Sheet("3D").FindChart("Chart 1")->chart.series[63].values.Text(), "TI!$BM$35:$BM$55");
}

TEST(SheetsDistTurbulenceSheet, NothingQualifiesGivesZeroWeightedValuesWithTheirNote) {
  DistRun run(8, false, false);
  run.state.QuantityPresent[kWindSpeedSdv] = true;
  // The sector cells have at most 10 records, so none reaches 60 and the total weight is 0. The
  // weighted cells must then hold the number 0, not the result of a division by zero.
  run.state.MinBinHours = 10;  // 60 records needed
  WriteTurbulenceFile(run.File("TI_bin_stats.txt"), 8, 0);
  BuildTurbulenceSheet(run.app, run.state);
  EXPECT_EQ(run.Number("TI", 56, 10), 0);
  EXPECT_TRUE(run.Sheet("TI").Value(56, 10).IsNumber());
  EXPECT_TRUE(run.Sheet("TI").Note(56, 10).has_value());
  EXPECT_EQ(run.Sheet("TI").Value(56, 2), CellValue(""));
  EXPECT_EQ(run.Text("TI", 58, 11), "Each cell must contain at least 10 hours of data to be displayed");
}

// Below one hour the note changes to minutes, and exactly one hour takes the singular. A sixth of
// an hour is not exact in binary, yet the text must read 10 minutes. The function needs only the
// state, so no DistRun is set up.
TEST(SheetsDistTurbulenceSheet, MinimumDataNoteNamesTheHoursInForce) {
  struct Case {
    float hours;
    bool greek;
    const char* expected;
  } cases[] = {
      {1, false, "Each cell must contain at least 1 hour of data to be displayed"},
      {1, true, "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 1 ώρας ανά κελί"},
      {2, false, "Each cell must contain at least 2 hours of data to be displayed"},
      {2.5f, true, "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 2.5 ωρών ανά κελί"},
      {1.0f / 6, false, "Each cell must contain at least 10 minutes of data to be displayed"},
      {0.5f, true, "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 30 λεπτών ανά κελί"},
  };
  for (const Case& c : cases) {
    RunState state;
    state.MinBinHours = c.hours;
    state.GreekResults = c.greek;
    EXPECT_EQ(MinimumDataNote(state), c.expected) << c.hours;
  }
}

}  // namespace
}  // namespace velantis

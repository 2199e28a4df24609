/*
 * Sheet builders for direction bar charts, polar tables and chart ranges run here against an
 * in-memory workbook, and the tests check the resulting cells, chart series and state. In the
 * bar-chart tests, Shares makes sector lines, WriteVeskBar puts them in the run's folder as
 * vesk.bar, and BuildBarCharts or the registered run step turns that file into TempData and
 * Results cells. The file has to exist before the builder is called. The polar and range tests
 * need no engine file: they fill the state or the template directly. Expected rows and columns are
 * literal, so a change in a table's layout must be repeated here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "results/input/input_sectors.h"
#include "run/output_sequence.h"
#include "sheets/direction_bar_charts.h"
#include "sheets/distribution_chart_ranges.h"
#include "sheets/polar_chart_tables.h"
#include "sheets/sheetsdist_fixture.h"
#include "workbook/runoutput_template.h"

namespace velantis {
namespace {

using testing::DistRun;

// One sector's line of vesk.bar. The shares are plain percent-like numbers, while the four classes
// are fractions of the sector's time, so a class's part of the whole is time x class.
struct BarLine {
  double energy, time;
  double classes[4];
};

// Sector number, "   ", the engine's own name, an unused number, then the shares and classes.
void WriteVeskBar(DistRun& run, const std::vector<BarLine>& lines) {
  // Binary mode keeps the explicit "\r\n" as written; text mode on Windows would add a second
  // carriage return. The stream closes on return, so the file is complete before a builder reads
  // it.
  std::ofstream out(run.File("vesk.bar"), std::ios::binary);
  char buf[160];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const BarLine& l = lines[i];
    // Fixed columns: 4 + 3 + 3 characters of prefix, then seven fields of ten, 80 in all before
    // the line end. The 9.999 differs from every share used in these tests, so a reader taking the
    // wrong column is noticed.
    std::snprintf(buf, sizeof buf, "%4d   XXX%10.3f%10.3f%10.3f%10.4f%10.4f%10.4f%10.4f\r\n",
                  int(i + 1), 9.999, l.energy, l.time, l.classes[0], l.classes[1], l.classes[2],
                  l.classes[3]);
    out << buf;
  }
}

// Gives n lines whatever the length of energyTime: sectors past its end keep zero shares, and
// pairs beyond n are ignored. Each line gets the same classes, which add up to 1, so a class value
// read back tells which class it came from but not which sector.
std::vector<BarLine> Shares(int n, const std::vector<std::pair<double, double>>& energyTime) {
  std::vector<BarLine> lines;
  for (int i = 0; i < n; ++i) {
    BarLine l{0, 0, {0.1, 0.4, 0.3, 0.2}};
    if (std::size_t(i) < energyTime.size()) {
      l.energy = energyTime[std::size_t(i)].first;
      l.time = energyTime[std::size_t(i)].second;
    }
    lines.push_back(l);
  }
  return lines;
}

// The bar-chart step as the Run takes it: the direction distribution, then its best sectors on
// Results.
BestSectors BuildBarCharts(DistRun& run) {
  // The distribution has to be written first, because its return value is what WriteBestSectors
  // puts on Results.
  const BestSectors best = WriteDirectionDistribution(run.app, run.state);
  WriteBestSectors(run.app, run.state, best, run.state.Cursor);
  return best;
}

// One combination of sector count, language and clean-up. The anemometer count is included because
// it decides, together with erase, whether vesk.bar survives the step.
struct BarCase {
  int sectors;
  bool greek;
  bool erase;
  int anemometers;
};

class SheetsDistBarCharts : public ::testing::TestWithParam<BarCase> {};

TEST_P(SheetsDistBarCharts, ChartDataBestSectorsAndPie) {
  const BarCase c = GetParam();
  DistRun run(c.sectors, c.greek, c.erase);
  const int n = c.sectors;
  // Replaces the single anemometer set by the fixture, and must come before the build, which
  // decides on deleting the file.
  run.state.InstrumentCount[kWindSpeed] = c.anemometers;
  // Energy: sector 3 best (20), sector 5 second (15); time: sector 3 best (12), sector 2 second (11).
  WriteVeskBar(run, Shares(n, {{5, 10}, {6, 11}, {20, 12}, {1, 2}, {15, 3}}));

  const BestSectors best = BuildBarCharts(run);

  // TempData: direction table, dial, speed classes and the class block.
  EXPECT_EQ(run.Text("TempData", 1, 16), c.greek ? "Διεύθυνση ανέμου" : "Wind direction");
  EXPECT_EQ(run.Text("TempData", 1, 17), c.greek ? "Χρονική κατανομή δεδομένων" : "Time distribution");
  EXPECT_EQ(run.Text("TempData", 1, 18), c.greek ? "Ενεργειακή κατανομή δεδομένων" : "Energy Distribution");
  // This table has one header row, so sector s stands in row s + 1. Its names keep their padding,
  // unlike those in column 4 below.
  EXPECT_EQ(run.Text("TempData", 2, 16), c.greek ? " Β " : " N ");  // blanks kept
  EXPECT_DOUBLE_EQ(run.Number("TempData", 4, 17), 12);
  EXPECT_DOUBLE_EQ(run.Number("TempData", 4, 18), 20);
  EXPECT_EQ(run.Text("TempData", 1, 4), c.greek ? "Διεύθυνση" : "Wind Dir.");
  EXPECT_EQ(run.Text("TempData", 1, 5), c.greek ? "εύρος" : "width");
  EXPECT_EQ(run.Text("TempData", 2, 4), c.greek ? "Β" : "N");  // trimmed
  // Row n + 1 is the last sector. Each width is an equal part of the circle: 45 degrees for 8
  // sectors, 22.5 for 16.
  EXPECT_DOUBLE_EQ(run.Number("TempData", n + 1, 5), 360.0 / n);
  EXPECT_EQ(run.Text("TempData", 1, 40), c.greek ? "Διεύθυνση" : "Wind Direction");
  EXPECT_EQ(run.Text("TempData", 1, 42), c.greek ? "Πιθανότητα στο χρόνο" : "Probability");
  // The class table has two header rows, so sector s is in row s + 2, and class k is in column 40
  // + k.
  EXPECT_EQ(run.Text("TempData", 2, 41), "0.5-5m/s");
  EXPECT_EQ(run.Text("TempData", 2, 44), ">15m/s");
  EXPECT_EQ(run.Text("TempData", 3, 40), c.greek ? "Β" : "N");
  EXPECT_DOUBLE_EQ(run.Number("TempData", 4, 42), 11 * 0.4);  // sector 2: time x class 2
  // The block takes four rows per sector: class k of sector s is at classRow + 4(s - 1) + (k - 1).
  // With classRow 223, sector 2 starts at 227, its class 2 is at 228, and the last class of sector
  // 8 of 8 is at 254.
  const int classRow = SpeedClassBlockFirstRow(n);
  EXPECT_EQ(classRow, 223);
  // Sector 2, untrimmed: NNE of 16 sectors, NE of 8.
  EXPECT_EQ(run.Text("TempData", classRow + 4, 16),
            n == 16 ? (c.greek ? "ΒΒΑ" : "NNE") : (c.greek ? " ΒΑ" : " NE"));
  EXPECT_DOUBLE_EQ(run.Number("TempData", classRow + 5, 17), 0.4);  // sector 2, class 2
  EXPECT_DOUBLE_EQ(run.Number("TempData", classRow + 4 * n - 1, 17), 0.2);

  // Results B30:D33.
  EXPECT_EQ(run.Text("Results", 30, 2), c.greek ? "Ενέργεια: κύρια διεύθυνση" : "Best Sector in Energy contain");
  EXPECT_EQ(run.Text("Results", 31, 2), c.greek ? "                2η κύρια διεύθυνση" : "2nd best Sector in Energy contain");
  EXPECT_EQ(run.Text("Results", 33, 2), c.greek ? "               2η κύρια διεύθυνση" : "2nd best Sector in Time distribution");
  // The label arrays are indexed by the sector number itself, starting at 1, and the cell holds
  // the label with its padding.
  EXPECT_EQ(run.Text("Results", 30, 3), c.greek ? run.state.SectorLabelsGr[3] : run.state.SectorLabelsEn[3]);
  EXPECT_FLOAT_EQ(float(run.Number("Results", 30, 4)), 20);
  EXPECT_EQ(run.Text("Results", 31, 3), c.greek ? run.state.SectorLabelsGr[5] : run.state.SectorLabelsEn[5]);
  EXPECT_FLOAT_EQ(float(run.Number("Results", 31, 4)), 15);
  EXPECT_FLOAT_EQ(float(run.Number("Results", 32, 4)), 12);
  EXPECT_FLOAT_EQ(float(run.Number("Results", 33, 4)), 11);
  EXPECT_EQ(best.bestEnergy.sector, 3);
  EXPECT_EQ(best.secondEnergy.sector, 5);
  EXPECT_EQ(best.bestTime.sector, 3);
  EXPECT_EQ(best.secondTime.sector, 2);
  // The cursor ends on the first row of the best-sector block, not on the row after it.
  EXPECT_EQ(run.state.Cursor.ResultsRow, 30);

  // The pie: equal slices, sector 1 on top, best energy sectors 31, second time sector 41.
  const Chart& pie = run.Sheet("Results").FindChart("Chart 3")->chart;
  // Half a slice is taken off a full turn so that sector 1 is centred on top: 360 - 22.5 = 337.5
  // gives 338 for 8 sectors, and 360 - 11.25 = 348.75 gives 349 for 16.
  EXPECT_EQ(pie.first_slice_angle, n == 8 ? 338 : 349);
  const Series& slices = pie.series[0];
  EXPECT_EQ(slices.values.Text(), "TempData!$E$2:$E$" + std::to_string(n + 1));
  EXPECT_EQ(slices.categories.Text(), "TempData!$D$2:$D$" + std::to_string(n + 1));
  EXPECT_EQ(slices.fill.colour, Colour::FromIndex(37));
  EXPECT_EQ(slices.explosion, 0);
  // Points are keyed by sector number from 1, and every slice has its own format, including the
  // unmarked ones. The assertion stops the test before the lookups below if the count is off.
  ASSERT_EQ(slices.points.size(), std::size_t(n));
  EXPECT_EQ(slices.points.at(1).fill, Colour::FromIndex(37));
  EXPECT_EQ(slices.points.at(1).explosion, 0);
  // Sector 3 is best in both energy and time, so this also checks that the energy colour wins over
  // the time colour.
  EXPECT_EQ(slices.points.at(3).fill, Colour::FromIndex(31));
  EXPECT_EQ(slices.points.at(3).explosion, 40);
  EXPECT_EQ(slices.points.at(5).fill, Colour::FromIndex(31));
  EXPECT_EQ(slices.points.at(2).fill, Colour::FromIndex(41));

  // BarCharts titles.
  Worksheet& bars = run.Sheet("BarCharts");
  EXPECT_EQ(bars.FindChart("Chart 1")->chart.title.text,
            c.greek ? "Κατανομή Ενέργειας ανά διεύθυνση" : "Energy Distribution vs Wind Direction");
  EXPECT_EQ(bars.FindChart("Chart 4")->chart.title.text,
            c.greek ? "Κατανομή Χρόνου ανά ταχύτητα" : "Time Distribution vs Wind Speed");

  // vesk.bar is deleted only when erasing with one anemometer.
  EXPECT_EQ(run.Exists("vesk.bar"), !(c.erase && c.anemometers == 1));
  EXPECT_TRUE(run.ui.StatusShown("Preparing BAR charts..."));
}

// The first and last cases erase with one anemometer and lose vesk.bar. The second keeps it
// because erase is off, the third because there are two anemometers.
INSTANTIATE_TEST_SUITE_P(SectorsLanguageErase, SheetsDistBarCharts,
                         ::testing::Values(BarCase{8, false, true, 1}, BarCase{8, true, false, 1},
                                           BarCase{16, false, true, 2}, BarCase{16, true, true, 1}));

// On a tie the lower sector number wins, and the second best must be strictly below the best: {10,
// 10, 5} gives 1 and 3, not 1 and 2. In {7, 7, 10} the tied pair competes for second place and
// sector 1 gets it. A zero share never ranks, and sector number 0 means that none was found.
TEST(SheetsDistBestSectors, TiesAndZeroShares) {
  struct Case {
    std::vector<double> shares;
    int best, second;
  } cases[] = {
      {{10, 10, 5}, 1, 3},
      {{7, 7, 10}, 3, 1},
      {{0, 0, 0}, 0, 0},
      {{0, 4, 0}, 2, 0},
  };
  for (const Case& k : cases) {
    // Four sectors against three listed shares: sector 4 is filled with zero and must never be
    // chosen.
    DistRun run(4, false, false);
    std::vector<std::pair<double, double>> et;
    // Energy and time get the same share, so both rankings must come out alike and one pair of
    // expected sectors serves for both.
    for (double s : k.shares) et.push_back({s, s});
    WriteVeskBar(run, Shares(4, et));
    const BestSectors best = BuildBarCharts(run);
    EXPECT_EQ(best.bestEnergy.sector, k.best);
    EXPECT_EQ(best.secondEnergy.sector, k.second);
    EXPECT_EQ(best.bestTime.sector, k.best);
    // Without a best sector the row still gets an empty text and a numeric 0, whereas a missing
    // second best leaves its cells truly empty. The all-zero case goes through both checks.
    if (k.best == 0) {
      EXPECT_EQ(run.Sheet("Results").Value(30, 3), CellValue(""));
      EXPECT_EQ(run.Number("Results", 30, 4), 0);
      EXPECT_TRUE(run.Sheet("Results").Value(30, 4).IsNumber());
    }
    if (k.second == 0) {
      EXPECT_TRUE(run.Sheet("Results").Value(31, 3).IsEmpty());
      EXPECT_TRUE(run.Sheet("Results").Value(33, 4).IsEmpty());
    }
    const Series& slices = run.Sheet("Results").FindChart("Chart 3")->chart.series[0];
    int marked = 0;
    // An explosion of 40 identifies a marked slice, so the tally must equal the number of sectors
    // found: two for the ties, one for {0, 4, 0} and none for all zeros.
    for (const auto& [point, format] : slices.points) marked += format.explosion == 40 ? 1 : 0;
    EXPECT_EQ(marked, (k.best ? 1 : 0) + (k.second ? 1 : 0));
  }
}

// Both blocks share columns of TempData, so the class block must start below the monthly ones. For
// 16 sectors those end at row 13 x 17 = 221 and the start stays 223; for 32 they end at 429 and
// the start has to move to 430 or 431.
TEST(SheetsDistBestSectors, SpeedClassBlockStaysClearOfTheMonthlyDirectionBlocks) {
  // Monthly direction blocks of n sectors reach row 13(n + 1) in columns P:R.
  for (int n : {4, 8, 16, 24, 32, 36, 64}) {
    EXPECT_GT(SpeedClassBlockFirstRow(n), 13 * (n + 1)) << n;
    EXPECT_LE(SpeedClassBlockFirstRow(n), std::max(223, 13 * (n + 1) + 2)) << n;
  }
  EXPECT_EQ(SpeedClassBlockFirstRow(16), 223);
  DistRun run(32, false, false);
  WriteVeskBar(run, Shares(32, {{1, 1}}));
  BuildBarCharts(run);
  Worksheet& temp = run.Sheet("TempData");
  // Rows 2 to 33 hold the time shares of the 32 sectors and may contain anything; rows 34 to 429
  // must be left free for the monthly blocks.
  for (int row = 2; row <= 13 * 33; ++row) EXPECT_TRUE(temp.Value(row, 17).IsEmpty() || row <= 33) << row;
  EXPECT_DOUBLE_EQ(run.Number("TempData", SpeedClassBlockFirstRow(32), 17), 0.1);
}

// Calls the registered step instead of BuildBarCharts, because storing the result in
// BestSectorsFound is part of what the step does and the helper above does not do it.
TEST(SheetsDistBestSectors, TheRunKeepsTheBestSectorsForTheGraphsEvenWhenResultsCannotShowThem) {
  const OutputSequenceSteps& steps = DefaultOutputSequenceSteps();
  const auto row = std::find_if(steps.sheet_builders.begin(), steps.sheet_builders.end(),
                                [](const OutputStep& s) { return s.name == "BuildDirectionBarCharts"; });
  // Stops here if the step's name has changed, since row is dereferenced below.
  ASSERT_NE(row, steps.sheet_builders.end());
  for (const bool resultsPie : {true, false}) {
    DistRun run(8, false, false);
    // Energy: sector 4 best; time: sector 2 best.
    WriteVeskBar(run, Shares(8, {{1, 1}, {2, 9}, {3, 3}, {12, 4}}));
    if (resultsPie) {
      row->call(run.app, run.state);
    } else {
      // Removing the pie makes the step throw. The checks after it then prove that the best
      // sectors are stored in the state before the failing part, so later users of the state still
      // get them.
      ASSERT_TRUE(run.Sheet("Results").DeleteChart("Chart 3"));
      EXPECT_THROW(row->call(run.app, run.state), std::runtime_error);
    }
    EXPECT_EQ(run.state.BestSectorsFound.bestEnergy.sector, 4) << resultsPie;
    EXPECT_EQ(run.state.BestSectorsFound.bestEnergy.name, run.state.SectorLabelsEn[4]) << resultsPie;
    EXPECT_EQ(run.state.BestSectorsFound.bestTime.sector, 2) << resultsPie;
  }
}

// Five lines for eight sectors. The exception is caught by hand because its message is checked
// too; an exception of another type would escape and fail the test.
TEST(SheetsDistBestSectors, ShortBarFileIsAnErrorNamingTheFile) {
  DistRun run(8, false, false);
  WriteVeskBar(run, Shares(5, {}));
  try {
    BuildBarCharts(run);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("vesk.bar"), std::string::npos);
  }
}

TEST(SheetsDistChartRanges, PointsChartsAtTheSectorRowsAndFramesTheWeibullTable) {
  for (int n : {8, 16, 64}) {
    DistRun run(n, false, false);
    // Without the Results sheet's mean-speed chart the ranges are set all the same; with it,
    // that chart follows the sector count too.
    if (n == 8) {
      // Must run before the next call adds the Results parts, as the point is that their absence
      // is tolerated.
      EXPECT_NO_THROW(SetDistributionChartRanges(run.app, run.state));
    }
    AddRunResultsTemplateParts(*run.wb);
    Worksheet& weibull = run.Sheet("Weibull");
    // Lays a 64-sector frame first: header in row 19, sectors in rows 20 to 83. It is thick so
    // that the medium border expected later cannot be mistaken for a leftover, even when n is 64
    // and both frames cover the same cells.
    weibull.GetRange(19, 1, 83, 7).BorderAround(LineStyle::Continuous, BorderWeight::Thick);
    SetDistributionChartRanges(run.app, run.state);
    // One header row puts the last sector at n + 1, two put it at n + 2: rows 9 and 10 for 8
    // sectors.
    const std::string last = std::to_string(n + 1), last2 = std::to_string(n + 2);
    const Series& energy = run.Sheet("BarCharts").FindChart("Chart 1")->chart.series[0];
    EXPECT_EQ(energy.categories.Text(), "TempData!$P$2:$P$" + last);
    EXPECT_EQ(energy.values.Text(), "TempData!$R$2:$R$" + last);
    EXPECT_EQ(run.Sheet("BarCharts").FindChart("Chart 3")->chart.series[0].values.Text(), "TempData!$Q$2:$Q$" + last);
    const Series& ti = run.Sheet("Weibull").FindChart("Chart 3")->chart.series[0];
    EXPECT_EQ(ti.categories.Text(), "TempData!$X$2:$X$" + last);
    EXPECT_EQ(ti.values.Text(), "TempData!$Y$2:$Y$" + last);
    const Chart& classes = run.Sheet("Results").FindChart("Chart 4")->chart;
    // Series k - 1 shows class k from column 40 + k, that is AO to AR, against the names in AN.
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(classes.series[std::size_t(k - 1)].categories.Text(), "TempData!$AN$3:$AN$" + last2);
      EXPECT_EQ(classes.series[std::size_t(k - 1)].values.Text(),
                "TempData!$" + ColumnLetters(40 + k) + "$3:$" + ColumnLetters(40 + k) + "$" + last2);
    }
    // The mean speed per sector follows the per-direction table of the Weibull sheet.
    ASSERT_NE(run.Sheet("Results").FindChart("Chart 5"), nullptr);
    const Series& speeds = run.Sheet("Results").FindChart("Chart 5")->chart.series[0];
    EXPECT_EQ(speeds.categories.Text(), "Weibull!$A$20:$A$" + std::to_string(n + 19));
    EXPECT_EQ(speeds.values.Text(), "Weibull!$F$20:$F$" + std::to_string(n + 19));
    EXPECT_EQ(weibull.Style(19, 1).borders.top.weight, BorderWeight::Medium);
    EXPECT_EQ(weibull.Style(n + 19, 7).borders.bottom.weight, BorderWeight::Medium);
    EXPECT_EQ(weibull.Style(n + 19, 7).borders.right.style, LineStyle::Continuous);
    // With 64 sectors row 83 is the new bottom edge as well, so only smaller counts can show that
    // the old frame was removed.
    if (n < 64) {
      EXPECT_EQ(weibull.Style(83, 1).borders.bottom.style, LineStyle::None);  // old frame gone
      EXPECT_EQ(weibull.Style(n + 20, 1).borders.left.style, LineStyle::None);
    }
  }
}

// Each block has a title row and 64 sector rows, so block b starts at row 65b + 1: January at 66,
// December at 781, the fourteenth block at 846, ending at 910.
TEST(SheetsDistPolarTables, SixtyFourSectorBlocksAndTitles) {
  for (bool greek : {false, true})
    for (bool main12 : {false, true}) {
      DistRun run(8, greek, false);
      run.state.MainBlockIsTwelveMonths = main12;
      // Ties the gust channel to the language, so the runs cover it both present and absent.
      run.state.QuantityPresent[kGust] = !greek;
      for (int b = 0; b <= 13; ++b)
        for (int s = 1; s <= 64; ++s) {
          // The values encode their origin: 1301 can only be block 13, sector 1, and energy 13064
          // only block 13, sector 64. All are small enough to be exact as float.
          run.state.PolarTimeShare(b, s) = float(b * 100 + s);
          run.state.PolarEnergyShare(b, s) = float(b * 1000 + s);
          if (b <= 12) {
            run.state.PolarMeanSpeed(b, s) = float(b + s / 100.0);
            run.state.PolarMaxSpeed(b, s) = float(20 + b);
            run.state.PolarGust(b, s) = float(30 + b);
          }
        }
      Worksheet& temp = run.Sheet("TempData");
      // Row 911 is the first below the fourteen blocks; the stale text there must be cleared by
      // the build.
      temp.SetValue(911, 1, "old");
      BuildPolarChartTables(run.app, run.state);

      EXPECT_EQ(run.Text("Velantis", 1, 4), greek ? "Ροδόγραμμα ανέμου ως προς τον Χρόνο" : "Wind Rose based on Time");
      EXPECT_EQ(run.Text("Velantis", 26, 4), greek ? "Ροδόγραμμα ανέμου ως προς την Ενέργεια" : "Wind Rose based on Energy");
      EXPECT_EQ(run.Text("Velantis", 57, 2), greek ? "Ροδογράμματα ανέμου ανά μήνα" : "Monthly Wind Roses");
      EXPECT_EQ(run.Text("TempData", 1, 1), greek ? "Διεύθυνση ανέμου" : "Direction");
      EXPECT_EQ(run.Text("TempData", 1, 2), greek ? "χρόνος %" : "% time");
      EXPECT_EQ(run.Text("TempData", 2, 1), greek ? "Β" : "N");
      EXPECT_TRUE(temp.Value(3, 1).IsEmpty());  // sector 2 of 64 has no compass name
      EXPECT_EQ(run.Text("TempData", 6, 1), greek ? "ΒΒΑ" : "NNE");
      // Block 13, the twelve-month average, and block 0, all data, swap places with the flag: one
      // comes first and the other goes to the end.
      EXPECT_EQ(run.Number("TempData", 2, 2), main12 ? 1301 : 1);
      EXPECT_EQ(run.Number("TempData", 847, 2), main12 ? 1 : 1301);
      EXPECT_EQ(run.Text("TempData", 846, 1),
                main12 ? (greek ? "Γενικός μ.ο." : "Average of all data")
                       : (greek ? "12μηνος μ.o." : "Average of 12 months"));
      EXPECT_EQ(run.Text("TempData", 66, 1), greek ? "Ιανουάριος" : "January");
      EXPECT_EQ(run.Number("TempData", 67, 3), 1001);
      EXPECT_EQ(run.Number("TempData", 910, 3), (main12 ? 0 : 13000) + 64);
      EXPECT_TRUE(temp.Value(911, 1).IsEmpty());
      EXPECT_EQ(run.Text("TempData", 1, 38), greek ? "Μέση ταχύτητα" : "Mean Wind Speed");
      EXPECT_FLOAT_EQ(float(run.Number("TempData", 2, 38)), 0.01f);  // speeds always all data
      // Row 845 is sector 64 of December, whose maximum was set to 20 + 12. The speed tables stop
      // there, having no block 13.
      EXPECT_EQ(run.Number("TempData", 845, 39), 32);
      EXPECT_EQ(run.Text("TempData", 781, 37), greek ? "Δεκέμβριος" : "December");
      EXPECT_EQ(run.Text("TempData", 1, 49), greek ? "Ριπή" : "Gust");
      EXPECT_EQ(run.Text("TempData", 66, 49), greek ? "Ιανουάριος" : "January");
      // Without the channel the gust titles are still written, as checked above, but the values
      // stay empty. With it, January gives 30 + 1.
      if (greek)
        EXPECT_TRUE(temp.Value(67, 49).IsEmpty());  // no gust channel
      else
        EXPECT_EQ(run.Number("TempData", 67, 49), 31);
      EXPECT_TRUE(run.ui.StatusShown("Preparing the 64 sectors Polar Charts..."));
    }
}

// A sector is 360 / 64 = 5.625 degrees wide and sector 1 is centred on north, so it runs from
// 357.1875 through 0 to 2.8125. Edge s is the lower limit of sector s; edge 65 closes sector 64
// and equals edge 1. The centre of sector 5 is 4 x 5.625 = 22.5.
TEST(SheetsDistPolarTables, PolarSectorTableHasTheLimitsAndCentresOf64Sectors) {
  EngineResults results;
  FillPolarSectorTable(results);
  EXPECT_FLOAT_EQ(results.PolarSectorEdges(1), 357.1875f);
  EXPECT_FLOAT_EQ(results.PolarSectorEdges(2), 2.8125f);
  EXPECT_FLOAT_EQ(results.PolarSectorEdges(65), 357.1875f);
  EXPECT_FLOAT_EQ(results.PolarSectorCentres(5), 22.5f);
}

}  // namespace
}  // namespace velantis

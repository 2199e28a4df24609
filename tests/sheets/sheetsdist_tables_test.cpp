/*
 * Checks the upper part of the Tables sheet and the 3D chart drawn from it. The helpers write bin
 * statistics and crane-day files with invented, position-dependent numbers into the folder of a
 * DistRun, which also holds the workbook and the run state. BuildTablesSheet then reads both, and
 * the main test compares values, formats, chart ranges, the active cell and the files left behind.
 * Smaller tests cover the height note, a run without wind speed and a run with fewer sectors than
 * the chart template has series. State and files must be in place before the build.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "host/model/palette.h"
#include "sheets/bin_sector_table.h"
#include "sheets/sheetsdist_fixture.h"
#include "sheets/tables_sheet.h"

namespace velantis {
namespace {

using testing::DistRun;
using testing::StatsLine;

// Counts 10 * s + b in every cell except sector 2 and bin 3, which stay empty.
void WriteUBinStats(DistRun& run) {
  // The bin totals (100 + b) and sector totals (1000 + s) are not the sums of the cells. Bin 1
  // must show 101 and sector 1 must show 1001, which proves that the totals are read from their
  // own lines of the file.
  const int n = run.state.SectorCount;
  testing::WriteBinStatsFile(
      run.File("U_bin_stats.txt"), n,
      [](int s, int b) { return StatsLine{0, 0, (s == 2 || b == 3) ? 0.0 : double(10 * s + b)}; },
      [](int b) { return StatsLine{0, 0, b == 3 ? 0.0 : double(100 + b)}; },
      [](int s) { return StatsLine{0, 0, s == 2 ? 0.0 : double(1000 + s)}; });
}

// Month k: k suitable days; months 6 and 7 have item 5 = 0.
void WriteCraneDays(DistRun& run) {
  // The sheet shows the second item of each line, so January appears as 1.5. A fifth item of 0
  // makes the month's cell the empty text instead of 6.5 or 7.5.
  std::ofstream out(run.File("monthly_days_for_crane_works.txt"), std::ios::binary);
  for (int k = 1; k <= 12; ++k)
    out << k << "," << k + 0.5 << ",0,0," << ((k == 6 || k == 7) ? 0 : 1) << "\r\n";
}

// One combination of sector count, result language and erasing of the input files.
struct TablesCase {
  int sectors;
  bool greek;
  bool erase;
};

class SheetsDistTablesSheet : public ::testing::TestWithParam<TablesCase> {};

TEST_P(SheetsDistTablesSheet, EventsCraneDaysVaneRotationsAndChart) {
  const TablesCase c = GetParam();
  DistRun run(c.sectors, c.greek, c.erase);
  const int n = c.sectors;
  // A negative count must appear without its sign, as 3 in row 41. The clockwise value 4.5 is
  // exact in float, so it can be compared for equality.
  run.state.MaxCounterClockwiseRotations = -3;
  run.state.MaxClockwiseRotations = 4.5f;
  WriteUBinStats(run);
  WriteCraneDays(run);
  Worksheet& t = run.Sheet("Tables");
  // Row 400 lies below everything this test expects on the sheet, so the cell can only become
  // empty if the build clears the old contents.
  t.SetValue(400, 3, "left by an earlier run");

  BuildTablesSheet(run.app, run.state);

  // Events table.
  const std::string total = c.greek ? "Σύνολο" : "Total";
  EXPECT_EQ(run.Text("Tables", 1, 1), c.greek ? "Αριθμός δεδομένων ανά διεύθυνση και ταχύτητα ανέμου"
                                              : "Number of data vs wind speed & direction");
  EXPECT_EQ(t.Style(1, 1).font.colour, Colour::FromRgb(Rgb(128, 0, 0)));
  EXPECT_TRUE(t.Style(1, 1).font.bold);
  EXPECT_EQ(t.RowHeight(1), 20);
  EXPECT_EQ(run.Text("Tables", 2, 1), "m/s");
  EXPECT_EQ(run.Text("Tables", 2, 2), c.greek ? " Β " : " N ");
  // Column 1 holds the bin labels and sector s is in column s + 1, which puts the totals in column
  // n + 2.
  EXPECT_EQ(run.Text("Tables", 2, n + 2), total);
  EXPECT_EQ(run.Text("Tables", 29, 1), total);
  EXPECT_EQ(run.Text("Tables", 3, 1), "0-1");
  EXPECT_EQ(run.Text("Tables", 28, 1), "25-   ");
  EXPECT_EQ(run.Number("Tables", 3, 2), 11);          // sector 1, bin 1
  // Bin b is in row b + 2, so row 28 is bin 26. For 8 sectors the last cell is 10 * 8 + 26 = 106.
  EXPECT_EQ(run.Number("Tables", 28, n + 1), 10 * n + 26);
  EXPECT_TRUE(t.Value(3, 3).IsEmpty());               // sector 2 has no records
  EXPECT_TRUE(t.Value(5, 2).IsEmpty());               // bin 3 has no records
  // The table treats zeros in two ways: an inner cell is left untouched, while a total is written
  // as the empty text. The checks above and below keep the two apart.
  EXPECT_EQ(t.Value(5, n + 2), CellValue(""));        // bin total 0: the empty text
  EXPECT_EQ(t.Value(29, 3), CellValue(""));           // sector total 0: the empty text
  EXPECT_EQ(run.Number("Tables", 3, n + 2), 101);
  EXPECT_EQ(run.Number("Tables", 29, 2), 1001);
  double rows = 0;  // the grand total is RecordCount (52000), not the sum of the bin totals above it
  // The total of bin 3 is text and counts as 0 here. The others add up to 2848, far from the
  // record count that the corner cell must show.
  for (int r = 3; r <= 28; ++r) rows += t.Value(r, n + 2).IsNumber() ? run.Number("Tables", r, n + 2) : 0;
  EXPECT_GT(rows, 0);
  EXPECT_NE(rows, 52000);
  EXPECT_EQ(run.Number("Tables", 29, n + 2), 52000);
  EXPECT_EQ(t.Style(3, 2).number_format, "0");
  EXPECT_EQ(run.Text("Tables", 30, 1), c.greek ? "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 40μ."
                                               : "Wind speed bins refer to 40m height.");
  EXPECT_EQ(t.Style(30, 1).font.colour, Colour::FromRgb(Rgb(192, 192, 192)));
  // Formats: header band, banding, totals column and row, outline.
  EXPECT_EQ(t.Style(2, 2).fill.colour, Colour::FromRgb(Rgb(128, 0, 0)));
  EXPECT_EQ(t.Style(2, 2).font.colour, Colour::FromRgb(Rgb(255, 255, 255)));
  EXPECT_EQ(t.Style(2, 2).alignment.horizontal, HAlign::Right);
  EXPECT_EQ(t.Style(3, 4).fill.colour, Colour::FromRgb(Rgb(255, 255, 204)));  // bin 1
  // Bins 1 and 5 are shaded and bin 3 is not, so the banding is wider than simple alternation,
  // which would shade every odd bin.
  EXPECT_EQ(t.Style(5, 4).fill.pattern, FillPattern::None);                  // bin 3
  EXPECT_EQ(t.Style(7, 4).fill.colour, Colour::FromRgb(Rgb(255, 255, 204)));  // bin 5
  EXPECT_EQ(t.Style(10, n + 2).fill.colour, Colour::FromIndex(15));
  // The totals column is shaded but not bold, whereas the totals row is bold, including the corner
  // cell that belongs to both.
  EXPECT_FALSE(t.Style(10, n + 2).font.bold);
  EXPECT_TRUE(t.Style(29, n + 2).font.bold);
  EXPECT_EQ(t.Style(2, n + 2).font.colour, Colour::FromRgb(Rgb(0, 0, 0)));
  EXPECT_TRUE(t.Style(10, 1).font.bold);
  EXPECT_EQ(t.Style(10, 1).font.colour, Colour::FromRgb(Rgb(128, 0, 0)));
  EXPECT_EQ(t.Style(10, 1).borders.right.weight, BorderWeight::Medium);
  EXPECT_EQ(t.Style(2, 1).borders.top.style, LineStyle::Double);
  EXPECT_EQ(t.Style(29, n + 2).borders.right.style, LineStyle::Double);
  EXPECT_EQ(t.Style(10, 3).borders.bottom.style, LineStyle::None);
  EXPECT_EQ(t.Style(10, 3).font.size, 8);  // the sheet-wide font size

  // Crane-work days.
  EXPECT_EQ(run.Text("Tables", 33, 2), c.greek ? "Ιαν" : "Jan");
  EXPECT_EQ(run.Text("Tables", 33, 13), c.greek ? "Δεκ" : "Dec");
  EXPECT_EQ(run.Text("Tables", 33, 14), total);
  EXPECT_EQ(run.Number("Tables", 34, 2), 1.5);
  EXPECT_EQ(t.Value(34, 7), CellValue(""));  // June: item 5 is 0
  // The cell keeps a live formula as well as a computed value. SUM passes over text, so the
  // blanked months June and July do not disturb it.
  EXPECT_EQ(t.Formula(34, 14), "=SUM(B34:M34)");
  double shown = 0;
  // The ten shown months add up to 65 + 10 * 0.5 = 70.
  for (int k = 1; k <= 12; ++k)
    if (k != 6 && k != 7) shown += k + 0.5;
  EXPECT_DOUBLE_EQ(run.Number("Tables", 34, 14), shown);
  const std::string b32 = run.Text("Tables", 32, 2);
  // The English heading is 39 characters long and is followed by a blank, which puts the bracket
  // after 40 characters.
  EXPECT_EQ(b32.substr(0, c.greek ? 0 : 39), c.greek ? "" : "Number of suitable days for crane works");
  // Only the words before the bracket are bold.
  const std::size_t bracket = c.greek ? 49 : 40;  // characters before "("
  const std::size_t tail = c.greek ? 42 : 44;
  bool regularTail = false;
  for (const TextRun& r : t.Runs(32, 2))
    if (r.start == bracket && !r.font.bold && r.length == tail) regularTail = true;
  EXPECT_TRUE(regularTail);
  // The cell style itself is bold, so the part in brackets needs a run of its own to appear
  // regular.
  EXPECT_TRUE(t.Style(32, 2).font.bold);
  EXPECT_EQ(t.Style(33, 2).fill.colour, Colour::FromRgb(Rgb(64, 49, 81)));
  EXPECT_EQ(t.Style(34, 14).fill.colour, Colour::FromIndex(15));
  EXPECT_TRUE(t.Style(34, 14).font.bold);

  // Without 12dd.txt the vane rotations are in rows 40 to 42.
  EXPECT_EQ(run.Text("Tables", 40, 1), c.greek ? "Μέγ. αριθμός διαδοχικών περιστροφών ανεμοδείκτη"
                                               : "Max. successive wind vane rotations");
  EXPECT_EQ(run.Text("Tables", 41, 1), c.greek ? "αριστερόστροφα (Α-Β-Δ)" : "counter-clockwise (E-N-W)");
  EXPECT_EQ(run.Number("Tables", 41, 7), 3);
  EXPECT_EQ(run.Number("Tables", 42, 7), 4.5);
  EXPECT_TRUE(t.Value(400, 3).IsEmpty());  // the sheet was cleared first

  // Chart 2: one series per sector.
  const Chart& chart = run.Sheet("3D").FindChart("Chart 2")->chart;
  // The checks below index the series up to n - 1, so a wrong count has to end the test here.
  ASSERT_EQ(chart.SeriesCount(), n);
  EXPECT_EQ(chart.series[0].name, c.greek ? " Β " : " N ");
  // With 8 sectors the last series is Tables!$I$3:$I$28. The range ends at bin 26 and leaves out
  // the totals in row 29, which would dwarf the bars.
  EXPECT_EQ(chart.series[std::size_t(n - 1)].values.Text(),
            "Tables!$" + ColumnLetters(n + 1) + "$3:$" + ColumnLetters(n + 1) + "$28");
  EXPECT_EQ(chart.series[0].categories.Text(), "Tables!$A$3:$A$28");
  EXPECT_EQ(chart.title.text, c.greek ? "Κατανομή δεδομένων ανά διεύθυνση και ταχύτητα ανέμου"
                                      : "Data distribution vs Wind Speed & Wind Direction");
  if (n > 8) {  // series added beyond the template's 8 repeat the colour of series 8
    EXPECT_EQ(chart.series[8].fill.colour, chart.series[7].fill.colour);
    EXPECT_EQ(chart.series[std::size_t(n - 1)].fill.colour, chart.series[7].fill.colour);
  }

  // Left state: Tables active with the grand total selected; files deleted only when erasing.
  EXPECT_EQ(run.wb->ActiveSheet(), &t);
  EXPECT_EQ(t.active_cell, (CellRef{29, n + 2}));
  EXPECT_EQ(run.Exists("U_bin_stats.txt"), !c.erase);
  EXPECT_EQ(run.Exists("monthly_days_for_crane_works.txt"), !c.erase);
  EXPECT_TRUE(run.ui.StatusShown("Preparing the Tables Sheet...(Suitable days for O&M)"));
  EXPECT_EQ(*run.app.StatusBar(), "Preparing Tables & 3D Sheet...");
}

// The four cases bring together each pair of settings at least once: both languages and both erase
// choices occur with 8 and with 16 sectors.
INSTANTIATE_TEST_SUITE_P(SectorsLanguageErase, SheetsDistTablesSheet,
                         ::testing::Values(TablesCase{8, false, true}, TablesCase{8, true, false},
                                           TablesCase{16, false, false}, TablesCase{16, true, true}));

TEST(SheetsDistTablesSheetNotes, HeightNoteFollowsVanesAndReferenceHeight) {
  // The vane is named when there is more than one and the directions are not taken at the
  // reference height. At the reference height one sentence covers speeds and directions, even with
  // two vanes. Heights print without needless decimals: 40 and 42.5.
  struct Case {
    bool greek;
    bool atReference;
    int vanes;
    float height;
    const char* expected;
  } cases[] = {
      {false, false, 2, 40, "Wind speed bins refer to 40m height.  Direction sectors are based to vane n° 2."},
      {true, false, 2, 40, "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 40μ.  (η διεύθυνση δίδεται από τον ανεμοδείκτη n° 2)."},
      {false, true, 2, 42.5f, "Wind speed bins and dir.sectors refer to 42.5m height"},
      {true, true, 1, 42.5f, "Τα διαστήματα ταχυτήτων και οι τομείς διευθύνσεων αφορούν το ύψος των 42.5μ."},
      {false, false, 1, 60, "Wind speed bins refer to 60m height."},
  };
  for (const Case& c : cases) {
    DistRun run(8, c.greek, false);
    run.state.DirectionAtReferenceHeight = c.atReference;
    run.state.InstrumentCount[kWindDirection] = c.vanes;
    run.state.ReferenceInstrument[kWindDirection] = 2;
    run.state.Heights[1] = c.height;
    EXPECT_EQ(BinSectorHeightNote(run.state), c.expected);
  }
}

// The build must return before it clears the sheet, changes the chart or sets the status bar. None
// of the input files is written here.
TEST(SheetsDistTablesSheetNotes, WithoutWindSpeedNothingIsTouched) {
  DistRun run(8, false, true);
  run.state.QuantityPresent[kWindSpeed] = false;
  run.Sheet("Tables").SetValue(1, 1, "kept");
  const Chart& chart = run.Sheet("3D").FindChart("Chart 2")->chart;
  // Copies are taken because chart refers to the live object, which would show any change on both
  // sides of the comparison.
  const std::string firstValues = chart.series[0].values.Text();
  const int seriesBefore = chart.SeriesCount();
  const std::string titleBefore = chart.title.text;
  BuildTablesSheet(run.app, run.state);
  EXPECT_EQ(run.Text("Tables", 1, 1), "kept");
  EXPECT_EQ(chart.SeriesCount(), seriesBefore);
  EXPECT_EQ(chart.series[0].values.Text(), firstValues);
  EXPECT_EQ(chart.title.text, titleBefore);
  EXPECT_FALSE(run.app.StatusBar().has_value());
}

// The template chart has 8 series, so 4 sectors require the surplus to be removed. The last one
// left must be that of sector 4 in column E, with the totals following in column F.
TEST(SheetsDistTablesSheetNotes, FourSectorsDeleteTemplateSeriesFromTheTop) {
  DistRun run(4, false, false);
  WriteUBinStats(run);
  WriteCraneDays(run);
  BuildTablesSheet(run.app, run.state);
  const Chart& chart = run.Sheet("3D").FindChart("Chart 2")->chart;
  ASSERT_EQ(chart.SeriesCount(), 4);
  EXPECT_EQ(chart.series[3].values.Text(), "Tables!$E$3:$E$28");
  EXPECT_EQ(run.Text("Tables", 2, 6), "Total");  // totals column F
}

}  // namespace
}  // namespace velantis

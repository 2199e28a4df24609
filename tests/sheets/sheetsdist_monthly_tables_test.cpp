/*
 * Checks the distribution blocks that BuildTablesSheet adds from row 36 of the Tables sheet when
 * 12dd.txt is in the run folder. DistributionLines makes file text whose numbers encode their own
 * position, so an expected value also proves that the right line and field were read. The
 * parameterised test writes the input files, builds the sheet once and then walks down its rows,
 * from the two distribution blocks to the vane rotations. A second test leaves 12dd.txt out and
 * expects no blocks. Inputs must be on disk before the build, which reads them and may erase them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "host/model/palette.h"
#include "sheets/sheetsdist_fixture.h"
#include "sheets/tables_sheet.h"

namespace velantis {
namespace {

using testing::DistRun;
using testing::StatsLine;

// Field v of bin b: (v + b / 100) / 100; field 2 of bin 4 is 0. Summary line i: 5 + i + v / 10.
std::string DistributionLines(bool withMonths, int n) {
  // Four decimals hold both indices without rounding: field 1 of bin 1 is written as 0.0101 and
  // field 14 of bin 26 as 0.1426.
  std::string text = "   header of the distribution file\r\n";
  char buf[32];
  for (int b = 1; b <= 26; ++b) {
    std::string line = "    ";
    for (int v = 1; v <= 14; ++v) {
      std::snprintf(buf, sizeof buf, "%9.4f", (v == 2 && b == 4) ? 0.0 : (v + b / 100.0) / 100.0);
      line += buf;
    }
    text += line + "\r\n";
  }
  text += "skipped\r\nskipped\r\n";
  for (int i = 1; i <= 4; ++i) {
    std::string line = "    ";
    for (int v = 1; v <= 14; ++v) {
      std::snprintf(buf, sizeof buf, "%9.2f", 5 + i + v / 10.0);
      line += buf;
    }
    text += line + "\r\n";
  }
  if (!withMonths) return text;
  // Month m: count(s, b) = m * 100 + s + b; February holds no data.
  for (int m = 1; m <= 12; ++m) {
    // The heading is the same in all twelve sections, so the month names expected on the sheet can
    // only follow from the order of the sections.
    text += "\r\n  Month Jan\r\n\r\n";
    for (int b = 1; b <= 27; ++b) {
      std::string line = "    ";
      int rowTotal = 0;
      for (int s = 1; s <= n; ++s) {
        int v = (m == 2) ? 0 : (b <= 26 ? m * 100 + s + b : 7 * m + s);
        rowTotal += v;
        std::snprintf(buf, sizeof buf, "%6d", v);
        line += buf;
      }
      std::snprintf(buf, sizeof buf, "%6d", m == 2 ? 0 : (b == 27 ? 9000 + m : rowTotal));
      line += buf;
      text += line + "\r\n";
    }
  }
  return text;
}

// Binary mode keeps the \r\n endings as they stand on every platform. The temporary stream closes
// at the end of the statement, so the file is complete before the sheet code opens it.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Writes the two inputs that the upper part of the sheet needs. Their contents are not checked
// here, so constant counts of 1 are enough.
void WriteCommonInputs(DistRun& run) {
  testing::WriteBinStatsFile(
      run.File("U_bin_stats.txt"), run.state.SectorCount, [](int, int) { return StatsLine{0, 0, 1}; },
      [](int) { return StatsLine{0, 0, 1}; }, [](int) { return StatsLine{0, 0, 1}; });
  std::string crane;
  for (int k = 1; k <= 12; ++k) crane += std::to_string(k) + " 2 0 0 1\n";
  WriteFile(run.File("monthly_days_for_crane_works.txt"), crane);
}

// One combination of run settings. twelveMonthsMain decides whether the four summary rows of
// column C are filled or hold the empty text.
struct MonthlyCase {
  int sectors;
  bool greek;
  bool erase;
  bool twelveMonthsMain;
};

class SheetsDistMonthlyTables : public ::testing::TestWithParam<MonthlyCase> {};

TEST_P(SheetsDistMonthlyTables, DistributionsWaspCopiesAndMonthTables) {
  const MonthlyCase c = GetParam();
  DistRun run(c.sectors, c.greek, c.erase);
  const int n = c.sectors;
  // Has to be set before the build, because the summary rows of the first block depend on it.
  run.state.MainBlockIsTwelveMonths = c.twelveMonthsMain;
  WriteCommonInputs(run);
  WriteFile(run.File("12dd.txt"), DistributionLines(true, n));
  WriteFile(run.File("12dd-hub.txt"), DistributionLines(false, n));
  WriteFile(run.File("Wasp.tab"), "Site A measured\r\n  55.1  12.3  40.0 \r\n\r\n 12 1.00 0.00\r\n");

  BuildTablesSheet(run.app, run.state);
  Worksheet& t = run.Sheet("Tables");

  // Block 1.
  EXPECT_EQ(run.Text("Tables", 36, 1), c.greek ? "Κατανομή ταχυτήτων - Συνολικά και ανά μήνα"
                                               : "Total and Monthly wind speed distributions");
  EXPECT_EQ(t.Style(36, 1).font.colour, Colour::FromRgb(Rgb(83, 141, 213)));
  EXPECT_EQ(run.Text("Tables", 37, 2), c.greek ? "Σύνολο" : "Total");
  EXPECT_EQ(run.Text("Tables", 37, 3), c.greek ? "12μ μ.ο." : "12month");
  EXPECT_EQ(run.Number("Tables", 37, 15), 12);
  EXPECT_EQ(run.Text("Tables", 38, 1), "0-1");
  // Field v lands in column v + 1 and bin b in row 37 + b, so field 1 of bin 1 is at row 38,
  // column 2.
  EXPECT_NEAR(run.Number("Tables", 38, 2), 0.0101, 1e-9);
  EXPECT_NEAR(run.Number("Tables", 63, 15), 0.1426, 1e-9);  // bin 26, December
  EXPECT_EQ(t.Value(41, 3), CellValue(""));                   // a field of 0
  EXPECT_NEAR(run.Number("Tables", 38, 3), 0.0201, 1e-9);     // bin rows keep column C
  EXPECT_EQ(run.Text("Tables", 64, 1), "Umean");
  EXPECT_EQ(run.Text("Tables", 67, 1), "Avail.");
  EXPECT_NEAR(run.Number("Tables", 64, 2), 6.1, 1e-9);
  // Summary line i goes to row 63 + i. Without the twelve-month flag these four rows are blanked
  // in column C alone, while the bin rows above still show their shares.
  if (c.twelveMonthsMain)
    EXPECT_NEAR(run.Number("Tables", 67, 3), 9.2, 1e-9);
  else
    for (int row = 64; row <= 67; ++row) EXPECT_EQ(t.Value(row, 3), CellValue("")) << row;
  EXPECT_EQ(t.Style(38, 2).number_format, "0.0%");
  EXPECT_EQ(t.Style(65, 2).number_format, "0.00");
  EXPECT_EQ(t.Style(66, 2).number_format, "0.0");
  EXPECT_EQ(t.Style(37, 5).fill.colour, Colour::FromRgb(Rgb(83, 141, 213)));
  EXPECT_EQ(t.Style(38, 5).fill.colour, Colour::FromRgb(Rgb(242, 242, 242)));
  EXPECT_EQ(t.Style(64, 5).fill.colour, Colour::FromRgb(Rgb(221, 221, 221)));
  EXPECT_EQ(t.Style(50, 3).borders.right.style, LineStyle::Continuous);
  EXPECT_EQ(run.Text("Tables", 68, 1), c.greek ? "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 40μ."
                                               : "Wind speed bins refer to 40m height.");

  // Block 2, at hub height; no note.
  EXPECT_EQ(run.Text("Tables", 70, 1),
            c.greek ? "Κατανομή ταχυτήτων - Συνολικά και ανά μήνα στο ύψος των 80μ"
                    : "Total and Monthly wind speed distributions calculated at hub-height ( 80m )");
  EXPECT_NEAR(run.Number("Tables", 72, 2), 0.0101, 1e-9);
  EXPECT_EQ(t.Style(71, 2).fill.colour, Colour::FromRgb(Rgb(128, 128, 128)));
  EXPECT_TRUE(t.Value(102, 1).IsEmpty());

  // Block 3 copies Wasp.tab line by line; block 4 is missing.
  EXPECT_EQ(run.Text("Tables", 104, 1), c.greek ? "Πίνακας κατανομής δεδομένων σε format WASP.TAB"
                                                : "Data distribution - format WASP.TAB");
  EXPECT_EQ(run.Text("Tables", 105, 1), "Site A measured");
  // Blanks at both ends of the line are dropped but the double blanks between the numbers stay.
  // The blank line after it still takes up row 107.
  EXPECT_EQ(run.Text("Tables", 106, 1), "55.1  12.3  40.0");
  EXPECT_TRUE(t.Value(107, 1).IsEmpty());
  EXPECT_EQ(run.Text("Tables", 108, 1), "12 1.00 0.00");
  EXPECT_TRUE(t.Value(136, 1).IsEmpty());

  // Block 5: January's table at 170, February without data in one row, March at 201.
  EXPECT_EQ(run.Text("Tables", 168, 1), c.greek ? "Κατανομές δεδομένων ανά μήνα" : "Data distributions per Month");
  EXPECT_EQ(run.Text("Tables", 170, 1), c.greek ? "Ιανουάριος" : "January");
  EXPECT_EQ(run.Number("Tables", 172, 2), 102);       // sector 1, bin 1
  // The row sum for bin 1 is the sum of 100 + s + 1 over the sectors, which is 101 * n + n * (n +
  // 1) / 2; for 8 sectors that is 808 + 36 = 844.
  EXPECT_EQ(run.Number("Tables", 172, n + 2), n * 101 + n * (n + 1) / 2);
  EXPECT_EQ(run.Number("Tables", 198, n + 2), 9001);  // the month's grand total
  EXPECT_EQ(run.Number("Tables", 198, 2), 8);
  EXPECT_EQ(run.Text("Tables", 200, 1), c.greek ? "Φεβρουάριος" : "February");
  EXPECT_EQ(run.Text("Tables", 200, 3), " 0 data");
  // A month with data takes 30 rows and an empty one takes a single row. March therefore starts at
  // 201, and December nine months later at 201 + 9 * 30 = 471.
  EXPECT_EQ(run.Text("Tables", 201, 1), c.greek ? "Μάρτιος" : "March");
  EXPECT_EQ(run.Number("Tables", 203, 2), 302);
  EXPECT_EQ(run.Text("Tables", 471, 1), c.greek ? "Δεκέμβριος" : "December");
  EXPECT_EQ(run.Number("Tables", 499, n + 2), 9012);
  // Vane rotations after the last month (row cursor 501).
  EXPECT_EQ(run.Text("Tables", 505, 1), c.greek ? "Μέγ. αριθμός διαδοχικών περιστροφών ανεμοδείκτη"
                                                : "Max. successive wind vane rotations");

  EXPECT_EQ(run.Exists("12dd.txt"), !c.erase);
  EXPECT_EQ(run.Exists("12dd-hub.txt"), !c.erase);
  EXPECT_TRUE(run.Exists("Wasp.tab"));  // left to the run's clean-up
  EXPECT_TRUE(run.ui.StatusShown(
      "Preparing the Tables Sheet...(events/Ubin/DirSector for December)"));
}

INSTANTIATE_TEST_SUITE_P(SectorsLanguageErase, SheetsDistMonthlyTables,
                         ::testing::Values(MonthlyCase{8, false, true, true},
                                           MonthlyCase{16, true, false, false},
                                           MonthlyCase{16, false, false, false},
                                           MonthlyCase{8, true, true, true}));

// Wasp.tab alone does not bring up its block. The rotation title stands four rows below the row
// cursor, as in the full case (501 to 505), so row 40 shows that the cursor stayed at 36.
TEST(SheetsDistMonthlyTablesSkip, WithoutDistributionFileNothingIsWrittenEvenWithWasp) {
  DistRun run(8, false, false);
  WriteCommonInputs(run);
  WriteFile(run.File("Wasp.tab"), "Site\r\n");
  BuildTablesSheet(run.app, run.state);
  EXPECT_TRUE(run.Sheet("Tables").Value(36, 1).IsEmpty());
  EXPECT_TRUE(run.Sheet("Tables").Value(105, 1).IsEmpty());
  EXPECT_EQ(run.Text("Tables", 40, 1), "Max. successive wind vane rotations");
}

}  // namespace
}  // namespace velantis

/*
 * Checks the Shear sheet cell by cell against values worked out by hand. A typical test constructs
 * a ShearRun, optionally loads extra statistics into its state, writes the engine's text files,
 * calls BuildShearSheet and reads the finished sheet back. The order matters: the builder takes
 * its input from both the state and the folder, and WriteEngineFiles itself depends on the state's
 * level count. Expected rows follow from the number of anemometers and the presence of a speed
 * SDV, expected columns from the number of sectors. The test of the minimum-data note needs no
 * workbook and calls ShearMinimumDataNote directly on a bare RunState.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/model/palette.h"
#include "sheets/shear_fixture.h"
#include "sheets/shear_sheet.h"
#include "sheets/shear_tables.h"

namespace velantis {
namespace {

using testing::ShearRun;

// The font of character `index` (0-based) of a text cell.
Font CharacterFont(Worksheet& sheet, int row, int col, std::size_t index) {
  // A run covers the half-open range from start to start + length. A character outside the runs
  // takes the font of the cell itself, so a cell without runs still gives an answer. The index
  // counts characters, not bytes, which matters for the Greek titles.
  for (const TextRun& run : sheet.Runs(row, col))
    if (index >= run.start && index < run.start + run.length) return run.font;
  return sheet.Style(row, col).font;
}

// Shear exponents: sector 1 bins 7 (6 records) and 8 (12 records) shown, bin 3 shown but below
// 5 m/s; sector 2 bin 7 has 5 records (not shown). The alpha of all four is `scale` times
// 0.2, 0.3, 0.5 and 0.9.
void FillShearArrays(RunState& s, double scale = 1.0) {
  // Only the mean is scaled; the sdv is stored as given. A negative scale therefore turns the
  // exponents negative without producing a negative deviation.
  auto set = [&](int sector, int bin, int count, double mean, double sdv) {
    s.SectorBinCounts(sector, bin) = count;
    s.SectorBinStats(sector, bin, 1) = float(scale * mean);
    s.SectorBinStats(sector, bin, 2) = float(sdv);
  };
  set(1, 7, 6, 0.2, 0.05);
  set(1, 8, 12, 0.3, 0.1);
  set(2, 7, 5, 0.5, 0.2);
  set(1, 3, 100, 0.9, 0.3);
  // The totals over all directions are separate inputs, not sums made here. Bin 7 gets 11 = 6 + 5
  // records, but bin 8 gets 5 although sector 1 alone has 12 there, so the average column can be
  // blank in a row whose sector cell is shown.
  s.BinCounts(7) = 11;
  s.BinStats(7, 1) = 0.25f;
  s.BinStats(7, 2) = 0.06f;
  s.BinCounts(8) = 5;
  s.BinStats(8, 1) = 0.3f;
  // 118 = 6 + 12 + 100, the three sector 1 cells. Only the sdv is set, since the sheet computes
  // the sector mean with a formula over its own rows.
  s.SectorCounts(1) = 118;
  s.SectorStats(1, 2) = 0.07f;
}

// Index sectors + 1 stands for all directions and anemometers + 1 for the hub, so these two
// arguments must equal the sizes the ShearRun was built with. The last index picks the first or
// second Weibull parameter.
void FillWeibullAndSpeedUp(RunState& s, int sectors, int anemometers) {
  s.SectorLevelTable(1, 0, 1, 1) = 2.0f;
  s.SectorLevelTable(1, 0, 1, 2) = 8.0f;
  s.SectorLevelTable(2, 0, 1, 1) = 0.00001f;  // no fit
  // An ordinary second parameter beside the near-zero first one: both cells must stay empty, so
  // the first parameter decides for the pair.
  s.SectorLevelTable(2, 0, 1, 2) = 9.0f;
  s.SectorLevelTable(sectors + 1, 0, anemometers + 1, 1) = 1.9f;
  s.SectorLevelTable(sectors + 1, 0, anemometers + 1, 2) = 9.5f;
  // Counts of 6 and 5 lie on either side of the one-hour minimum of 10-minute records. Bin 3 has
  // enough records but lies below 5 m/s, so it tests the average row rather than the count rule.
  s.SpeedUpCounts(1, 7) = 6;
  s.SpeedUpRatios(1, 7, 1) = 1.2f;
  s.SpeedUpCounts(2, 7) = 5;
  s.SpeedUpRatios(2, 7, 1) = 1.3f;
  s.SpeedUpCounts(1, 3) = 10;
  s.SpeedUpRatios(1, 3, 1) = 1.5f;
}

// Two early exits with different effects: without wind speed the existing sheet is left alone,
// while with a single anemometer, where no shear can be computed, it is removed.
TEST(ShearSheet, WithoutWindSpeedAnOldSheetStaysAndWithOneAnemometerItGoes) {
  {
    // Erasing is switched on, so a file that is still there afterwards shows that the builder
    // returned before its clean-up.
    ShearRun run(2, 8, false, true);
    run.wb->AddWorksheet("Shear").SetValue(1, 1, "old");
    run.state.QuantityPresent[kWindSpeed] = false;
    run.WriteEngineFiles();
    BuildShearSheet(run.app, run.state, run.state.Cursor);
    EXPECT_EQ(run.Text(1, 1), "old");
    EXPECT_TRUE(run.Exists("Uhub_d.txt"));
  }
  {
    ShearRun run(1, 8, false, true);
    run.wb->AddWorksheet("Shear").SetValue(1, 1, "old");
    run.WriteEngineFiles();
    BuildShearSheet(run.app, run.state, run.state.Cursor);
    EXPECT_EQ(run.wb->FindWorksheet("Shear"), nullptr);
    EXPECT_TRUE(run.Exists("Uhub_d.txt"));  // neither read nor deleted
    EXPECT_EQ(run.state.Cursor.ShearPictureRow, 0);
  }
}

// Runs the builder once with an SDV and erasing, once with neither. Dropping the turbulence table
// moves everything below it up by 10 rows, for example the speed-up header from 100 to 90.
TEST(ShearSheet, FrameTablePositionsAndFilesWithAndWithoutSdv) {
  struct Case {
    bool sdv;
    bool erase;
    int distributionTitleRow, weibullHeaderRow, speedUpHeaderRow;
  };
  // Two anemometers: Table 5 at 77 with an SDV; Table 6 header at 85 (or 2 x 2 + 71 = 75 without).
  for (const Case c : {Case{true, true, 84, 90, 100}, Case{false, false, 74, 80, 90}}) {
    ShearRun run(2, 16, false, c.erase, c.sdv);
    run.wb->AddWorksheet("Shear").SetValue(5, 5, "old");
    run.WriteEngineFiles();
    BuildShearSheet(run.app, run.state, run.state.Cursor);
    Worksheet& sheet = run.Shear();
    EXPECT_EQ(run.wb->IndexOf(sheet), run.wb->IndexOf(*run.wb->FindWorksheet("Results")) + 1);
    EXPECT_EQ(run.wb->ActiveSheet(), &sheet);
    EXPECT_FALSE(sheet.gridlines);
    EXPECT_DOUBLE_EQ(sheet.standard_width, 5.1);
    EXPECT_DOUBLE_EQ(sheet.ColumnWidth(1), 5.1);
    EXPECT_DOUBLE_EQ(sheet.ColumnWidth(72), 5.1);
    EXPECT_TRUE(run.IsEmptyCell(5, 5));  // a new sheet
    EXPECT_EQ(run.Text(10, 11), "Wind Speed Statistics");
    EXPECT_EQ(run.Text(30, 3), "Wind Shear exp. coef. α");
    EXPECT_EQ(run.Text(66, 2), "Average and Max (10min) wind speed per direction");
    // Without an SDV, row 76 is the share row of the data distribution table (title 74, header
    // 75), and that table leaves column 2 empty.
    EXPECT_EQ(run.Text(76, 2), c.sdv ? "Turbulence Intensity per Height  (calculated at 15m/s ± 1m/s)" : "");
    EXPECT_EQ(run.Text(c.distributionTitleRow, 4), "Data Distribution in time");
    EXPECT_EQ(run.Text(c.weibullHeaderRow - 1, 2), "Weibull parameters per Height");
    EXPECT_EQ(run.Text(c.speedUpHeaderRow - 1, 3),
              "Speed-up ratio  ( wind speed at hub height vs ref.anemometer: U80m / U60m )");
    // The picture row is derived from the speed-up header: 100 + 30 = 130 with an SDV, 90 + 30 =
    // 120 without.
    EXPECT_EQ(run.state.Cursor.ShearPictureRow, c.speedUpHeaderRow + 30);
    EXPECT_EQ(run.app.StatusBar().value_or(""), "Preparing the Speed-up table...");
    // The turbulence step is expected in both cases: its status is shown even when the table is
    // left out. The last entry is also the text that stays in the status bar.
    const std::vector<std::string> steps = {
        "Reading Hub height calculated values...", "Preparing 1st Table with the Stat. values / anemometer...",
        "Preparing the wind shear table...", "Preparing the Power Law verification table...",
        "Preparing the Mean & Max wind speeds per direction...",
        "Preparing the Turbulence Intensity results per Height...", "Preparing the Data Distribution table...",
        "Preparing the Weibull parameters per anemometer...", "Preparing the Speed-up table..."};
    EXPECT_EQ(run.ui.statuses(), steps);
    EXPECT_EQ(sheet.active_cell, (CellRef{1, 1}));
    // With erasing on, the files are gone after the build; with it off, they all remain.
    for (const char* file : {"Uhub_d.txt", "PowerLaw.txt", "vesk.bar"}) EXPECT_EQ(run.Exists(file), !c.erase) << file;
    // Without an SDV TurbHigh.txt is neither read nor deleted.
    EXPECT_EQ(run.Exists("TurbHigh.txt"), !c.erase || !c.sdv);
  }
}

TEST(ShearSheet, WindSpeedStatisticsPerAnemometer) {
  ShearRun run(2, 8, false, false);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  Worksheet& sheet = run.Shear();
  EXPECT_EQ(run.Text(11, 11), "Height");
  EXPECT_EQ(run.Text(11, 13), "Max (10min ave)");
  EXPECT_EQ(run.Text(11, 14), "Max. Gust");
  EXPECT_DOUBLE_EQ(run.Number(12, 11), 40);
  // Anemometer 2 has mean 5 + 2 = 7 and maximum 20 + 2 = 22 in the fixture's overall statistics.
  EXPECT_DOUBLE_EQ(run.Number(13, 12), 7);
  EXPECT_DOUBLE_EQ(run.Number(13, 13), 22);
  EXPECT_TRUE(run.IsEmptyCell(12, 14));  // no gust declared
  EXPECT_DOUBLE_EQ(run.Number(14, 11), 80);
  // The hub row takes its mean 7.5 and maximum 21.25 from the run's settings, not from the sector
  // records of Uhub_d.txt.
  EXPECT_DOUBLE_EQ(run.Number(14, 12), 7.5);
  EXPECT_DOUBLE_EQ(run.Number(14, 13), 21.25);
  EXPECT_EQ(run.Text(12, 15), "   (measured)");
  EXPECT_EQ(run.Text(14, 15), "   (calculated)");
  EXPECT_EQ(sheet.Style(14, 12).font.colour, Colour::FromRgb(Rgb(128, 128, 128)));
  EXPECT_EQ(sheet.Style(12, 12).number_format, "0.00");
  EXPECT_EQ(sheet.Style(11, 11).fill.colour, Colour::FromRgb(Rgb(0, 128, 128)));
  EXPECT_DOUBLE_EQ(sheet.RowHeight(11), 36);
  // The medium line under the last anemometer separates the measured rows from the calculated hub
  // row; the double line closes the table.
  EXPECT_EQ(sheet.Style(13, 12).borders.bottom.weight, BorderWeight::Medium);
  EXPECT_EQ(sheet.Style(14, 14).borders.bottom.style, LineStyle::Double);
}

TEST(ShearSheet, ShearExponentTableRules) {
  ShearRun run(2, 16, false, false);
  FillShearArrays(run.state);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  Worksheet& sheet = run.Shear();
  // Sector 1 is column D, bin b is row 31 + b; average column T, sdv column U.
  EXPECT_DOUBLE_EQ(run.Number(38, 4), float(0.2));
  // The statistics are stored as float, so the expected value goes through float too. Comparing
  // with the double 0.3 would fail, because the two differ by far more than EXPECT_DOUBLE_EQ
  // allows.
  EXPECT_DOUBLE_EQ(run.Number(39, 4), float(0.3));
  EXPECT_TRUE(run.IsEmptyCell(38, 5));  // 5 records: below one hour
  EXPECT_DOUBLE_EQ(run.Number(38, 20), float(0.25));
  EXPECT_DOUBLE_EQ(run.Number(38, 21), float(0.06));
  EXPECT_EQ(run.Text(39, 20), "");  // bin 8 has 5 records
  // A blank average cell holds an empty string, whereas a sector cell below the minimum holds
  // nothing at all. IsEmptyCell would not hold here, so the two kinds are checked differently.
  EXPECT_TRUE(sheet.Value(39, 20).IsText());
  EXPECT_EQ(run.Text(32, 3), "0-1");
  EXPECT_EQ(run.Text(56, 3), "24-25");
  EXPECT_EQ(run.Text(57, 3), "25-   ");
  // Rows 32 to 36 are bins 1 to 5, below 5 m/s. They are written but hidden, and row 37 (bin 6) is
  // the first visible one.
  for (int row = 32; row <= 36; ++row) EXPECT_TRUE(sheet.RowHidden(row)) << row;
  EXPECT_FALSE(sheet.RowHidden(37));
  // The range starts at bin 6, so the 0.9 of bin 3 in row 34 does not count. The result is the
  // plain mean (0.2 + 0.3) / 2 = 0.25, not weighted by records.
  EXPECT_EQ(sheet.Formula(58, 4), "=Average(D37:D57)");
  EXPECT_DOUBLE_EQ(run.Number(58, 4), (double(float(0.2)) + double(float(0.3))) / 2);
  // Sector 2 has no shown cell, so it gets an empty text instead of a formula; averaging a range
  // without numbers would give a division error.
  EXPECT_EQ(sheet.Formula(58, 5), "");
  EXPECT_TRUE(sheet.Value(58, 5).IsText());
  EXPECT_DOUBLE_EQ(run.Number(59, 4), float(0.07));
  EXPECT_TRUE(sheet.Value(59, 5).IsText());  // no record in sector 2
  // Weighted over the shown cells of bins 6 to 26: (0.2 x 6 + 0.3 x 12) / 18.
  EXPECT_NEAR(run.Number(58, 20), (0.2 * 6 + 0.3 * 12) / 18, 1e-6);
  // The sdv uses the same record weights as the mean: (0.3 + 1.2) / 18 = 0.0833.
  EXPECT_NEAR(run.Number(59, 21), (0.05 * 6 + 0.1 * 12) / 18, 1e-6);
  EXPECT_EQ(sheet.Note(58, 20).value_or(""),
            "Weighted mean value, for U > 5m/s, according to the number of data of each wind speed & direction bin");
  EXPECT_EQ(run.Text(31, 3), "m/s");
  EXPECT_EQ(run.Text(31, 20), "average");
  EXPECT_EQ(run.Text(59, 3), "sdv");
  // The percentage is the run's 0.8125. With two anemometers the text speaks of a valid α; the R2
  // wording appears from three on.
  EXPECT_EQ(run.Text(30, 21), "Data percentage with valid α : 81.25%");
  EXPECT_EQ(run.Text(60, 21), "Each cell must contain at least 1 hour of data to be displayed");
  EXPECT_EQ(sheet.Style(60, 21).alignment.horizontal, HAlign::Right);
  EXPECT_EQ(run.Text(60, 3), "Wind speed bins & dir.sectors refer to 60m height");
  EXPECT_EQ(sheet.Style(60, 3).font.colour, Colour::FromRgb(Rgb(192, 192, 192)));
  EXPECT_EQ(sheet.Style(38, 4).number_format, "0.000");
  EXPECT_EQ(sheet.Style(40, 4).fill.colour, Colour::FromIndex(40));  // bins 8-9 banded
  EXPECT_EQ(sheet.Style(58, 20).font.colour, Colour::FromRgb(Rgb(0, 32, 96)));
}

// A power law through two heights fits exactly, so goodness of fit says something only from three
// anemometers on. The texts then name the 0.9 threshold from the settings.
TEST(ShearSheet, ThreeAnemometersNameTheFitThreshold) {
  struct Case {
    bool greek;
    std::string validity, title;
    std::size_t superscript, plainFrom;
  };
  // The superscript position is that of the 2 in R2, and plainFrom is the length of the bold
  // heading: "Power Law validity" has 18 characters, so index 17 is bold and 18 is not.
  const Case cases[] = {
      {false, "Data percentage with R2>0.9 : 81.25%",
       "Power Law validity  ( Data percentage with goodness of fit R2>0.9 when calculating α )", 60, 18},
      {true, "Ποσοστό δεδομένων με R2>0.9 : 81.25%",
       "Επαλήθευση του Εκθετικού Νόμου  ( Ποσοστό δεδομένων ανά διεύθυνση με R2>0.9, κατά τον υπολογισμό του α )", 70, 30},
  };
  for (const Case& c : cases) {
    ShearRun run(3, 8, c.greek, false);
    run.WriteEngineFiles();
    BuildShearSheet(run.app, run.state, run.state.Cursor);
    Worksheet& sheet = run.Shear();
    // Column 13 is the sdv column for 8 sectors: sectors fill columns 4 to 11, the average is 12.
    EXPECT_EQ(run.Text(30, 13), c.validity);
    EXPECT_EQ(CharacterFont(sheet, 30, 13, 22).script, Script::Superscript);
    EXPECT_EQ(CharacterFont(sheet, 30, 13, 21).script, Script::Normal);
    EXPECT_EQ(run.Text(62, 4), c.title);
    EXPECT_EQ(CharacterFont(sheet, 62, 4, c.superscript).script, Script::Superscript);
    EXPECT_TRUE(CharacterFont(sheet, 62, 4, c.plainFrom - 1).bold);
    EXPECT_FALSE(CharacterFont(sheet, 62, 4, c.plainFrom).bold);
    // size() counts bytes, so for the Greek title half of it is well past the middle character,
    // though still within the plain part.
    EXPECT_FALSE(CharacterFont(sheet, 62, 4, c.title.size() / 2).bold);
  }
}

TEST(ShearSheet, PowerLawAndDataDistributionShares) {
  ShearRun run(2, 16, false, false);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  Worksheet& sheet = run.Shear();
  EXPECT_EQ(run.Text(62, 4), "Data percentage per direction with valid wind shear exp. α");
  // No runs are expected, because the two-anemometer title has neither a superscript nor a bold
  // part that ends midway.
  EXPECT_TRUE(sheet.Runs(62, 4).empty());
  EXPECT_EQ(run.Text(63, 4), " N ");
  EXPECT_EQ(run.Text(63, 20), "Total");
  EXPECT_DOUBLE_EQ(run.Number(64, 4), 0.05);
  EXPECT_EQ(run.Text(64, 5), "");  // no data in sector 2
  // Sector 16 is in column 3 + 16 = 19 with share 16 / 20. The total beside it is the run's own
  // percentage, not a sum or mean of these shares.
  EXPECT_DOUBLE_EQ(run.Number(64, 19), 0.8);
  EXPECT_DOUBLE_EQ(run.Number(64, 20), 0.8125f);
  EXPECT_EQ(sheet.Note(64, 20).value_or(""),
            "This value takes into account all wind speeds, while the left 16 values are calculated for U>5m/s");
  EXPECT_EQ(sheet.Style(64, 5).number_format, "0.#%");
  EXPECT_TRUE(sheet.Style(64, 20).font.bold);
  // Data distribution: header row 85, shares in row 86.
  EXPECT_EQ(run.Text(85, 4), " N ");
  EXPECT_NEAR(run.Number(86, 4), 1.0 / 16, 1e-6);
  // The total is a live formula over D to S, the 16 sectors, so it changes if a share is edited.
  EXPECT_EQ(sheet.Formula(86, 20), "=SUM(D86:S86)");
  EXPECT_NEAR(run.Number(86, 20), 1.0, 1e-5);
  EXPECT_EQ(sheet.Style(85, 4).fill.colour, Colour::FromRgb(Rgb(51, 102, 153)));
}

TEST(ShearSheet, SpeedsTurbulenceAndWeibullPerHeight) {
  ShearRun run(2, 16, false, false);
  FillWeibullAndSpeedUp(run.state, 16, 2);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  Worksheet& sheet = run.Shear();
  // Table 4: levels at rows 68-69 and 70-71, the hub at 72-73; sector s in column 3 + s.
  EXPECT_DOUBLE_EQ(run.Number(68, 2), 40);
  EXPECT_EQ(run.Text(68, 3), "Ave");
  EXPECT_EQ(run.Text(69, 3), "Max");
  // Level 1, sector 1 of Uhub_d.txt: 1 + 1 / 100 = 1.01, with maximum 10 + 1 = 11.
  EXPECT_NEAR(run.Number(68, 4), 1.01, 1e-6);
  EXPECT_DOUBLE_EQ(run.Number(69, 4), 11);
  EXPECT_TRUE(run.IsEmptyCell(68, 6));  // no record of level 1 in sector 3
  EXPECT_NEAR(run.Number(70, 4), 2.01, 1e-6);
  EXPECT_DOUBLE_EQ(run.Number(72, 2), 80);
  EXPECT_NEAR(run.Number(72, 4), 7.1, 1e-6);
  EXPECT_TRUE(run.IsEmptyCell(72, 5));  // no hub record in sector 2
  // The column for all directions comes from the overall statistics (5 + 1 = 6) and, for the hub,
  // from the settings. It is unrelated to the sector values of Uhub_d.txt, which is why 6 stands
  // beside 1.01.
  EXPECT_DOUBLE_EQ(run.Number(68, 20), 6);
  EXPECT_DOUBLE_EQ(run.Number(69, 20), 21);
  EXPECT_DOUBLE_EQ(run.Number(72, 20), 7.5);
  EXPECT_DOUBLE_EQ(run.Number(73, 20), 21.25);
  EXPECT_EQ(run.Text(67, 20), "All Dirs");
  EXPECT_EQ(run.Text(68, 21), "   (measured)");
  EXPECT_EQ(run.Text(72, 21), "   (calculated)");
  EXPECT_EQ(sheet.Style(71, 4).borders.bottom.weight, BorderWeight::Medium);
  EXPECT_EQ(sheet.Style(70, 4).fill.colour, Colour::FromIndex(40));  // the second pair
  EXPECT_EQ(sheet.Style(69, 4).font.colour, Colour::FromRgb(Rgb(153, 153, 153)));
  // Table 5: header row 77, pairs at 78-79 and 80-81, notes in row 82.
  EXPECT_DOUBLE_EQ(run.Number(78, 20), 0.11);
  // The file holds percentages and the sheet holds fractions: the maximum 30 + 1 = 31 % becomes
  // 0.31, and the sector 1 mean 12.5 % becomes 0.125.
  EXPECT_DOUBLE_EQ(run.Number(79, 20), 0.31);
  EXPECT_DOUBLE_EQ(run.Number(78, 4), 0.125);
  EXPECT_DOUBLE_EQ(run.Number(79, 4), 0.41);
  EXPECT_TRUE(run.IsEmptyCell(78, 5));  // 5 records
  // Anemometer 2, sector 3: mean 10 + 3 = 13 %.
  EXPECT_DOUBLE_EQ(run.Number(80, 6), 0.13);
  EXPECT_EQ(sheet.Style(78, 4).number_format, "0.0%");
  EXPECT_EQ(run.Text(82, 2), "The wind speed bin refers to each height");
  EXPECT_EQ(run.Text(82, 20), "Each cell must contain at least 1 hour of data to be displayed");
  EXPECT_TRUE(CharacterFont(sheet, 76, 2, 0).bold);
  EXPECT_TRUE(CharacterFont(sheet, 76, 2, 32).bold);
  EXPECT_FALSE(CharacterFont(sheet, 76, 2, 33).bold);  // "(" and after
  // Table 7: header 90, levels 91-92, 93-94, the hub 95-96.
  EXPECT_EQ(run.Text(90, 3), "Const");
  EXPECT_DOUBLE_EQ(run.Number(91, 4), 2.0);
  EXPECT_DOUBLE_EQ(run.Number(92, 4), 8.0);
  // The first parameter of 0.00001 marks sector 2 as not fitted, so the 9.0 stored beside it is
  // left out as well.
  EXPECT_TRUE(run.IsEmptyCell(91, 5));
  EXPECT_TRUE(run.IsEmptyCell(92, 5));
  EXPECT_DOUBLE_EQ(run.Number(95, 2), 80);
  EXPECT_DOUBLE_EQ(run.Number(95, 20), float(1.9));
  EXPECT_EQ(sheet.Style(92, 4).number_format, "0.0");
  EXPECT_EQ(sheet.Style(93, 4).fill.colour, Colour::FromIndex(40));
  // Shading alternates by pair: the first is plain, the second shaded, and the hub as third pair
  // is plain again.
  EXPECT_NE(sheet.Style(95, 4).fill.colour, Colour::FromIndex(40));  // two anemometers: hub not shaded
}

TEST(ShearSheet, LevelsOfOtherQuantitiesBeyondTheAnemometersAreReadButNotShown) {
  // Three vanes and two anemometers: Uhub_d.txt has three level blocks before its bin lines.
  ShearRun run(2, 8, false, false);
  // Must be set before WriteEngineFiles, which writes one block of sector lines per level. The
  // file then has 8 hub lines and 3 x 8 level lines before the bins.
  run.state.MaxLevels = 3;
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  EXPECT_NEAR(run.Number(70, 4), 2.01, 1e-6);  // level 2
  EXPECT_DOUBLE_EQ(run.Number(72, 2), 80);     // then the hub pair
  EXPECT_NEAR(run.Number(72, 4), 7.1, 1e-6);
  EXPECT_EQ(run.Text(72, 13), "   (calculated)");
  // The hub pair ends at row 73; a pair shown for level 3 would have pushed it down and filled
  // this row.
  EXPECT_TRUE(run.IsEmptyCell(74, 4));
  // The bin section is found after the third block: bin 7's ratio over all directions.
  const int speedUpHeader = 100;
  // Hub over reference speed in bin 7 is 7.15 / 6.5 = 1.1. Skipping only two blocks would take
  // sector lines for bins and give another ratio.
  EXPECT_NEAR(run.Number(speedUpHeader + 7, 12), 1.1, 1e-6);
}

TEST(ShearSheet, SpeedUpRatios) {
  ShearRun run(2, 16, false, false);
  FillWeibullAndSpeedUp(run.state, 16, 2);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  Worksheet& sheet = run.Shear();
  // Header row 100, bin b in row 100 + b, average row 127, notes in row 128.
  EXPECT_DOUBLE_EQ(run.Number(107, 4), float(1.2));
  EXPECT_TRUE(run.IsEmptyCell(107, 5));  // 5 records
  // Bin 3 is written although its row is hidden.
  EXPECT_DOUBLE_EQ(run.Number(103, 4), float(1.5));
  // The column for all directions is computed from the bin lines of Uhub_d.txt, 7.15 / 6.5, not
  // from the sector ratios 1.2 and 1.3 in the state.
  EXPECT_NEAR(run.Number(107, 20), 1.1, 1e-6);
  EXPECT_EQ(run.Text(108, 20), "");  // 5 records in bin 8
  EXPECT_TRUE(sheet.Value(108, 20).IsText());
  EXPECT_TRUE(run.IsEmptyCell(109, 20));  // bin 9 has no reference speed
  // Rows 106 to 126 are bins 6 to 26, as in the shear table.
  EXPECT_EQ(sheet.Formula(127, 4), "=Average(D106:D126)");
  EXPECT_DOUBLE_EQ(run.Number(127, 4), float(1.2));  // bin 3 is below the average rows
  EXPECT_TRUE(sheet.Value(127, 5).IsText());
  // The overall ratio is hub mean over reference mean, 7.5 / 7.0 = 1.0714. Averaging the bin
  // ratios would give 1.1.
  EXPECT_NEAR(run.Number(127, 20), 7.5 / 7.0, 1e-6);
  for (int row = 101; row <= 105; ++row) EXPECT_TRUE(sheet.RowHidden(row));
  EXPECT_FALSE(sheet.RowHidden(106));
  EXPECT_EQ(run.Text(128, 3), "Wind speed bins refer to 60m height");
  EXPECT_EQ(sheet.Style(107, 4).number_format, "0.0000");
  EXPECT_TRUE(CharacterFont(sheet, 99, 3, 0).bold);
  EXPECT_FALSE(CharacterFont(sheet, 99, 3, 16).bold);
}

TEST(ShearSheet, GreekTexts) {
  ShearRun run(2, 8, true, false);
  // With this flag off, the note under the shear table speaks of the speed bins alone; with it on,
  // it also names the direction sectors.
  run.state.DirectionAtReferenceHeight = false;
  FillShearArrays(run.state);
  run.WriteEngineFiles();
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  EXPECT_EQ(run.Text(10, 11), "Στατιστικές τιμές ταχύτητας ανέμου");
  EXPECT_EQ(run.Text(11, 13), "Μέγιστη (μ.ο. 10min)");
  EXPECT_EQ(run.Text(12, 15), "   (μετρήσεις)");
  EXPECT_EQ(run.Text(30, 3), "Εκθετικός συντελεστής α");
  EXPECT_EQ(run.Text(31, 4), " Β ");
  EXPECT_EQ(run.Text(58, 3), "μέση τιμή");
  EXPECT_EQ(run.Text(59, 3), "τυπική απόκλιση");
  EXPECT_EQ(run.Text(30, 13), "Ποσοστό δεδομένων με αποδεκτό α : 81.25%");
  EXPECT_EQ(run.Text(60, 3), "Τα διαστήματα ταχυτήτων αφορούν το ύψος των 60μ.");
  EXPECT_EQ(run.Text(60, 13), "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 1 ώρας ανά κελί");
  EXPECT_EQ(run.Text(66, 2), "Μέση και Μέγιστη (10λεπτου) ταχύτητα ανά διεύθυνση");
  EXPECT_EQ(run.Text(69, 3), "μέγιστη");
  EXPECT_EQ(run.Text(76, 2), "Ένσταση της τύρβης ανά ύψος  (υπολογισμένη στα 15m/s ± 1m/s)");
  // The labels of the turbulence table stay English in a Greek run, unlike those of the table of
  // mean and maximum speeds.
  EXPECT_EQ(run.Text(78, 3), "Ave");
  EXPECT_EQ(run.Text(84, 4), "Κατανομή δεδομένων στον Χρόνο");
  EXPECT_EQ(run.Text(89, 2), "Συντελεστές κατανομής Weibull ανά ύψος");
  EXPECT_EQ(run.Text(99, 3), "Συντελεστής υπερτάχυνσης  ( λόγος ταχυτήτων U80μ / U60μ )");
  // The accent after the first word is the separate character U+0384, written as an escape because
  // it is easily mistaken for an apostrophe.
  EXPECT_EQ(run.Shear().Charts().front()->chart.title.text, "Καθ\u0384ύψος μεταβολή της μέσης ταχύτητας");
}

// The two languages switch to the plural at different points: 1.5 is still "hour" in English but
// already plural in Greek. A value below one is printed without its leading zero.
TEST(ShearSheet, MinimumDataNoteFollowsTheHours) {
  struct Case {
    float hours;
    const char* english;
    const char* greek;
  };
  const Case cases[] = {
      {1.0f, "Each cell must contain at least 1 hour of data to be displayed", "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 1 ώρας ανά κελί"},
      {1.5f, "Each cell must contain at least 1.5 hour of data to be displayed", "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 1.5 ωρών ανά κελί"},
      {2.0f, "Each cell must contain at least 2 hours of data to be displayed", "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον 2 ωρών ανά κελί"},
      {0.5f, "Each cell must contain at least .5 hour of data to be displayed", "Για την αναγραφή, απαιτούνται δεδομένα τουλάχιστον .5 ώρας ανά κελί"},
  };
  for (const Case& c : cases) {
    RunState state;
    state.MinBinHours = c.hours;
    EXPECT_EQ(ShearMinimumDataNote(state), c.english);
    state.GreekResults = true;
    EXPECT_EQ(ShearMinimumDataNote(state), c.greek);
  }
}

// The curve is v = 7 x (h / 60)^alpha. With a negative alpha, speeds rise towards the ground: for
// -0.267 the value at 1 m would be about 21 m/s, against 7 m/s at 60 m. Starting at the lowest
// anemometer keeps such values off the chart.
TEST(ShearSheet, ProfileChartFollowsTheWeightedExponent) {
  struct Case {
    double scale;           // of the exponents of the shear table
    int firstProfileRow;    // first written row of the profile block
  };
  // Positive: from 1 m. Negative: from the lowest anemometer (40 m). None shown: also from 40 m.
  for (const Case c : {Case{1.0, 1001}, Case{-1.0, 1040}, Case{0.0, 1040}}) {
    ShearRun run(2, 8, false, false);
    if (c.scale != 0) FillShearArrays(run.state, c.scale);
    run.WriteEngineFiles();
    BuildShearSheet(run.app, run.state, run.state.Cursor);
    Worksheet& sheet = run.Shear();
    // The record-weighted mean of the shear table, 4.8 / 18 = 0.267 for scale 1. For scale 0 it is
    // 0, which makes the expected profile constant at 7 m/s.
    const double alpha = c.scale * (0.2 * 6 + 0.3 * 12) / 18;
    // Row 1000 is the origin of the curve, with height in column 3 and speed in column 4. Below
    // it, row 1000 + h holds height h, so the first written row also gives the first height.
    EXPECT_DOUBLE_EQ(run.Number(1000, 3), 0);
    EXPECT_DOUBLE_EQ(run.Number(1000, 4), 0);
    // Skipped when the profile starts at 1 m, because the row before it is then the origin, which
    // is filled.
    if (c.firstProfileRow > 1001) {
      EXPECT_TRUE(run.IsEmptyCell(c.firstProfileRow - 1, 3)) << c.scale;
    }
    EXPECT_DOUBLE_EQ(run.Number(c.firstProfileRow, 3), c.firstProfileRow - 1000);
    // Through the highest anemometer's mean (7 m/s at 60 m).
    EXPECT_NEAR(run.Number(1060, 4), 7.0, 1e-5);
    EXPECT_NEAR(run.Number(1050, 4), 7.0 * std::pow(50.0 / 60.0, alpha), 1e-5);
    // The profile ends at the highest anemometer, 60 m, and is not carried on to the hub.
    EXPECT_TRUE(run.IsEmptyCell(1061, 3));
    EXPECT_DOUBLE_EQ(run.Number(1001, 1), 40);
    EXPECT_DOUBLE_EQ(run.Number(1002, 2), 7);
    EXPECT_TRUE(run.IsEmptyCell(1000, 1));

    // Stops the test here if there is no chart, since front() on an empty list is undefined.
    ASSERT_EQ(sheet.ChartCount(), 1);
    const ChartObject& object = *sheet.Charts().front();
    EXPECT_DOUBLE_EQ(object.left, 20);
    EXPECT_DOUBLE_EQ(object.top, 20);
    EXPECT_DOUBLE_EQ(object.width, 240);
    EXPECT_DOUBLE_EQ(object.height, 360);
    const Chart& chart = object.chart;
    EXPECT_EQ(chart.title.text, "Mean vertical wind profile");
    EXPECT_FALSE(chart.legend.visible);
    // The profile, then one series per anemometer whose one point is labelled with the series
    // name, the mean speed as "0.00 m/s": what every spreadsheet program shows alike (a point's
    // category label is its number in some).
    ASSERT_EQ(chart.SeriesCount(), 3);
    // Heights are the values and speeds the categories, so height belongs to the value axis and
    // wind speed to the category axis.
    EXPECT_EQ(chart.series[0].values.Text(), "Shear!$C$1000:$C$1060");
    EXPECT_EQ(chart.series[0].categories.Text(), "Shear!$D$1000:$D$1060");
    EXPECT_EQ(chart.series[0].line.colour, Colour::FromRgb(Rgb(255, 0, 0)));
    for (int i = 1; i <= 2; ++i) {
      // Series 0 is the profile, so series i belongs to anemometer i and to row 1000 + i.
      const Series& m = chart.series[std::size_t(i)];
      // Must stop the test on failure, as the next lines dereference both references.
      ASSERT_TRUE(m.values.ref && m.categories.ref);
      EXPECT_EQ(m.values.ref->sheet, "Shear");
      EXPECT_EQ(m.values.ref->range, RangeRef::Cell(1000 + i, 1));
      EXPECT_EQ(m.categories.ref->range, RangeRef::Cell(1000 + i, 2));
      EXPECT_EQ(m.marker.style, MarkerStyle::Circle);
      EXPECT_TRUE(m.labels.visible);
      EXPECT_TRUE(m.labels.show_series_name);
      EXPECT_FALSE(m.labels.show_category);
      EXPECT_FALSE(m.labels.show_value);
      char text[32];
      // The expected name is built from the mean in the sheet, so the label and the plotted point
      // cannot drift apart.
      std::snprintf(text, sizeof text, "%.2f m/s", run.Number(1000 + i, 2));
      EXPECT_EQ(m.name, text);
    }
    EXPECT_EQ(chart.series[2].name, "7.00 m/s");
    EXPECT_EQ(chart.GetAxis(AxisKind::Category).title.text, "Wind Speed  [m/s]");
    EXPECT_EQ(chart.GetAxis(AxisKind::Value).title.text, "Height  [m]");
    EXPECT_EQ(chart.GetAxis(AxisKind::Value).minimum, 0.0);
    EXPECT_EQ(chart.GetAxis(AxisKind::Category).major_unit, 2.0);
  }
}

// WriteEngineFiles is left out on purpose and erasing is on: the build must get through with
// nothing to read or delete.
TEST(ShearSheet, MissingEngineFilesLeaveTheirCellsEmpty) {
  ShearRun run(2, 8, false, true);
  BuildShearSheet(run.app, run.state, run.state.Cursor);
  EXPECT_EQ(run.Text(64, 4), "");
  EXPECT_DOUBLE_EQ(run.Number(64, 12), 0.8125f);  // the total comes from the run
  EXPECT_TRUE(run.IsEmptyCell(68, 4));
  // 5 + 1 = 6 from the overall statistics, which need no file.
  EXPECT_DOUBLE_EQ(run.Number(68, 12), 6);
  EXPECT_TRUE(run.IsEmptyCell(78, 4));
  EXPECT_TRUE(run.IsEmptyCell(86, 4));
  // The same row as with the files present: missing data empties cells but does not move the
  // tables.
  EXPECT_EQ(run.state.Cursor.ShearPictureRow, 130);
}

}  // namespace
}  // namespace velantis

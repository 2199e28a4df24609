// The Belvanne sheet writers on a prepared run state: header, per-direction table, summary rows,
// stored bin tables and the direction selector, selector list and charts.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "addin/direction_sectors.h"
#include "correlation/corr_fixture.h"
#include "correlation/corr_sheet_writers.h"
#include "host/model/drop_down_choice.h"
#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "support/xlsx_parts.h"

namespace velantis::testing {
namespace {

// A run of `n` sectors and `b` bins of `width` m/s whose statistics all have values: statistic
// k of quantity q in bin j of sector s is 100 q + 10 k + j + s / 100.
CorrelationRun MakeRun(int n, int b, float width = 2) {
  CorrelationRun run;
  run.CorrSectorCount = n;
  run.CorrBinCount = b;
  run.CorrBinWidth = width;
  run.CalmSpeed = 0.5f;
  CorrArrays& a = run.Arrays;
  // BuildDirectionSectors fills limits, centres and both name lists for n sectors. The writers
  // print those names, so a test with 8 sectors sees N, NE, E and so on, counted from 1.
  BuildDirectionSectors(n, a.SectorLimits, a.SectorCentres, a.SectorNamesEn, a.SectorNamesGr, 0);
  // The limits are filled up to kCorrMaxBins and not just to b, so a writer can read the upper
  // limit of any bin. With a width of 2 the limits are 0, 2, 4 and so on.
  for (int k = 0; k <= kCorrMaxBins; ++k) a.BinLimits[std::size_t(k)] = float(k) * width;
  // Sector 0 stands for all directions together and sector n + 1 for main direction to main
  // direction, hence n + 2 sectors. Bin 0 likewise holds the figures over all bins. Dividing the
  // sector by 100 keeps each value traceable: 61.01 is statistic 6 of quantity 0 in bin 1 of
  // sector 1.
  for (int s = 0; s <= n + 1; ++s)
    for (int j = 0; j <= b; ++j)
      for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 7; ++k) a.Result(k, q, j, s) = float(100 * q + 10 * k + j) + float(s) / 100;
  run.RefMainSector = 1;
  run.TargetMainSector = 2;
  // Differs on purpose from the count in the statistics, which is 60 for all bins and sectors, so
  // a cell showing 875 can have taken it from here alone.
  run.CorrOverallCount = 875;
  return run;
}

Colour FontColour(Worksheet& ws, int row, int col) { return ws.Style(row, col).font.colour; }

class WriterTest : public CorrelationTest {};

// The four cases run over the same sheet, so each one also has to replace the captions the case
// before it left behind.
TEST_F(WriterTest, HeaderCaptionsFollowAveragingAndLanguage) {
  // The note depends on min_hours and not on averaged: the last case is not averaged yet still
  // gets the hours wording because min_hours is 2, while 0 gives the fixed "3 data". One hour and
  // several hours take different Greek word forms. Cup mode changes the caption of E9 in the
  // English case; the Greek case with cup set keeps the usual caption.
  struct Case {
    bool greek, cup, averaged;
    float hours, min_hours;
    const char* d9;
    const char* e9;
    const char* note;
  } cases[] = {
      {false, false, false, 0, 0, "Number of data", "Ref. site Mean value [m/s]",
       "Each cell must contain at least 3 data to be displayed"},
      {false, true, true, 24, 1, "Number of 24-hour averaged data", "Cup anemometer [m/s]",
       "Each cell must contain at least 1 hour of data to be displayed"},
      {true, true, true, 24, 1, "Αριθμός 24-ωρων μετρήσεων", "Μέση τιμή Περιοχής Αναφοράς 1 [m/s]",
       "Για την αναγραφή, απαιτούνται τουλάχιστον δεδομένα 1 ώρας ανά κελί"},
      {true, false, false, 0, 2, "Αριθμός μετρήσεων", "Μέση τιμή Περιοχής Αναφοράς 1 [m/s]",
       "Για την αναγραφή, απαιτούνται τουλάχιστον δεδομένα 2 ωρών ανά κελί"},
  };
  for (const Case& c : cases) {
    CorrelationRun run = MakeRun(8, 10);
    run.GreekResults = c.greek;
    run.CupLidarMode = c.cup;
    run.CorrAveraged = c.averaged;
    // Settings slot 1 holds the averaging period in hours and feeds the "24-hour" part of the
    // caption in D9.
    run.Settings[1] = c.hours;
    run.CorrMinHours = c.min_hours;
    WriteCorrelationHeader(belvanne(), run);
    EXPECT_EQ(Text(9, 4), c.d9);
    EXPECT_EQ(Text(9, 5), c.e9);
    EXPECT_EQ(Text(20, 17), c.note);
    // MakeRun's main sectors 1 and 2 of 8 come out as N and NE, in the language of the results.
    EXPECT_EQ(Text(199, 3), c.greek ? "Κύρια διεύθυνση Περιοχής 1:  Β . Κύρια διεύθυνση Περιοχής 2:  ΒΑ"
                                    : "Ref. site Main direction:  N . Target site Main direction:  NE");
  }
}

// The first bin stands in row 10, so 30 bins fill rows 10 to 39 and 10 bins rows 10 to 19. Writing
// the large run first leaves formats in rows 20 to 39 that the small run has to take away.
TEST_F(WriterTest, HeaderFormatsFollowTheBinCountOfEachRun) {
  CorrelationRun big = MakeRun(8, 30);
  WriteCorrelationHeader(belvanne(), big);
  CorrelationRun small = MakeRun(8, 10);
  WriteCorrelationHeader(belvanne(), small);
  Worksheet& ws = belvanne();
  // Row 19 is the last bin row of the small run and keeps the body fill. Row 20 was bin 11 of the
  // large run and must have lost it.
  EXPECT_EQ(ws.Style(19, 5).fill.colour, Colour::FromIndex(40));
  EXPECT_EQ(ws.Style(20, 5).fill.pattern, FillPattern::None);
  EXPECT_EQ(ws.Style(20, 13).fill.pattern, FillPattern::None);
  // The closing frame line has moved up to the small run's last bin row, and the left frame at row
  // 39, the large run's last bin, is gone.
  EXPECT_EQ(ws.Style(19, 17).borders.bottom.weight, BorderWeight::Medium);
  EXPECT_TRUE(ws.Style(25, 17).borders.bottom.IsNone());
  EXPECT_TRUE(ws.Style(39, 3).borders.left.IsNone());
  EXPECT_EQ(ws.Style(7, 3).borders.top.weight, BorderWeight::Medium);
  EXPECT_EQ(FontColour(ws, 10, 3), Colour::FromRgb(Rgb(255, 0, 255)));
  // The notes begin in the row right below the last bin, so their row moves with the bin count,
  // here to 10 + 10 = 20.
  EXPECT_EQ(ws.Style(20, 3).font.size, 8);
  EXPECT_EQ(Text(20, 3), "Wind speed bins and Dir. sectors refer to Ref. Site");
}

// Sector s stands in row 54 + s. The changes to the prepared run give one sector to each special
// case: 1 and 2 for differences across north, 3 for no data, 5 for a flagged mean, 6 for a missing
// mean.
TEST_F(WriterTest, PerDirectionTableRowsDifferencesAndQuarterColours) {
  CorrelationRun run = MakeRun(8, 10);
  CorrArrays& a = run.Arrays;
  // Reference 350 and target 10 lie 20 degrees apart across north. Plain subtraction would give
  // -340, so this pair and its mirror in sector 2 show that the table wraps the difference.
  a.Result(kMeanRef, kQtyDirection, 0, 1) = 350;
  a.Result(kMeanTarget, kQtyDirection, 0, 1) = 10;
  a.Result(kMeanRef, kQtyDirection, 0, 2) = 10;
  a.Result(kMeanTarget, kQtyDirection, 0, 2) = 350;
  // Only the count is taken away and the other statistics of sector 3 keep their values, so the
  // empty cell in row 57 shows that the count decides whether a row has figures.
  a.Result(kCount, kQtyDirection, 0, 3) = kNoValue;
  // The flags hold 64 entries for the reference site and then those for the target, each from
  // sector 1 at offset 0. Index 4 + 64 is therefore sector 5 of the target and colours H59, while
  // G59 beside it stays automatic.
  a.QuarterFlags[std::size_t(4 + 64)] = 1;  // sector 5, target site
  a.Result(kMeanRef, kQtyDirection, 0, 6) = kNoValue;  // a count but no mean direction
  WritePerDirectionTable(belvanne(), run);
  Worksheet& ws = belvanne();
  // The calm speed 0.5 is printed without its leading zero, as ".5".
  EXPECT_EQ(Text(53, 3), "Correlation results per direction ( U > .5 m/s for both sites)");
  EXPECT_EQ(Text(55, 3), " N ");
  // Eight sectors are 45 degrees wide and the first is centred on north, so it runs from 337.5 to
  // 22.5. Its lower limit is larger than its upper one.
  EXPECT_EQ(ws.Value(55, 4), CellValue(337.5f));
  EXPECT_EQ(ws.Value(55, 5), CellValue(22.5f));
  EXPECT_EQ(ws.Value(62, 4), CellValue(292.5f));
  EXPECT_EQ(ws.Value(55, 12), CellValue(20.0f));
  EXPECT_EQ(ws.Value(56, 12), CellValue(-20.0f));
  EXPECT_TRUE(ws.Value(57, 6).IsEmpty()) << "a sector without data shows name and limits only";
  // The mean itself is written with its no-value mark, unlike the difference, which would turn the
  // mark into a number that looks real.
  EXPECT_EQ(ws.Value(60, 7), CellValue(kNoValue));
  EXPECT_TRUE(ws.Value(60, 12).IsEmpty()) << "no difference of a no-value mark";
  EXPECT_EQ(Text(57, 3), " E ");
  // The names and their caption again beside the differences, for the page of the right-hand part.
  for (int row : {54, 55, 57, 62}) EXPECT_EQ(Text(row, 13), Text(row, 3)) << "row " << row;
  EXPECT_TRUE(ws.Value(63, 13).IsEmpty()) << "no name below the last sector";
  EXPECT_EQ(FontColour(ws, 59, 8), Colour::FromIndex(22));
  EXPECT_TRUE(FontColour(ws, 59, 7).IsAutomatic());
  // The note on the colour goes into the row below the last sector, here 54 + 8 + 1 = 63.
  EXPECT_EQ(Text(63, 11).substr(0, 12), "( Red color:");
  EXPECT_EQ(ws.Style(62, 11).borders.bottom.weight, BorderWeight::Medium);
  // The frame does not close at column L, because the repeated names in column M still belong to
  // the table.
  EXPECT_TRUE(ws.Style(62, 12).borders.right.IsNone());

  // Without a flag there is no note.
  CorrelationRun plain = MakeRun(8, 10);
  // The first run's note is removed by hand, so an empty cell afterwards shows that the second
  // write put none there.
  belvanne().ClearCell(63, 11, true, false, false);
  WritePerDirectionTable(belvanne(), plain);
  EXPECT_TRUE(ws.Value(63, 11).IsEmpty());
}

// The result is the second direction minus the first, brought into the range -180 to 180 by adding
// or taking off a full circle: 10 - 350 = -340 becomes 20. Exactly half a circle keeps the sign of
// the plain subtraction, so both 180 and -180 can occur.
TEST_F(WriterTest, DirectionDifferenceStaysWithinHalfACircle) {
  EXPECT_EQ(DirectionDifference(350, 10), 20);
  EXPECT_EQ(DirectionDifference(10, 350), -20);
  EXPECT_EQ(DirectionDifference(0, 180), 180);
  EXPECT_EQ(DirectionDifference(180, 0), -180);
}

TEST_F(WriterTest, SummaryRowsHoldFiguresFormatsAndFootnotes) {
  CorrelationRun run = MakeRun(8, 10);
  // A value other than 0 gives the "Max." wording of the coefficient's caption. The second half of
  // the test sets it to 0 and expects the caption without it.
  run.CorrIniValue = 12;
  run.CorrTimeShift = -10;
  run.Period.RefCount = 52000;
  run.Period.RefStart = 43831;  // 1 January 2020
  WriteCorrelationSummary(belvanne(), run);
  Worksheet& ws = belvanne();
  EXPECT_EQ(Text(1, 3), "Number of data");
  EXPECT_EQ(Text(1, 8), "Max. Correlation coefficient2");
  EXPECT_EQ(Text(5, 6), "[1] in the overlap period of the 875 concurrent data");
  EXPECT_EQ(ws.Value(3, 7), CellValue(875));
  EXPECT_EQ(ws.Value(2, 3), CellValue(52000));
  // From MakeRun's formula: 100 * 0 + 10 * 2 + 0 + 0 / 100 = 20.
  EXPECT_EQ(ws.Value(3, 8), CellValue(20.0f));  // statistic 2 of speed, all bins and sectors
  EXPECT_EQ(ws.Style(3, 8).number_format, "#0.000");
  EXPECT_EQ(ws.Style(3, 10).number_format, "#0.00");
  EXPECT_EQ(ws.Style(3, 9).number_format, "General");
  EXPECT_EQ(ws.Style(2, 4).number_format, "d/m/yyyy hh:mm");
  EXPECT_EQ(FontColour(ws, 3, 8), Colour::FromRgb(Rgb(255, 0, 0)));
  // Asking for the middle cell K1 must return the whole merged block J1:L1.
  EXPECT_EQ(ws.MergeAreaOf(1, 11), RangeRef::Block(1, 10, 1, 12));
  const auto& runs = ws.Runs(1, 8);
  ASSERT_FALSE(runs.empty());
  // The superscript must be the last run of the text, so that it covers the closing "2" and
  // nothing before it.
  EXPECT_EQ(runs.back().start, 28u);  // 0-based: the "2" of "Max. Correlation coefficient2"
  EXPECT_EQ(runs.back().font.script, Script::Superscript);
  EXPECT_EQ(ws.Style(3, 3).fill.colour, Colour::FromRgb(Rgb(191, 191, 191)));
  EXPECT_EQ(ws.Style(1, 16).fill.colour, Colour::FromRgb(Rgb(255, 255, 204)));
  EXPECT_EQ(ws.Style(4, 16).borders.right.weight, BorderWeight::Medium);

  // The same sheet is written again, so the Greek captions must replace the English ones. The
  // averaged run takes its "24" from settings slot 1, as the header does.
  run.GreekResults = true;
  run.CorrIniValue = 0;
  run.CorrAveraged = true;
  run.Settings[1] = 24;
  WriteCorrelationSummary(belvanne(), run);
  EXPECT_EQ(Text(1, 3), "Αριθμός 24-ωρων μετρήσεων");
  EXPECT_EQ(Text(1, 8), "Συντελεστής συσχέτισης2");
}

// Each stored table takes one heading row and one row per bin, 21 rows for 20 bins. Table s starts
// at row 201 + 21 s: all directions at 201, sector 1 at 222, the main directions (s = 17) at 558.
TEST_F(WriterTest, StoredBinTablesAndTheDirectionSelector) {
  CorrelationRun run = MakeRun(16, 20);
  run.Arrays.Result(kSlope, kQtySpeed, 5, 1) = kNoValue;
  StoreDirectionBinTables(belvanne(), run);
  Worksheet& ws = belvanne();
  EXPECT_EQ(Text(201, 3), "All directions");
  EXPECT_EQ(Text(202, 3), "0 - 2");
  // The last bin is open at the top and shows its lower limit alone: 19 * 2 = 38.
  EXPECT_EQ(Text(221, 3), "38+    ");
  // Sixteen sectors are 22.5 degrees wide, so the one around north runs from 360 - 11.25 to 11.25.
  EXPECT_EQ(Text(222, 3), "348.75 - 11.25");
  // The labels again right of the last column, for the page of the table's right-hand part.
  for (int row : {201, 202, 221, 222}) EXPECT_EQ(Text(row, 18), Text(row, 3)) << "row " << row;
  EXPECT_TRUE(ws.Value(200, 18).IsEmpty()) << "the section's title stands once";
  // The chosen direction's table above (its title, captions, 20 bins and notes) prints whole, its
  // labels again in R too.
  EXPECT_EQ(PrintAreaRanges(ws.page_setup.tables).front(), RangeRef::Block(7, 3, 30, 18)) << ws.page_setup.tables;
  EXPECT_EQ(ws.Style(222, 18).alignment.horizontal, HAlign::Right) << "a heading runs on to the left, within the table";
  EXPECT_EQ(ws.Value(223, 4), CellValue(float(60 + 1) + 0.01f));  // count of bin 1, sector 1
  EXPECT_TRUE(ws.Value(227, 8).IsEmpty()) << "a no-value mark leaves its cell empty";
  // Sixteen sectors make 18 tables, numbered 0 to 17, so the main-direction table comes last and
  // ends in row 200 + 18 * 21 = 578.
  const int main_heading = 201 + 17 * 21;
  EXPECT_EQ(Text(main_heading, 3), "Main Direction of Ref. Site to Main Direction of Target Site");
  EXPECT_EQ(main_heading + 20, 200 + 18 * 21);

  // The selector reads its state from cells, filled here by hand because the selector writer has
  // not run: A123 the bin count, A125 the sector count, A126 the chosen entry counted from 1.
  // Entry 2 is sector 1, since entry 1 stands for all directions.
  ws.SetValue(199, 3, "main directions");
  ws.SetValue(123, 1, 20);
  ws.SetValue(125, 1, 16);
  ws.SetValue(126, 1, 2);
  // H14 is the slope of bin 5, the value taken out of sector 1 above. The old text would survive
  // if the copy skipped empty cells.
  ws.SetValue(14, 8, "stale");
  ws.SetValue(127, 1, "All directions included");
  ws.SetValue(128, 1, "Only:  N ");
  // The formula is stored with the previous choice as its value, so the test can tell whether
  // showing a table renews the value and leaves the formula alone.
  ws.SetFormula(145, 1, "=INDEX(A127:A144,A126)", CellValue("All directions included"));
  int sectors = 0;
  ASSERT_TRUE(ShowSelectedDirectionTable(ws, &sectors));
  EXPECT_EQ(sectors, 16);
  // The selection cell's stored value is the choice (a program that does not calculate on
  // loading shows it, and so does the chart title linked to it).
  EXPECT_EQ(ws.Formula(145, 1), "=INDEX(A127:A144,A126)");
  EXPECT_EQ(Text(145, 1), "Only:  N ");
  EXPECT_EQ(Text(10, 3), "0 - 2");
  // The bin labels again in R, for the page of the table's right-hand part.
  for (int row : {10, 29}) EXPECT_EQ(Text(row, 18), Text(row, 3)) << "row " << row;
  EXPECT_EQ(ws.Value(10, 4), CellValue(float(61) + 0.01f));
  EXPECT_TRUE(ws.Value(14, 8).IsEmpty()) << "an empty stored cell empties the body cell";
  EXPECT_EQ(Text(6, 10), "");

  // Entry 18 = 16 + 2 is the main-direction table. Only here does the text of C199 appear in J6,
  // and going back to entry 1 has to take it away again.
  ws.SetValue(126, 1, 18);
  ASSERT_TRUE(ShowSelectedDirectionTable(ws));
  EXPECT_EQ(Text(6, 10), "main directions");
  EXPECT_EQ(FontColour(ws, 6, 10), Colour::FromIndex(22));
  ws.SetValue(126, 1, 1);
  ASSERT_TRUE(ShowSelectedDirectionTable(ws));
  EXPECT_EQ(Text(6, 10), "");

  // Entries run from 1 to sectors + 2, here 18, so 19 is the first one refused.
  ws.SetValue(126, 1, 19);
  EXPECT_FALSE(ShowSelectedDirectionTable(ws)) << "an entry beyond the list names no stored table";
  // A bin count that is not a number makes the place of the tables unknown, and the call returns
  // false.
  ws.SetValue(123, 1, "twenty");
  EXPECT_FALSE(ShowSelectedDirectionTable(ws));
}

// A width of 0.5 needs one decimal in every label, while the width of 2 in the other tests prints
// whole numbers. The last of the four bins starts at 3 * 0.5 = 1.5 and is open at the top.
TEST_F(WriterTest, BinLabelsFollowTheBinWidth) {
  CorrelationRun half = MakeRun(8, 4, 0.5f);
  EXPECT_EQ(BinLabel(half, 1), "0.0 - 0.5");
  EXPECT_EQ(BinLabel(half, 2), "0.5 - 1.0");
  EXPECT_EQ(BinLabel(half, 4), "1.5+    ");
}

TEST_F(WriterTest, ARunWithFewerSectorsLeavesNothingOfTheLongerList) {
  // The longer list must come first, otherwise there would be nothing left over to clear.
  for (int sectors : {64, 8}) {
    CorrelationRun run = MakeRun(sectors, 20);
    StoreDirectionBinTables(belvanne(), run);
    WriteSelectorAndCharts(belvanne(), run);
  }
  Worksheet& ws = belvanne();
  // 8 sectors: the list A127:A136, the selection cell A137; nothing below it of the 64-sector list
  // (which reached A193), neither value nor frame.
  EXPECT_EQ(ws.Formula(137, 1), "=INDEX(A127:A136,A126)");
  for (int row = 138; row <= 193; ++row) {
    EXPECT_TRUE(ws.Value(row, 1).IsEmpty()) << "A" << row;
    EXPECT_TRUE(ws.Style(row, 1).borders.bottom.IsNone()) << "A" << row;
    EXPECT_TRUE(ws.Style(row, 1).borders.left.IsNone()) << "A" << row;
  }
  EXPECT_FALSE(ws.Style(137, 1).borders.bottom.IsNone()) << "the new frame";
}

// The two cases differ in sector count, language and regression form. The second is written over
// the first, so list, control and charts must all move to the longer layout.
TEST_F(WriterTest, SelectorListChartsAndSectorColumns) {
  struct Case {
    int sectors;
    int form;
    bool greek;
  } cases[] = {{16, 2, false}, {32, 1, true}};
  for (const Case& c : cases) {
    CorrelationRun run = MakeRun(c.sectors, 20);
    run.GreekResults = c.greek;
    run.CorrRegressionForm = c.form;
    run.LibraryRunSeconds = 12.34f;
    // Marks at the first sector of one list and the last sector of the other pin down both ends of
    // the sector columns: rows 11 to 10 + n in columns 32 and 33.
    run.Arrays.SectorValues1[0] = 1.5f;
    run.Arrays.SectorValues2[std::size_t(c.sectors - 1)] = 2.5f;
    StoreDirectionBinTables(belvanne(), run);
    WriteSelectorAndCharts(belvanne(), run);
    Worksheet& ws = belvanne();
    const int n = c.sectors;
    // The list holds n + 2 entries from row 127 on, so it ends in row 128 + n: A144 for 16
    // sectors, A160 for 32. The selection cell follows in row 129 + n.
    const std::string list = "A127:A" + std::to_string(128 + n);
    EXPECT_EQ(Text(24, 1), "DLL running for 12.3sec");
    EXPECT_EQ(ws.Value(123, 1), CellValue(20));
    EXPECT_EQ(ws.Value(126, 1), CellValue(1));
    EXPECT_EQ(Text(127, 1), c.greek ? "Όλες οι διευθύνσεις μαζί" : "All directions included");
    EXPECT_EQ(Text(128, 1), c.greek ? "Μόνο:  Β " : "Only:  N ");
    EXPECT_EQ(ws.Formula(129 + n, 1), "=INDEX(" + list + ",A126)");
    const Shape* selector = ws.FindShape("Drop Down 1");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->drop_down.list_fill_range, list);
    EXPECT_EQ(selector->drop_down.on_action, "ThisWorkBook.SelectDir");
    EXPECT_EQ(ws.Value(10, 4), ws.Value(202, 4)) << "the first choice is shown";
    // MakeRun sets CorrSectorCount but not SectorCount, so the value must have been filled in by
    // the writers.
    EXPECT_EQ(run.SectorCount, n);
    const Chart& one = ws.ChartAt(1)->chart;
    ASSERT_TRUE(one.title.link.has_value());
    // The first chart takes its title from C53, the title cell of the per-direction table, and its
    // series cover that table's rows 55 to 54 + n.
    EXPECT_EQ(one.title.link->range, RangeRef::Block(53, 3, 53, 3));
    EXPECT_EQ(one.series.at(0).values.ref->range, RangeRef::Block(55, 12, 54 + n, 12));
    EXPECT_EQ(one.series.at(1).values.ref->range, RangeRef::Block(55, 10, 54 + n, 10));
    const Chart& two = ws.ChartAt(2)->chart;
    // The second chart's title is linked to the selection cell, so it names the chosen direction
    // without being rewritten.
    EXPECT_EQ(two.title.link->range, RangeRef::Block(129 + n, 1, 129 + n, 1));
    // With 20 bins the body fills rows 10 to 29. The chart starts at row 12 and so leaves out the
    // first two bins.
    EXPECT_EQ(two.series.at(0).categories.ref->range, RangeRef::Block(12, 5, 29, 5));
    EXPECT_EQ(two.series.at(0).values.ref->range, RangeRef::Block(12, 6, 29, 6));
    ASSERT_TRUE(two.series.at(0).trendline.has_value());
    // Form 1 leaves the intercept free. Form 2 fixes it, which the trendline shows by holding an
    // intercept value.
    EXPECT_EQ(two.series.at(0).trendline->intercept.has_value(), c.form != 1);
    EXPECT_EQ(ws.Value(11, 32), CellValue(1.5f));
    EXPECT_EQ(ws.Value(10 + n, 33), CellValue(2.5f));
    EXPECT_EQ(ws.Style(129 + n, 1).borders.bottom.weight, BorderWeight::Medium);
  }
}

}  // namespace
}  // namespace velantis::testing

namespace velantis::testing {
namespace {

// The test looks at the saved file twice: first at its raw XML, which is what other spreadsheet
// programs read, then through a fresh Application that loads it again.
TEST_F(CorrelationTest, ResultsSurviveSavingAndLoading) {
  Script(GoodScript());
  ASSERT_TRUE(Calculate());
  const std::string file = (folder_ / "saved.xlsx").string();
  wb_->SaveAs(file);

  // What the file itself shows: the regression chart's line through the origin under the title
  // cell's text, and the direction selector as a list under the control.
  const Worksheet& sheet = wb_->GetWorksheet("Belvanne");
  const SavedXlsx saved(file);
  // Charts() counts from 0 and ChartAt() from 1, so at(1) here and ChartAt(2) below mean the same
  // regression chart.
  const std::string xml = saved.ChartXml("Belvanne", sheet.Charts().at(1)->name);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str())) << "no chart part for the second chart";
  // The intercept element exists only for a fixed intercept, so a free one would give an empty
  // string here and not "0".
  EXPECT_EQ(std::string(doc.select_node("//c:trendline/c:intercept/@val").attribute().value()), "0");
  EXPECT_EQ(std::string(doc.select_node("/c:chartSpace/c:chart/c:title/c:tx/c:strRef/c:f").node().text().get()),
            "Belvanne!$A$145");
  // The title's cached text must match the selection cell, because a program that does not
  // recalculate shows the cache.
  EXPECT_EQ(std::string(doc.select_node("/c:chartSpace/c:chart/c:title//c:strCache/c:pt/c:v").node().text().get()),
            sheet.Value(145, 1).AsText());
  const Shape* shown = sheet.FindShape("DrDnBtSelDirs");
  ASSERT_NE(shown, nullptr);
  // The list validation belongs in the cell that shows the choice under the control, so its
  // address is worked out from the shape and not written down here.
  const std::string under = CellAddress(DropDownShownCell(sheet, *shown));
  // The entries as a list of texts, or (when too long for one) as the range holding them.
  std::string entries;
  // Rows 127 to 144 are the 18 entries of a run with 16 sectors, joined by commas in the way an
  // inline validation list holds them.
  for (int r = 127; r <= 144; ++r)
    if (!sheet.Value(r, 1).AsText().empty()) entries += (entries.empty() ? "" : ",") + sheet.Value(r, 1).AsText();
  bool listed = false;
  // Either form of the list is accepted. The rfind call with position 0 is a starts-with test, so
  // the end of the range is left open.
  for (const auto& v : saved.Validations("Belvanne"))
    listed = listed || (v.sqref == under && v.type == "list" &&
                        (v.formula1 == "\"" + entries + "\"" || v.formula1.rfind("Belvanne!$A$127:$A$", 0) == 0));
  EXPECT_TRUE(listed) << "no list validation at " << under;

  ScriptedUi ui;
  Application app(ui);
  // A second Application reads the file, so the values below come from disk and not from the
  // workbook still in memory.
  Workbook& loaded = app.OpenWorkbook(file);
  Worksheet& ws = loaded.GetWorksheet("Belvanne");
  EXPECT_EQ(ws.Value(3, 7), CellValue(875));
  EXPECT_EQ(ws.Formula(145, 1), "=INDEX(A127:A144,A126)");
  const Shape* selector = ws.FindShape("DrDnBtSelDirs");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->drop_down.list_fill_range, "A127:A144");
  const Chart& two = ws.ChartAt(2)->chart;
  ASSERT_TRUE(two.series.at(0).trendline.has_value());
  EXPECT_EQ(two.series.at(0).trendline->intercept, std::optional<double>(0.0)) << "form 2: through the origin";
  ASSERT_TRUE(two.title.link.has_value());
  EXPECT_EQ(two.title.link->range, RangeRef::Block(145, 1, 145, 1));
}

}  // namespace
}  // namespace velantis::testing

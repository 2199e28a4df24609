/*
 * Checks how a finished engine run is written to the workbook: the result values, the version
 * stamps and footers, the wind summary and the energy summary. The fixture fills the settings
 * slots as an engine would have, and Write runs the steps in the order they need. Values are first
 * taken from the slots into the run state, then the version text is built, and then the two
 * summaries write their rows. The tests change a few inputs before writing, and some write twice
 * to show that nothing stays from the run before. Language, layout and the sensors present decide
 * which texts and cells appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"
#include "workbook/runoutput_template.h"

namespace velantis {
namespace {

using testing::RunOutputFixture;

// A finished engine run as the Results sheet sees it.
class ResultsSheet : public ::testing::Test {
 protected:
  // Builds a run with an English, twelve-month, one-value-per-cell result; the tests change just
  // what they are about. The sheets have to exist before the template parts are added, and
  // WorkbookRef must be set before any writer is called.
  ResultsSheet() {
    f.SetUpSmallRun();
    Workbook& wb = f.app.AddWorkbook();
    for (const char* name : {"Input", "Results", "TempData", "Weibull", "Upolar", "UhourG", "Tables", "3D",
                             "TimeCharts", "12pie", "12diurnal", "UhourT", "DIRhourG", "DIRhourT",
                             "WTprodG", "WTprodT"}) {
      wb.AddWorksheet(name);
    }
    AddRunResultsTemplateParts(wb);
    f.state.WorkbookRef = &wb;
    auto& S = f.state.Settings;
    // Pairs of slot and value. Nearly every value differs from the others, so a cell filled from
    // the wrong slot shows up as a wrong number. Dates take six slots in a row: year, month, day,
    // hour, minute and second.
    const std::pair<int, float> slots[] = {
        {25, 6.5f},    {26, 14.25f}, {27, 310},    {28, 2700},   {29, 4200000}, {30, 2.05f},
        {31, 7.3f},    {32, 52000},  {33, 130},    {34, 560},    {35, 1.1f},    {37, 2.1f},
        {38, 3},       {39, 4},      {45, 3.25f},  {47, 1},      {48, 0},       {141, 7.9f},
        {142, 3.1f},   {155, 21.5f}, {156, 2012},  {157, 3},     {158, 5},      {159, 14},
        {160, 10},     {161, 0},     {162, 28.25f}, {163, 2012}, {164, 11},     {165, 20},
        {166, 3},      {167, 40},    {168, 0},     {187, 2012},  {188, 1},      {189, 1},
        {190, 0},      {191, 0},     {192, 0},     {193, 2013},  {194, 1},      {195, 2},
        {196, 23},     {197, 50},    {198, 0},     {199, 1.225f}, {217, 8.1f},  {250, 6.625f},
        {289, 0.9f},   {290, 0.98f}, {136, 31.5f}, {201, 4100000}, {202, 30.5f}, {203, 4300000},
        {204, 32.25f}, {325, 0.5f},  {326, 0.4321f}, {327, 0.75f},
    };
    for (const auto& [slot, value] : slots) S[slot] = value;
    f.state.ReportTitle1 = "Site A";
    f.state.ReportTitle2 = "Mast 1";
    f.state.Heights[1] = 40;
    f.state.TiReferenceSpeed = 15;
    f.state.CalmSpeed = 0.5f;
    f.state.UncertaintyUmean = 0.1;
    f.state.LoggerRange = 50;
    f.state.LoggerBits = 12;
    // A position above 0 means that the deviation was measured, which brings the turbulence row;
    // the flag below does the same for the gust row.
    f.state.SdvPosition = 3;
    f.state.QuantityPresent[6] = true;
    f.state.PowerCurveName = "V90";
    f.state.TowerHeight = 80;
    f.state.ShearCoefficient = 0.2f;
  }
  Worksheet& Results() { return f.state.WorkbookRef->GetWorksheet("Results"); }
  CellValue At(const char* cell) { return Results().GetRange(cell).Value(); }
  std::string Text(const char* cell) { return At(cell).Text(); }
  double Number(const char* cell) { return At(cell).Number(); }
  bool Struck(const char* cell) { return Results().GetRange(cell).Style().font.strikethrough; }
  // The order matters: the writers use the values that TakeRunResults puts into the state, and the
  // wind summary prints the version that WriteVersionStamps builds. The energy summary comes last
  // and leaves the row cursor behind it.
  void Write() {
    TakeRunResults(f.app, f.state);
    WriteVersionStamps(f.app, f.state);
    WriteWindSummary(f.app, f.state);
    WriteEnergySummary(f.app, f.state);
  }

  RunOutputFixture f;
};

TEST_F(ResultsSheet, TakesTheResultsFromSettings) {
  // 2 instead of the fixture's 1, to show that slot 47 is compared with exactly 1 and not just
  // tested for being nonzero.
  f.state.Settings[47] = 2;
  TakeRunResults(f.app, f.state);
  const RunState& s = f.state;
  // Dates become day serials with the time as a fraction. 23:50 is minute 23 * 60 + 50 = 1430 of
  // 1440, added to the serial 41276 of 2 January 2013.
  EXPECT_DOUBLE_EQ(s.FirstDataTime, 40909.0);                       // 1 January 2012
  EXPECT_DOUBLE_EQ(s.LastDataTime, 41276.0 + (23 * 60 + 50) / 1440.0);  // 2 January 2013 23:50
  EXPECT_EQ(s.RecordCount, 52000);
  EXPECT_FLOAT_EQ(s.WeibullC, 7.3f);
  EXPECT_FLOAT_EQ(s.MeanAirDensity, 1.225f);
  EXPECT_FALSE(s.DirectionAtReferenceHeight);  // only 1 gives True
  EXPECT_TRUE(s.MainBlockIsTwelveMonths);      // 0 gives True
  // Taking the results also brings the Results sheet to the front.
  EXPECT_EQ(f.app.ActiveSheet()->name(), "Results");
  EXPECT_EQ(f.state.WorkbookRef->GetWorksheet("TempData").Value(14, 26).Text(), "Jan");
}

TEST_F(ResultsSheet, StampsTheVersionsInInputAndTheFootersOfTheSheetsThatExist) {
  // The footers need the version text that WriteVersionStamps leaves in the state, so
  // StampRunFooters has to run last.
  TakeRunResults(f.app, f.state);
  WriteVersionStamps(f.app, f.state);
  StampRunFooters(f.app, f.state);
  Workbook& wb = *f.state.WorkbookRef;
  EXPECT_EQ(wb.GetWorksheet("Input").Value(2, 20).Text(),
            "Velantis.COM+ version:4.37    Velantis.DLL version:2.10");
  EXPECT_EQ(f.state.VersionText, " v.4.37-2.10");
  for (const char* name : {"Results", "Upolar", "Weibull", "12diurnal", "WTprodT"}) {
    EXPECT_EQ(wb.GetWorksheet(name).page_setup.left_footer, "&\"Arial\" &8 &IVelantis v.4.37-2.10") << name;
  }
  EXPECT_EQ(wb.FindSheet("Belvanne"), nullptr);  // missing: skipped, the others are stamped
  EXPECT_TRUE(wb.footers_kept_as_they_were.empty());
}

// A footer the stamp would take over the limit is kept, and the note says what it holds: nothing
// of the program's, an earlier version's stamp, or this version's, which leaves nothing to say.
TEST_F(ResultsSheet, AFooterTooLongForTheStampIsKeptAndNamedForWhatItHolds) {
  TakeRunResults(f.app, f.state);
  WriteVersionStamps(f.app, f.state);
  Workbook& wb = *f.state.WorkbookRef;
  // The stamp has 34 characters, so with this centre text a stamped footer would reach at least
  // 274, above the limit of 255. The limit counts the whole footer, not each part.
  const std::string centre(240, 'c');
  const std::string earlier = "&\"Arial\" &8 &IVelantis v.4.36-2.09";
  const std::string current = "&\"Arial\" &8 &IVelantis v.4.37-2.10";
  const std::pair<const char*, std::string> lefts[] = {
      {"Results", "Site notes"}, {"Upolar", earlier}, {"Weibull", current}, {"12diurnal", ""}};
  for (const auto& [sheet, left] : lefts) {
    wb.GetWorksheet(sheet).page_setup.left_footer = left;
    wb.GetWorksheet(sheet).page_setup.center_footer = centre;
  }
  StampRunFooters(f.app, f.state);
  // All four keep their left part unchanged, even the empty one: a footer is stamped whole or not
  // at all.
  for (const auto& [sheet, left] : lefts) EXPECT_EQ(wb.GetWorksheet(sheet).page_setup.left_footer, left) << sheet;
  // A sheet without the long centre text is stamped as usual, so one full footer does not stop the
  // others.
  EXPECT_EQ(wb.GetWorksheet("WTprodT").page_setup.left_footer, current);
  // Three notes for four kept footers. Weibull already carries this version's stamp, so there is
  // nothing to tell the user about it.
  EXPECT_EQ(wb.FootersKeptAsTheyWereLines(),
            (std::vector<std::string>{
                "The page footer of the sheet \"Results\" was kept as it was, without the program's name and version: "
                "with them it would hold more than the 255 characters a footer may hold.",
                "The page footer of the sheet \"Upolar\" was kept as it was, with the program's name and version that an "
                "earlier save gave it (\"Velantis v.4.36-2.09\"), not this version's: with this version's it would hold "
                "more than the 255 characters a footer may hold.",
                "The page footer of the sheet \"12diurnal\" was kept as it was, without the program's name and version: "
                "with them it would hold more than the 255 characters a footer may hold."}));
}

TEST_F(ResultsSheet, EnglishWindSummaryTwelveMonthLayout) {
  Write();
  EXPECT_EQ(Text("B1"), "Site A");
  EXPECT_EQ(Text("B2"), "Mast 1");
  // This is the period asked for, not the span of the data: the last record in slots 193 to 198 is
  // of 2 January 2013.
  EXPECT_EQ(Text("B4"), "Measurements Period : from 01/01/2012 to 31/12/2012");
  // 3.25 seconds from slot 45 are shown with one decimal, the half rounded up.
  EXPECT_EQ(Text("F5"), "Velantis ver.4.37-2.10 running for 3.3sec");
  EXPECT_EQ(Results().GetRange("F5").Style().font.size, 8);
  EXPECT_EQ(Results().GetRange("F5").Style().alignment.horizontal, HAlign::Right);
  EXPECT_EQ(Text("B6"), "Mean Annual Wind Speed  (at 40m height)");
  const auto& runs = Results().Runs(6, 2);
  ASSERT_FALSE(runs.empty());
  bool annual_underlined = false;
  // Rich-text positions count from 0: in "Mean Annual Wind Speed" the word Annual starts at 5 and
  // is 6 long.
  for (const TextRun& r : runs) annual_underlined |= r.start == 5 && r.length == 6 && r.font.underline == Underline::Single;
  EXPECT_TRUE(annual_underlined);
  // The twelve-month layout puts the weighted mean of slot 250 in the main cell and the plain mean
  // of all data, 6.5 from slot 25, in brackets beside it. The cell keeps the full float value,
  // hence the cast.
  EXPECT_DOUBLE_EQ(Number("C6"), double(6.625f));
  EXPECT_EQ(Results().Note(6, 3).value_or(""),
            "Average of the 12 months mean values. Each of the 12 values is weighted with its % completeness over the years");
  EXPECT_EQ(Text("E6"), "(general mean=");
  EXPECT_EQ(Text("F6"), "6.50 m/s)");
  EXPECT_EQ(Text("B7"), "Mean Turbulence Intensity  (at 15m/s)");
  EXPECT_DOUBLE_EQ(Number("C7"), 14.25);
  EXPECT_EQ(Text("B8"), "Max. 10min Average Wind Speed");
  // Taken from slots 156 to 160: 2012, 3, 5, 14, 10. The seconds are not shown.
  EXPECT_EQ(Text("E8"), "(05/03/2012 14:10)");
  EXPECT_EQ(Text("B9"), "Maximum Gust");
  EXPECT_EQ(Text("E9"), "(20/11/2012 03:40)");
  EXPECT_EQ(Text("B10"), "Uncertainty of Wind Speed measurement");
  EXPECT_NEAR(Number("C10"), 0.10458797677035567, 1e-12);
  EXPECT_EQ(Text("D11"), "Watt/m²");
  EXPECT_DOUBLE_EQ(Number("E11"), 2700);
  EXPECT_EQ(Text("D12"), "(1-hour)");
  EXPECT_EQ(Text("F12"), "(10min)");
  EXPECT_EQ(Text("B15"), "shape factor (k)");
  EXPECT_DOUBLE_EQ(Number("C16"), double(7.3f));
  EXPECT_DOUBLE_EQ(Number("C18"), 52000);
  EXPECT_EQ(Text("B19"), "Included number of calms (<0.5m/s)");
  // 130 / 52000 is 0.25%, which rounds to 0.3.
  EXPECT_EQ(Text("D19"), "(0.3% )");  // 130 of 52000, kept as text
  EXPECT_EQ(Text("B20"), "Missing data");
  EXPECT_DOUBLE_EQ(Number("C20"), 560);
  EXPECT_EQ(Text("D20"), "(1.1% )");
  // The cursor must stand below what was written, because later blocks start from it.
  EXPECT_EQ(f.state.Cursor.ResultsRow, 25 + 1);  // the energy part leaves the row of its last block
}

TEST_F(ResultsSheet, GreekWindSummaryAllDataLayoutWithoutSdvAndGust) {
  f.state.GreekResults = true;
  // 1 selects the layout for all data: no twelve-month mean, no note on C6 and no second mean
  // beside it.
  f.state.Settings[48] = 1;
  f.state.SdvPosition = 0;
  f.state.QuantityPresent[6] = false;
  f.state.TimeStepSeconds = 7200;
  // One negative coefficient does not suppress the row as long as the other is positive; the
  // autocorrelation test below covers 0 with -1, where the row is left out.
  f.state.Settings[289] = -0.1f;
  f.state.Settings[290] = 0.2f;
  // Planted so that the missing note below proves a removal. The writer has to delete it, since
  // this layout never overwrites it.
  Results().SetNote(6, 3, "left by an earlier run");
  Write();
  EXPECT_EQ(Text("B4"), "Περίοδος μετρήσεων : 1 Ιανουαρίου 2012 έως 31 Δεκεμβρίου 2012");
  EXPECT_EQ(Text("B6"), "Μέση ταχύτητα ανέμου  (σε ύψος 40μ.)");
  EXPECT_DOUBLE_EQ(Number("C6"), 6.5);
  EXPECT_FALSE(Results().Note(6, 3).has_value());
  EXPECT_TRUE(At("E6").IsEmpty());
  EXPECT_TRUE(At("B7").IsEmpty());
  // Rows 7 and 9 stay empty when deviation and gust are absent; the rows below do not move up, so
  // every result keeps its fixed cell.
  EXPECT_TRUE(At("B9").IsEmpty());
  // The averaging time comes from the time step: 7200 s are 120 minutes.
  EXPECT_EQ(Text("B8"), "Μέγιστη ταχύτητα ανέμου (μέση τιμή 120λεπτου)");
  EXPECT_EQ(Text("B12"), "Συντελεστές αυτοσυσχέτισης");
  EXPECT_EQ(Text("F12"), "(2-ώρου)");
  EXPECT_EQ(Text("B20"), "Πληρότητα δεδομένων");
  // This layout gives completeness instead of missing data: 100 - 1.1 = 98.9, the counterpart of
  // the 1.1% in the English test.
  EXPECT_DOUBLE_EQ(Number("C20"), 98.9);
  EXPECT_EQ(Text("D20"), "%");
}

// The twelve-month mean switched off by a thin calendar month: F21 names the month; a run
// without one (or with the seasonal option off, slot 49 = 0) writes nothing there.
TEST_F(ResultsSheet, ThinMonthThatSwitchesOffTheTwelveMonthMeanIsNamed) {
  struct Case {
    bool greek;
    float month;
    std::string note;
  };
  const Case cases[] = {
      {false, 3, "12-month mean not used: March has less than 30% of its data"},
      {true, 11, "Χωρίς μέση τιμή των 12 μηνών: ο Νοέμβριος έχει πληρότητα κάτω του 30%"},
      {false, 0, ""},
  };
  for (const Case& c : cases) {
    // The cases share one workbook, so without this the note of the case before would still stand
    // in F21 when the last case expects nothing.
    Results().GetRange("B1:F33").ClearContents();
    f.state.GreekResults = c.greek;
    f.state.Settings[48] = 1;
    // Slot 49 carries the number of the thin month, 0 for none; slot 249 is the limit in percent
    // that the note quotes.
    f.state.Settings[49] = c.month;
    f.state.Settings[249] = 30;
    Write();
    EXPECT_EQ(Text("F21"), c.note);
    if (!c.note.empty()) {
      EXPECT_TRUE(Results().GetRange("F21").Style().font.italic);
      EXPECT_EQ(Results().GetRange("F21").Style().font.size, 8);
    }
  }
}

// C7 holds the TI of the band around the reference speed; the engine gives 0 when the band has
// fewer records than a turbulence table cell needs, and the cell then stays empty.
TEST_F(ResultsSheet, TurbulenceOfTooThinABandLeavesC7Empty) {
  // The first write fills C7, so the second one must actively clear it and not merely skip it.
  Write();
  EXPECT_DOUBLE_EQ(Number("C7"), 14.25);
  f.state.Settings[26] = 0;
  Write();
  // Label and unit stay in place when the value is missing, which tells the user that the figure
  // was not available rather than not asked for.
  EXPECT_EQ(Text("B7"), "Mean Turbulence Intensity  (at 15m/s)");
  EXPECT_TRUE(At("C7").IsEmpty() || Text("C7").empty());
  EXPECT_EQ(Text("D7"), "%");
}

TEST_F(ResultsSheet, AutocorrelationLagTexts) {
  struct Case {
    int step;
    bool greek;
    std::string lag;
  };
  // Minutes below one hour, then hours. One hour has a Greek form of its own, so 3600 s is a
  // separate case and not just the first of the hours.
  for (const Case& c : {Case{600, false, "(10min)"}, Case{600, true, "(10λεπτου)"}, Case{3600, false, "(1-hour)"},
                        Case{3600, true, "(1ώρας)"}, Case{7200, false, "(2-hour)"}, Case{7200, true, "(2-ώρου)"}}) {
    f.state.TimeStepSeconds = c.step;
    f.state.GreekResults = c.greek;
    Write();
    EXPECT_EQ(Text("F12"), c.lag) << c.step << " " << c.greek;
  }
  f.state.Settings[289] = 0;
  f.state.Settings[290] = -1;
  // The writer skips the row and does not clear it, so the texts of the loop above have to be
  // removed by hand before the check.
  Results().GetRange("B12:F12").ClearContents();
  Write();
  EXPECT_TRUE(At("B12").IsEmpty());
}

TEST_F(ResultsSheet, UnsafeEstimatesFlagByTheAnemometerHeights) {
  struct Case {
    int anemometers;
    float lower, upper, hub;
    bool unsafe;
  };
  // Two anemometers 10 m apart at 30 and 40 m are far enough apart for a hub at 80 m; 2 m apart,
  // or at the same height, they are not. The equal heights also guard against a division by a zero
  // distance. With one or three anemometers the flag stays off, even for a hub at 200 m.
  for (const Case& c : {Case{2, 30, 40, 80, false}, Case{2, 38, 40, 80, true}, Case{2, 10, 12, 100, true},
                        Case{2, 40, 40, 80, true}, Case{1, 38, 40, 80, false}, Case{3, 38, 40, 200, false}}) {
    f.state.InstrumentCount[1] = c.anemometers;
    f.state.Heights[1] = c.lower;
    f.state.Heights[2] = c.upper;
    f.state.TowerHeight = c.hub;
    ComputeUnsafeEstimates(f.state);
    EXPECT_EQ(f.state.UnsafeEstimates, c.unsafe) << c.lower << " " << c.upper << " " << c.hub;
  }
}

TEST_F(ResultsSheet, EnglishEnergySummaryStrikesUnsafeValuesAndNotesIt) {
  // Two anemometers at 38 and 40 m, the pair that the test above shows to be unsafe for the 80 m
  // hub of the fixture.
  f.state.InstrumentCount[1] = 2;
  f.state.Heights[1] = 38;
  f.state.Heights[2] = 40;
  Write();
  EXPECT_EQ(Text("B22"), "Expected W.T. energy production");
  EXPECT_DOUBLE_EQ(Number("C22"), 4200000);
  EXPECT_EQ(Text("E22"), "(V90)");
  EXPECT_DOUBLE_EQ(Number("C23"), 31.5);
  EXPECT_EQ(Text("E23"), "(ρave=1.225kg/m3)");
  EXPECT_EQ(Text("B24"), "Calc. Annual Mean Wind Speed at 80m height");
  // The twelve-month layout again has two figures: 8.1 from slot 217 in the main cell and 7.9 from
  // slot 141 in brackets.
  EXPECT_DOUBLE_EQ(Number("C24"), double(8.1f));
  EXPECT_EQ(Text("F24"), "7.90 m/s)");
  EXPECT_EQ(Text("G24"), "");  // two anemometers: no shear note
  EXPECT_EQ(Text("B25"), "50% of the total WT energy can be produced in");
  // Slot 326 holds a share of 0.4321, written as a percentage with one decimal: 43.2.
  EXPECT_DOUBLE_EQ(Number("C25"), 43.2);
  EXPECT_EQ(Text("D25"), "% of time");
  EXPECT_TRUE(At("G25").IsEmpty());  // developer mode off
  EXPECT_EQ(Text("B26"), "WT Annual Energy Production & cap. factor");
  EXPECT_DOUBLE_EQ(Number("C27"), 4100000);
  // The engine gives the capacity factor in percent, the cell stores a fraction: 30.5 becomes
  // 0.305.
  EXPECT_DOUBLE_EQ(Number("E27"), double(30.5f) / 100);
  EXPECT_DOUBLE_EQ(Number("E28"), double(32.25f) / 100);
  // The strikes cover the values extrapolated to hub height and the energy derived from them. The
  // values remain readable, and the note in F29 explains the strikes.
  for (const char* cell : {"C22", "C23", "C24", "F24", "C27", "E27", "C28", "E28"}) EXPECT_TRUE(Struck(cell)) << cell;
  EXPECT_EQ(Text("F29"), "Strikethrough values denote very unsafe estimations");
  EXPECT_EQ(f.state.WorkbookRef->GetWorksheet("Upolar").Value(1, 2).Text(),
            "Mean & max (10min) wind speed per direction");
  EXPECT_EQ(Results().FindChart("Chart 5")->chart.title.text, "Mean Wind Speed variation");
}

TEST_F(ResultsSheet, AFollowingSafeRunRemovesTheStrikes) {
  f.state.InstrumentCount[1] = 2;
  f.state.Heights[1] = 38;
  f.state.Heights[2] = 40;
  Write();
  // The lower anemometer moves from 38 to 30 m, which makes the estimate acceptable. Cell styles
  // outlive a rewrite of the values, so the strikes must be taken off explicitly.
  f.state.Heights[1] = 30;
  Write();
  for (const char* cell : {"C22", "C23", "C24", "F24", "C27", "E27", "C28", "E28"}) EXPECT_FALSE(Struck(cell)) << cell;
}

TEST_F(ResultsSheet, GreekEnergySummaryAllDataLayoutWithOneAnemometer) {
  f.state.GreekResults = true;
  f.state.Settings[48] = 1;
  f.state.DeveloperMode = true;
  Write();
  EXPECT_EQ(Text("B22"), "Αναμενόμενη παραγωγή Α/Γ");
  EXPECT_EQ(Text("B24"), "Εκτιμώμενη Μέση ταχύτητα στα 80μ.");
  // In the layout for all data the main cell takes slot 141, which the twelve-month layout shows
  // in brackets.
  EXPECT_DOUBLE_EQ(Number("C24"), double(7.9f));
  // With one anemometer the shear cannot be measured, so the coefficient used is shown beside the
  // speed.
  EXPECT_EQ(Text("E24"), "(α=0.20 στα 5m/s, 0.10 στα 10m/s)");
  EXPECT_FALSE(Struck("C24"));
  EXPECT_EQ(Text("B25"), "Ποσοστό χρόνου για το 50% της ενέργειας της Α/Γ");
  EXPECT_EQ(Text("D25"), "%");
  // The calculation time from slot 327 appears in developer mode only; the English test finds this
  // cell empty.
  EXPECT_EQ(Text("G25"), "(calc. in 0.75 sec)");
  EXPECT_EQ(Text("B27"), "υπολογισμός βάση της κατανομής δεδομένων");
  EXPECT_TRUE(At("F29").IsEmpty());
  // The value 2 marks shear that was imported rather than assumed, which changes the note beside
  // the speed.
  f.state.Settings[331] = 2;
  Write();
  EXPECT_EQ(Text("E24"), "(imported shear ");
}

}  // namespace
}  // namespace velantis

/*
 * Checks what happens to a run's files after the engine has finished: the optional hourly text
 * export, and the clean-up of intermediate files and arrays. The export reads the hourly arrays of
 * the run state and a stored switch, and writes a text file named after the export file. The
 * clean-up takes its decisions from two options in the run state, but releases arrays whatever
 * they say. The export must come before the clean-up, since the clean-up frees the arrays that it
 * reads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/files/settings_store.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::RunOutputFixture;

// Gives each test a small run with two filled hours, one in March and one in the last hour of the
// year, so that the export has to walk the whole calendar and skip the empty hours between them.
class HourlyExport : public ::testing::Test {
 protected:
  HourlyExport() : settings(f.folder() / "settings.json") {
    f.SetUpSmallRun();
    f.state.ExportFile = "mast.dat";
    EXPECT_TRUE(AllocateStatisticsArrays(f.app, f.state));
    auto& s = f.state;
    // Two hours with records: 5 March 2012 14:00 and 31 December 2012 23:00.
    s.HourlyCount(1, 1, 14, 5, 3, 2012) = 6;
    // 7.125 and 271.25 are exact in binary and lie halfway between two printed values. The
    // expected 7.13 and 271.3 pin rounding away from zero; rounding to even would give 7.12 and
    // 271.2.
    s.HourlyStats(1, 1, 1, 14, 5, 3, 2012) = 7.125f;
    s.HourlyStats(2, 1, 1, 14, 5, 3, 2012) = 271.25f;
    s.HourlyStats(1, 1, 4, 14, 5, 3, 2012) = 9.5f;
    s.HourlyCount(1, 1, 23, 31, 12, 2012) = 1;
    s.HourlyStats(1, 1, 1, 23, 31, 12, 2012) = 12.0f;
    s.HourlyStats(2, 1, 1, 23, 31, 12, 2012) = 5.0f;
    s.HourlyStats(1, 1, 4, 23, 31, 12, 2012) = 13.25f;
    s.HourlyStats(3, 1, 1, 23, 31, 12, 2012) = 1.1f;  // the extra slot
    // A direction record alone does not make a line: the reference anemometer counts.
    s.HourlyCount(2, 1, 10, 6, 3, 2012) = 6;
  }
  std::string ExportText() { return f.ReadFile("mast.dat_1h.txt"); }

  // Must stay declared before settings: members are initialised in declaration order, and the
  // settings path is built from this fixture's folder.
  RunOutputFixture f;
  SettingsStore settings;
};

TEST_F(HourlyExport, MissingSwitchIsWrittenAsZeroAndNothingIsExported) {
  ExportHourlyAverageFile(f.app, f.state, settings);
  // The export creates the missing entry itself, as a 32-bit integer, so that a user finds a
  // switch to turn on. std::get throws if another type was stored.
  EXPECT_EQ(std::get<std::int32_t>(settings.Read("ExportAlso1hAveData")), 0);
  EXPECT_FALSE(f.Exists("mast.dat_1h.txt"));
}

TEST_F(HourlyExport, WritesOneLineInPrintZonesPerHourWithRecords) {
  settings.Write("ExportAlso1hAveData", std::int32_t{1});
  f.state.ExtraPosition = 3;
  ExportHourlyAverageFile(f.app, f.state, settings);
  // Fields at columns 1, 29, 43, 57, 71 (the date is 16 characters wide).
  EXPECT_EQ(ExportText(),
            "05/03/2012 14:00            7.13          271.3         9.50          0.00\r\n"
            "31/12/2012 23:00            12.00         5.0           13.25         1.10\r\n");
}

TEST_F(HourlyExport, SdvAndGustFieldsOnlyWhenPresentAndTheHostsDecimalSeparator) {
  // The switch is stored as text here and as an integer in the other tests; both forms have to
  // turn the export on.
  settings.Write("ExportAlso1hAveData", "1");
  f.state.ExtraPosition = 3;
  f.state.SdvPosition = 3;
  f.state.GustPosition = 3;
  f.state.ReferenceInstrument[6] = 1;
  f.app.international.decimal_separator = ",";
  ExportHourlyAverageFile(f.app, f.state, settings);
  // Position 3 serves both the deviation and the extra field, so the 1.1 of the December hour
  // appears twice: with three decimals as 1,100 and at the end as 1,10. The optional fields shift
  // the later ones to the right, so the column of a value depends on which are present.
  EXPECT_EQ(ExportText(),
            "05/03/2012 14:00            7,13          271,3         0,000         9,50          0,00          0,00\r\n"
            "31/12/2012 23:00            12,00         5,0           1,100         13,25         0,00          1,10\r\n");
}

TEST_F(HourlyExport, NoExportWithoutFileNameForHourlyDataOrWhenSwitchedOff) {
  struct Case {
    std::string file;
    int step;
    RegData value;
  };
  // Each case breaks one condition and leaves the other two fulfilled: no file name, data that is
  // hourly already (3600 s), and the switch at 0.
  for (const Case& c : {Case{"", 600, std::int32_t{1}}, Case{"mast.dat", 3600, std::int32_t{1}},
                        Case{"mast.dat", 600, std::int32_t{0}}}) {
    settings.Write("ExportAlso1hAveData", c.value);
    f.state.ExportFile = c.file;
    f.state.TimeStepSeconds = c.step;
    ExportHourlyAverageFile(f.app, f.state, settings);
    EXPECT_FALSE(f.Exists("mast.dat_1h.txt")) << c.file << " " << c.step;
  }
}

TEST_F(HourlyExport, AnOutputNameWithAFolderExportsBesideIt) {
  // The working folder belongs to one command and goes at its end: the export stays beside the
  // export file.
  settings.Write("ExportAlso1hAveData", std::int32_t{1});
  velantis::testing::TempFolder elsewhere;
  // An absolute path outside the working folder; the suffix _1h.txt is added to the full path and
  // not to the bare file name.
  f.state.ExportFile = (elsewhere / "mast.dat").string();
  ExportHourlyAverageFile(f.app, f.state, settings);
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "mast.dat_1h.txt"));
  EXPECT_FALSE(f.Exists("mast.dat_1h.txt"));
}

TEST_F(HourlyExport, ALinkOfTheExportNameIsReplacedNeverWrittenThrough) {
  settings.Write("ExportAlso1hAveData", std::int32_t{1});
  velantis::testing::TempFolder elsewhere;
  const std::filesystem::path bait = elsewhere.WriteFile("bait.txt", "bait");
  // The link has the export's own name and points to a file elsewhere. Opening that name for
  // writing would follow the link and overwrite bait.txt, so the export has to replace the
  // directory entry instead.
  std::filesystem::create_symlink(bait, f.folder() / "mast.dat_1h.txt");
  ExportHourlyAverageFile(f.app, f.state, settings);
  EXPECT_EQ(velantis::testing::TempFolder::ReadFile(bait), "bait");
  EXPECT_FALSE(std::filesystem::is_symlink(f.folder() / "mast.dat_1h.txt"));
  EXPECT_NE(ExportText().find("05/03/2012 14:00"), std::string::npos) << ExportText();
  // Nothing but the export is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), std::filesystem::directory_iterator()), 1);
}

// ---- clean-up ----

const char* const kLeftovers[] = {
    "ExcludedPeriods.txt", "PeriodsToExclude.txt", "Velantis.dbg", "vesk_tg.txt", "vesk_ws.txt",
    "DiurnalUsdv.txt", "DiurnalDIRsdv.txt", "DiurnalShear.txt", "MonthlyDiurnalShear.txt",
    "DIR_bin_stats.txt", "InclAngPolar2.bin", "ref_flowangle_in_bins.png"};
// These go with the other leftovers in a normal run, but stay when developer mode is on, even if
// erasing is on too.
const char* const kDeveloperKeeps[] = {"Wasp.tab", "Wasp-hh.tab", "ShearDistr.txt",
                                       "CtrlCols_Vs_Hagl.txt", "UratioPerTIbins.txt", "MonthlyStats.txt"};
// Files the user may want after the run: the exports, the correlation file and the log. No
// combination of options removes them.
const char* const kNeverTouched[] = {"mast.dat_1h.txt", "mast.dat", "corr.txt", "Velantis.log"};

TEST(EraseRunLeftovers, DeletesByTheEraseAndDeveloperOptionsAndAlwaysReleasesTheArrays) {
  struct Case {
    bool erase, developer;
    bool leftovers_stay, developer_files_stay;
  };
  // With erasing off nothing is deleted. Erasing alone removes both lists. Erasing with developer
  // mode removes the leftovers but keeps the developer files. Erasing is thus the main switch, and
  // developer mode merely narrows it.
  for (const Case& c : {Case{false, false, true, true}, Case{true, false, false, false},
                        Case{true, true, false, true}}) {
    RunOutputFixture f;
    f.SetUpSmallRun();
    ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
    f.state.EraseIntermediateFlag = c.erase;
    f.state.DeveloperMode = c.developer;
    for (const char* n : kLeftovers) f.WriteFile(n, "x");
    for (const char* n : kDeveloperKeeps) f.WriteFile(n, "x");
    for (const char* n : kNeverTouched) f.WriteFile(n, "x");
    // Set to a real workbook so that the null check below proves a reset and not just an initial
    // value.
    f.state.WorkbookRef = f.app.ActiveWorkbook();
    EraseRunLeftovers(f.state);
    for (const char* n : kLeftovers) EXPECT_EQ(f.Exists(n), c.leftovers_stay) << n;
    for (const char* n : kDeveloperKeeps) EXPECT_EQ(f.Exists(n), c.developer_files_stay) << n;
    for (const char* n : kNeverTouched) EXPECT_TRUE(f.Exists(n)) << n;
    // Holds for all three cases, also with erasing off: the options govern files, not memory.
    EXPECT_FALSE(f.state.HourlyStats.allocated());
    EXPECT_FALSE(f.state.SectorLevelTable.allocated());
    EXPECT_TRUE(f.state.PolarTimeShare.allocated());  // the wind-rose arrays stay
    EXPECT_EQ(f.state.WorkbookRef, nullptr);
  }
}

TEST(EraseRunLeftovers, MissingFilesAreSkipped) {
  RunOutputFixture f;
  // One file of the whole list exists. An absent file must neither stop the loop nor raise an
  // error, as the files a run leaves depend on its options. No arrays were allocated by this test
  // either, so releasing them must cope with that.
  f.state.EraseIntermediateFlag = true;
  f.WriteFile("Velantis.dbg", "x");
  EraseRunLeftovers(f.state);
  EXPECT_FALSE(f.Exists("Velantis.dbg"));
}

}  // namespace
}  // namespace velantis

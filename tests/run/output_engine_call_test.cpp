/*
 * Checks the two steps that surround a call of the computation engine: sizing the statistics
 * arrays for the run, then handing them to a library loaded from a folder. The arrays must be
 * allocated first, because the engine writes its results straight into the run state. A fake
 * engine stands in for the real one: it reads a small script from the working folder, applies it
 * to the arrays, and records what it was passed in a second file. The tests compare that record
 * and the changed state with what they scripted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/text/vb_date.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"

namespace velantis {
namespace {

using ::testing::HasSubstr;
using testing::RunOutputFixture;
using testing::TextMatch;

TEST(AllocateStatisticsArrays, SizesTheArraysByTheRunAndTheCalendarYearsOfThePeriod) {
  RunOutputFixture f;
  f.SetUpSmallRun();
  // Two days are enough to need two years of storage, because the year dimension follows the
  // calendar years touched and not the length of the period.
  f.state.AnalysisStart = DateSerial(2012, 12, 31);
  f.state.AnalysisEnd = DateSerial(2013, 1, 1);
  ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
  EXPECT_TRUE(f.ui.StatusShown("Allocating memory..."));
  EXPECT_EQ(f.state.StartYear, 2012);
  EXPECT_EQ(f.state.EndYear, 2013);
  // Three quantities, one level, five statistics, then hour, day, month and year: 3 * 1 * 5 * 24 *
  // 31 * 12 * 2 = 267840 elements. Every month gets 31 days, so a date indexes the array directly.
  EXPECT_EQ(f.state.HourlyStats.size(), 3u * 1 * 5 * 24 * 31 * 12 * 2);
  EXPECT_EQ(f.state.SectorLevelTable.upper(0), 9);
  EXPECT_EQ(f.state.SectorLevelTable.upper(2), 2);
  EXPECT_EQ(f.state.SectorBinHourMonthCounts.size(), 8u * 26 * 24 * 12);

  // One calendar year: a year dimension of one element.
  f.state.AnalysisStart = DateSerial(2012, 1, 1);
  f.state.AnalysisEnd = DateSerial(2012, 12, 31);
  ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
  EXPECT_EQ(f.state.YearlyCount.extent(2), 1);
}

TEST(AllocateStatisticsArrays, OutOfMemoryShowsTheMessageAndLeavesTheRunsFiles) {
  RunOutputFixture f;
  f.SetUpSmallRun();
  f.WriteFile("vesk.ini", "ini");
  f.ui.ExpectMessage("Velantis: Out of memory", "Out of memory !");
  // The third argument caps the memory. 1000 is far below what even the small run needs, so the
  // failure comes without exhausting the machine.
  EXPECT_FALSE(AllocateStatisticsArrays(f.app, f.state, 1000));
  EXPECT_EQ(f.ui.messages().at(0).icon, MsgIcon::Critical);
  EXPECT_TRUE(f.Exists("vesk.ini"));
  // The failure path leaves the status text standing; clearing it is not this function's job.
  EXPECT_EQ(f.app.StatusBar().value_or(""), "Allocating memory...");
}

TEST(RunComputationLibrary, PassesTheRunsShapesAndReadsBackWhatTheEngineWrote) {
  RunOutputFixture f;
  f.SetUpSmallRun();
  f.state.Settings[9] = 0.5f;
  ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
  // The script writes to the last polar sector (64) and to the last sector and speed bin (8, 26),
  // so a wrong extent or a swapped dimension would put the value in another element.
  f.WriteFile("fake_vesk.txt",
              "slot 25 6.75\n"
              "hourly 1 1 4 13 5 3 2012 17.25\n"
              "hourly_count 1 1 13 5 3 2012 6\n"
              "polar_time 13 64 2.5\n"
              "sector_bin_count 8 26 11\n"
              "result 0\n");
  f.WriteFile("vesk.ini", "ini");
  f.state.EraseIntermediateFlag = false;
  ASSERT_TRUE(RunComputationLibrary(f.app, f.state, RunOutputFixture::FakeEngineFolder()));

  EXPECT_TRUE(f.ui.StatusShown("Reading & Analysing data (DLL module)... ( 1 data file )"));
  // The result slot already holds -1 when the engine is entered. An engine that never writes it
  // therefore cannot leave a 0 behind that reads as success.
  EXPECT_EQ(f.ReadFile("fake_vesk_call.txt"),
            "polar_sectors 64\n"
            "power_curve_points 2\n"
            "power_curve_first 4 10\n"
            "years 2012 2012\n"
            "max_levels 1\n"
            "quantity_count 3\n"
            "sector_count 8\n"
            "speed_bins 26\n"
            "settings_9 0.5\n"
            "library_result_before -1\n");
  EXPECT_EQ(f.state.LibraryResult, 0);
  EXPECT_FLOAT_EQ(f.state.Settings[25], 6.75f);
  // The indices are quantity, level, statistic, hour, day, month and year. The year is the
  // calendar year itself, not an offset from StartYear.
  EXPECT_FLOAT_EQ(f.state.HourlyStats(1, 1, 4, 13, 5, 3, 2012), 17.25f);
  EXPECT_EQ(f.state.HourlyCount(1, 1, 13, 5, 3, 2012), 6);
  EXPECT_FLOAT_EQ(f.state.PolarTimeShare(13, 64), 2.5f);
  EXPECT_EQ(f.state.SectorBinCounts(8, 26), 11);
  EXPECT_TRUE(f.Exists("vesk.ini"));  // erase option off
}

TEST(RunComputationLibrary, ErasesTheSettingsFileAndCountsSeveralFiles) {
  RunOutputFixture f;
  f.SetUpSmallRun();
  f.state.FileCount = 3;
  f.state.EraseIntermediateFlag = true;
  ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
  f.WriteFile("vesk.ini", "ini");
  f.WriteFile("fake_vesk.txt", "result 19\nslot 2 1\n");
  // True means that the engine was called, not that the run succeeded: here it reports 19 and the
  // function still returns true. Callers must look at LibraryResult as well.
  ASSERT_TRUE(RunComputationLibrary(f.app, f.state, RunOutputFixture::FakeEngineFolder()));
  EXPECT_TRUE(f.ui.StatusShown("Reading & Analysing data (DLL module)... ( 3 data files )"));
  EXPECT_EQ(f.state.LibraryResult, 19);
  EXPECT_FALSE(f.Exists("vesk.ini"));
}

TEST(RunComputationLibrary, AnEngineThatSetsNoResultIsNotTakenForSuccess) {
  RunOutputFixture f;
  f.SetUpSmallRun();
  ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
  f.WriteFile("fake_vesk.txt", "result unset\n");
  ASSERT_TRUE(RunComputationLibrary(f.app, f.state, RunOutputFixture::FakeEngineFolder()));
  EXPECT_NE(f.state.LibraryResult, 0);
  EXPECT_THAT(RunErrorMessage(f.state, f.state.LibraryResult), HasSubstr("without giving a result code"));
}

TEST(RunComputationLibrary, AMissingOrWrongEngineEndsTheCommandWithAMessage) {
  // Four ways to fail before the computation starts: no library, a wrong version, a file that
  // cannot be loaded, and a library without the expected function.
  for (const char* variant : {"no-such-engine", "fake-engine-wrong-version", "fake-engine-not-a-library",
                              "fake-engine-without-vesk"}) {
    RunOutputFixture f;
    f.SetUpSmallRun();
    ASSERT_TRUE(AllocateStatisticsArrays(f.app, f.state));
    f.ui.ExpectMessage("Velantis: Critical error", "Re-install the program", MsgAnswer::Ok, TextMatch::Contains);
    EXPECT_FALSE(RunComputationLibrary(f.app, f.state, RunOutputFixture::FakeEngineFolder(variant))) << variant;
    // The result stays at its unset value, so a later reader cannot mistake the failed load for a
    // result of the engine.
    EXPECT_EQ(f.state.LibraryResult, kLibraryResultNotSet);
  }
}

}  // namespace
}  // namespace velantis

/*
 * Holds a run to the memory it may use, from the first estimate to the exit code. The point count
 * follows from the period and the time step, and a limit test turns it into a fault text. Staged
 * records out of time order are sorted when the extra memory fits the cap. Two further tests drive
 * the whole run and the record check, to see codes 4 and 10 come out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_parser.h"
#include "engine_memory.h"
#include "ini_reader.h"
#include "record_checks.h"
#include "record_sort.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

// Both ends count: from 1 January 00:00 to 31 December 23:50 there are 52559 steps of 600 s, so
// 52560 points. A zero step or a reversed period gives 0 points.
TEST(EngineMemory, PointsOfThePeriodAtTheTimeStep) {
  const CivilTime start{2021, 1, 1, 0, 0, 0};
  const CivilTime end{2021, 12, 31, 23, 50, 0};
  EXPECT_EQ(PointsCalledFor(start, end, 600), 365 * 144);
  EXPECT_EQ(PointsCalledFor(start, end, 0), 0);
  EXPECT_EQ(PointsCalledFor(end, start, 600), 0);
}

// A cap of 0 sets no memory limit, but the 32-bit count limit still holds: 2147483647 points pass
// and 3e9 do not.
TEST(EngineMemory, PointsBeyondTheCountsOrTheMemoryCapAreRefused) {
  struct Case {
    double points;
    uint64_t cap;
    const char* fault;  // nullptr: fits
  } cases[] = {
      {52560, 0, nullptr},
      {52560, 1ull << 30, nullptr},
      {3e9, 0, "2147483647"},
      {1e6, 1ull << 20, "MB of memory"},
      {2147483647.0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::string fault = PointCapacityFault(c.points, 16, c.cap);
    if (c.fault) {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.points;
    } else {
      EXPECT_EQ(fault, "") << c.points;
    }
  }
}

TEST(EngineMemory, VeskStopsWithCode4WhenTheStepCallsForTooManyPoints) {
  WorkFolder folder;
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  std::string s;
  for (int i = 0; i < 20; ++i) s += StepStamp(i) + " 6 " + std::to_string(10 * i) + "\n";
  auto settings = DefaultSettings(12, 0.001f);  // a year of millisecond steps: 31.5e9 points
  const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", s)}, settings);
  EXPECT_EQ(r.code, 4);
  EXPECT_NE(folder.Read("Velantis.log").find("wrong time step"), std::string::npos);
}

StagedRecords Unsorted() {
  StagedRecords r;
  r.slotCount = 1;
  r.time = {1200, 0, 600};
  r.file = {1, 1, 1};
  r.line = {1, 2, 3};
  r.channels = {{3.0f, 1.0f, 2.0f}};
  return r;
}

TEST(EngineMemory, SortingWithinAndBeyondItsMemory) {
  {  // Enough memory: sorted, records keep their file and line.
    StagedRecords r = Unsorted();
    RunLog log;
    ASSERT_TRUE(SortStagedByTime(r, 0, log));
    EXPECT_EQ(r.time, (std::vector<int64_t>{0, 600, 1200}));
    EXPECT_EQ(r.channels[0], (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(r.line, (std::vector<int32_t>{2, 3, 1}));
  }
  {  // The extra memory is not there: refused, nothing changed, the log says so.
    StagedRecords r = Unsorted();
    RunLog log;
    EXPECT_FALSE(SortStagedByTime(r, SortMemoryNeeded(3) - 1, log));
    EXPECT_EQ(r.time, (std::vector<int64_t>{1200, 0, 600}));
    EXPECT_NE(log.Text().find("not in time order"), std::string::npos);
  }
  {  // Records already in order need no extra memory.
    StagedRecords r = Unsorted();
    // The times alone are put in order. A cap of 1 would refuse a sort, so success shows that the
    // order is looked at before the memory.
    r.time = {0, 600, 1200};
    RunLog log;
    EXPECT_TRUE(SortStagedByTime(r, 1, log));
  }
}

TEST(EngineMemory, TheCheckStopsWithCode10WhenUnsortedRecordsCannotBeSorted) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {"a.txt"}), config), "");
  std::string text;
  for (int i : {3, 1, 2, 0}) text += StepStamp(i) + " 6 " + std::to_string(10 * i) + "\n";
  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure pf;
  ASSERT_TRUE(ParseDataText(text, 1, config, ParseOptions{}, staged, counters, log, pf));
  ASSERT_EQ(staged.size(), 4u);
  const std::vector<float> settings = DefaultSettings();
  CheckOptions options;
  // Too little for sorting four records, so the order 3, 1, 2, 0 of the text must make the check
  // fail.
  options.memoryCap = 8;
  RecordStore store;
  CheckTally tally;
  CheckFailure failure;
  EXPECT_FALSE(CheckRecords(config, settings.data(), options, {}, staged, store, tally, log, failure));
  EXPECT_EQ(failure.code, 10);
}

}  // namespace
}  // namespace velantis::engine::testing

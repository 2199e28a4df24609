/*
 * Provokes the result codes of a correlation call, one small setup per case, and checks what the
 * caller gets back. A setup writes two series files into a fresh bench and changes its settings;
 * the run then reads both, and the code, the result values and the error file are compared with
 * the table. The setups build on one valid pair of series and disturb it, so that a code can be
 * traced to one cause. The separate tests at the end look at the numbers a call returns beside its
 * code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "correlation/corr_series_file.h"
#include "correlation_harness.h"

namespace velantis::engine::correlation::testing {
namespace {

// Stays between 3 and 10.8: the sine gives 6 ± 3 and the remainder adds 0 to 1.8, so no record has
// a zero or negative speed.
float Speed(size_t i) { return static_cast<float>(6 + 3 * std::sin(i / 9.0) + (i % 7) * 0.3); }

// The three empty functions leave the series with speeds alone. The step is in seconds, ten
// minutes unless a case says otherwise.
CorrSeries Site(int32_t start, size_t n, int32_t step = 600) { return MakeSeries({start, step, n, Speed, {}, {}, {}}); }

// The name becomes the suffix of the test's name, so it has to be unique in the table and made of
// letters and digits.
struct CodeCase {
  const char* name;
  int32_t code;
  std::function<void(CorrelationBench&)> setUp;
};

// A count of seconds, so cases move a series by plain addition: 86400 * 10 is ten days.
const int32_t kStart = Packed(2021, 6, 1);

// Both sites valid: the reference slightly longer than the target.
void Good(CorrelationBench& b) {
  // 300 records of ten minutes cover 50 hours and 290 cover 48 h 20 min. A reference that is the
  // shorter one would end in code 4.
  b.WriteBinary("ref.bin", Site(kStart, 300));
  b.WriteBinary("target.bin", Site(kStart, 290));
}

// Patches a file that is already on disk, so it has to run after Good. The other bytes stay valid,
// which leaves the version as the only reason to refuse the file.
void OldVersion(CorrelationBench& b, const std::string& name) {
  std::string bytes = velantis::testing::TempFolder::ReadFile(b / name);
  bytes[4] = 0;  // format version 0
  b.WriteText(name, bytes);
}

// Cuts the tail off an existing file and leaves its beginning intact, so the fault shows only in
// the length of the data.
void Truncated(CorrelationBench& b, const std::string& name) {
  std::string bytes = velantis::testing::TempFolder::ReadFile(b / name);
  bytes.resize(bytes.size() - 6);
  b.WriteText(name, bytes);
}

// Exchanges two times but not their speeds. The series needs at least 12 records; it is a copy, so
// the caller's series keeps its order.
CorrSeries Swapped(CorrSeries s) {
  std::swap(s.time[10], s.time[11]);
  return s;
}

// Equal neighbours are still in ascending order, which is why this must give the replicate code
// and not the unsorted one.
CorrSeries Replicated(CorrSeries s) {
  s.time[20] = s.time[19];
  return s;
}

// A text with several height columns. The series reader does accept text, so being text is not by
// itself what makes this file the wrong kind.
const std::string kMastText =
    "Date Time U40 U60 U80 SD40 SD60 SD80\n01/06/2021 00:00 5 6 7 1 1 1\n01/06/2021 00:10 5 6 7 1 1 1\n";

// Good comes first in a setup because it writes both files and would overwrite a damaged one.
// Settings not named in a row keep the bench's defaults. For segmentDays = 3, the target's 48 h 20
// min are less than the 72 hours asked for.
const CodeCase kCases[] = {
    {"Success", 0, Good},
    {"NoIniFile", 1, [](CorrelationBench& b) { Good(b); b.writeIni = false; }},
    {"NoSpeedBin", 1, [](CorrelationBench& b) { Good(b); b.bins = 0; }},
    {"BinWidthNotANumber", 1, [](CorrelationBench& b) { Good(b); b.binWidth = NAN; }},
    {"DamagedReference", 2, [](CorrelationBench& b) { Good(b); Truncated(b, "ref.bin"); }},
    {"MissingReference", 2, [](CorrelationBench& b) { Good(b); b.reference = "nowhere.bin"; }},
    {"DamagedTarget", 3, [](CorrelationBench& b) { Good(b); Truncated(b, "target.bin"); }},
    {"ReferenceShorter", 4, [](CorrelationBench& b) {
       b.WriteBinary("ref.bin", Site(kStart, 200));
       b.WriteBinary("target.bin", Site(kStart, 290));
     }},
    {"HourlyReferenceAgainstTenMinuteTargetAveraged", 0, [](CorrelationBench& b) {
       // 100 hourly records cover 100 hours, 590 ten-minute ones 98 h 20 min, so the reference is
       // long enough although it has fewer records.
       b.WriteBinary("ref.bin", Site(kStart, 100, 3600));
       b.WriteBinary("target.bin", Site(kStart, 590, 600));  // more records, but fewer hours
       b.averagingHours = 1;
     }},
    {"StepsDifferWithoutAveraging", 5, [](CorrelationBench& b) {
       // Both series cover 50 hours, so only the unequal steps can be at fault.
       b.WriteBinary("ref.bin", Site(kStart, 300, 600));
       b.WriteBinary("target.bin", Site(kStart, 100, 1800));
     }},
    {"ReferenceUnsorted", 7, [](CorrelationBench& b) { Good(b); b.WriteBinary("ref.bin", Swapped(Site(kStart, 300))); }},
    {"TargetUnsorted", 8, [](CorrelationBench& b) { Good(b); b.WriteBinary("target.bin", Swapped(Site(kStart, 290))); }},
    {"TooManyBins", 9, [](CorrelationBench& b) { Good(b); b.bins = 41; }},
    {"TooManySectors", 10, [](CorrelationBench& b) { Good(b); b.sectors = 65; }},
    {"ReferenceOldVersion", 12, [](CorrelationBench& b) { Good(b); OldVersion(b, "ref.bin"); }},
    {"TargetOldVersion", 13, [](CorrelationBench& b) { Good(b); OldVersion(b, "target.bin"); }},
    {"NoCommonInterval", 14, [](CorrelationBench& b) {
       // The reference ends 49 h 50 min after kStart, long before the target begins ten days
       // later.
       b.WriteBinary("ref.bin", Site(kStart, 300));
       b.WriteBinary("target.bin", Site(kStart + 86400 * 10, 290));
     }},
    {"ReplicateRecords", 15, [](CorrelationBench& b) { Good(b); b.WriteBinary("target.bin", Replicated(Site(kStart, 290))); }},
    {"ReplicatesWithinTheClockError", 15, [](CorrelationBench& b) {
       Good(b);
       CorrSeries s = Site(kStart, 290);
       s.time[5] = s.time[4] + 40;  // 40 s after its neighbour; 10 % of 600 s allows 60 s
       // Respaces the later records from the moved one. Without this the next gap would be 1160 s;
       // now records 4 and 5 are the only irregular pair.
       for (size_t i = 6; i < s.size(); ++i) s.time[i] = s.time[i - 1] + 600;
       b.WriteBinary("target.bin", s);
       b.clockPercent = 10;
     }},
    {"AveragingNotAMultipleOfTheStep", 16, [](CorrelationBench& b) {
       // 3600 / 420 is about 8.6, so an hour does not hold a whole number of steps. Both steps are
       // equal, which rules out code 5.
       b.WriteBinary("ref.bin", Site(kStart, 300, 420));
       b.WriteBinary("target.bin", Site(kStart, 290, 420));
       b.averagingHours = 1;
     }},
    {"AveragingShorterThanTheStep", 16, [](CorrelationBench& b) {
       b.WriteBinary("ref.bin", Site(kStart, 300, 7200));
       b.WriteBinary("target.bin", Site(kStart, 290, 7200));
       b.averagingHours = 1;
     }},
    {"ReferenceNotASeriesFile", 18, [](CorrelationBench& b) { Good(b); b.WriteText("ref.bin", kMastText); }},
    {"ReferenceBinaryOfAnotherKind", 18, [](CorrelationBench& b) { Good(b); b.WriteText("ref.bin", std::string("PK\3\4\0\0\0\0", 8)); }},
    {"TargetNotASeriesFile", 19, [](CorrelationBench& b) { Good(b); b.WriteText("target.bin", kMastText); }},
    {"NoConcurrentRecords", 20, [](CorrelationBench& b) {
       // The periods overlap, so this is not code 14, but each target time falls halfway between
       // two reference times.
       b.WriteBinary("ref.bin", Site(kStart, 300));
       b.WriteBinary("target.bin", Site(kStart + 300, 290));  // five minutes off the reference's clock
     }},
    {"SegmentLongerThanTheCommonInterval", 21, [](CorrelationBench& b) { Good(b); b.segmentDays = 3; }},
    {"NoWaspTabRequest", 23, [](CorrelationBench& b) { Good(b); b.waspTab = true; }},
    {"WaspTabFileMissing", 23, [](CorrelationBench& b) {
       Good(b);
       b.waspTab = true;
       // The request is there this time, but the setup does not write the Wasp.tab it names.
       b.WriteText("WaspTabAdj.txt", "9,\"Wasp.tab\"\r\n");
     }},
};

class CorrelationResultCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CorrelationResultCodes, TheDataCallForTheCode) {
  CorrelationBench bench;
  GetParam().setUp(bench);
  CorrCall call = bench.Run();
  EXPECT_EQ(call.code, GetParam().code);
  if (call.code != 0) {
    // A failed call leaves no stale statistics: every result is the no-value mark.
    for (float v : call.results) ASSERT_EQ(v, kNoValue);
  }
  // The error file has to exist after a failure and has to be absent after a success.
  EXPECT_EQ(std::filesystem::exists(bench / "e.txt"), call.code != 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, CorrelationResultCodes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

TEST(CorrelationResultCodes, NoCommonIntervalReportsBothPeriods) {
  CorrelationBench bench;
  bench.WriteBinary("ref.bin", Site(kStart, 300));
  bench.WriteBinary("target.bin", Site(Packed(2021, 7, 2, 13, 20), 290));
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 14);
  // Four times of six numbers each, first and last record of the reference and then of the target,
  // followed by the two record counts. The target's last record is 289 × 10 min = 48 h 10 min
  // after 2 July 13:20, hence 4 July 13:30.
  const float expected[] = {2021, 6, 1, 0, 0, 0, 2021, 6, 3, 1, 50, 0, 2021, 7, 2, 13, 20, 0, 2021, 7, 4, 13, 30, 0, 300, 290};
  for (int k = 0; k < 26; ++k) EXPECT_EQ(call.S(100 + k), expected[k]) << "slot " << 100 + k;
}

TEST(CorrelationResultCodes, TimeStepProblemReportsTheSteps) {
  CorrelationBench bench;
  bench.WriteBinary("ref.bin", Site(kStart, 300, 600));
  // The target covers 300 hours against the reference's 50, yet the step fault has to be the one
  // reported.
  bench.WriteBinary("target.bin", Site(kStart, 100, 3600 * 3));
  bench.averagingHours = 1;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 16);
  // Slot 135 is the averaging time in hours; the next two are the steps of reference and target in
  // minutes, 10800 s being 180.
  EXPECT_EQ(call.S(135), 1.0f);
  EXPECT_EQ(call.S(136), 10.0f);
  EXPECT_EQ(call.S(137), 180.0f);
}

TEST(CorrelationResultCodes, SuperSettingsComeFromTheVectorNotTheFile) {
  // The harness writes 0 into slots 2 to 7 of Belvanne.Ini, as the SUPER run does.
  CorrelationBench bench;
  Good(bench);
  bench.bins = 20;
  bench.binWidth = 2;
  bench.sectors = 8;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  // 20 bins of width 2 end at 40, which shows that both numbers reached the run.
  EXPECT_FLOAT_EQ(call.binLimits[20], 40.0f);
  EXPECT_NE(call.Result(6, 0, 0, 0), kNoValue);
}

}  // namespace
}  // namespace velantis::engine::correlation::testing

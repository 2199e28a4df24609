/*
 * Checks how a site's series gets into and out of files, and then correlates two sample sites from
 * end to end. Series built in memory are written in binary and text form and must read back alike,
 * with absent columns reported as absent and missing values kept as NaN. Sample text goes through
 * the same reader with different line ends. The run's own export is tested with hand-filled run
 * structures, and its file is read back by the series reader as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "correlation/corr_run_series_output.h"
#include "correlation/corr_series_file.h"
#include "correlation_harness.h"
#include "support/temp_folder.h"
#include "workbook/sample_data.h"

namespace velantis::engine::correlation::testing {
namespace {

using velantis::testing::TempFolder;

// Tells which optional columns the series carries; speed and direction are there in each form.
struct FormCase {
  bool sdv, gust;
};

class CorrelationSeriesFile : public ::testing::TestWithParam<FormCase> {};

TEST_P(CorrelationSeriesFile, BinaryAndTextFormsReadBackAlike) {
  const FormCase c = GetParam();
  // Five ten-minute records from 23:40 run to 00:20, so the times cross midnight and the turn of
  // the year.
  const int32_t start = Packed(2020, 12, 31, 23, 40);
  // Record 3 has no speed, which puts a missing value in the middle of the file, where a reader
  // that drops it would shift the records after it.
  SeriesSpec spec{start, 600, 5, [](size_t i) { return i == 3 ? NAN : 4.5f + static_cast<float>(i); },
                  [](size_t i) { return 30.0f * static_cast<float>(i); }, {}, {}};
  // A function left empty means no such column, and the reader must then report it as absent.
  if (c.sdv) spec.sdv = [](size_t i) { return 0.25f * static_cast<float>(i); };
  if (c.gust) spec.gust = [](size_t i) { return 9.0f + static_cast<float>(i); };
  const CorrSeries s = MakeSeries(spec);
  TempFolder folder;
  WriteSeriesFile(folder / "site.bin", s, 600);
  folder.WriteFile("site.txt", SeriesText(s));
  for (const char* name : {"site.bin", "site.txt"}) {
    CorrSeries back;
    ASSERT_EQ(ReadSeriesFile(folder / name, back).status, SeriesReadStatus::kOk) << name;
    EXPECT_EQ(back.time, s.time) << name;
    EXPECT_EQ(back.hasSdv, c.sdv) << name;
    EXPECT_EQ(back.hasGust, c.gust) << name;
    for (size_t i = 0; i < s.size(); ++i) {
      // NaN is not near anything, itself included, so the missing speed needs its own check. The
      // continue also passes over the other columns of this record.
      if (i == 3) {
        EXPECT_TRUE(std::isnan(back.speed[i])) << name;
        continue;
      }
      // The text form holds decimals, so values are compared with a tolerance, while the times
      // above must match exactly.
      EXPECT_NEAR(back.speed[i], s.speed[i], 1e-3) << name << " " << i;
      EXPECT_NEAR(back.direction[i], s.direction[i], 1e-3) << name << " " << i;
      if (c.sdv) {
        EXPECT_NEAR(back.sdv[i], s.sdv[i], 1e-3) << name;
      }
      if (c.gust) {
        EXPECT_NEAR(back.gust[i], s.gust[i], 1e-3) << name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, CorrelationSeriesFile,
                         ::testing::Values(FormCase{false, false}, FormCase{true, false}, FormCase{true, true}));

TEST(CorrelationSeriesFile, TheSampleSecondSiteIsASeriesText) {
  CorrSeries s;
  ASSERT_EQ(ReadSeriesBytes(GenerateSecondSite(), s).status, SeriesReadStatus::kOk);
  // 144 ten-minute records a day give 52,560 in the year; without the week's 1,008 that leaves
  // 51,552.
  EXPECT_EQ(s.size(), 365u * 144u - 7u * 144u);  // a year less the week without data
  EXPECT_TRUE(s.hasSdv);
  EXPECT_TRUE(s.hasGust);
  EXPECT_EQ(s.time.front(), Packed(2021, 1, 1));
  // First and last record are those of the full year, so the missing week lies somewhere inside
  // it.
  EXPECT_EQ(s.time.back(), Packed(2021, 12, 31, 23, 50));
}

// A series text whose lines end in a lone CR, or in CR LF and then CR alone, reads as the same
// series as with LF.
TEST(CorrelationSeriesFile, EveryKindOfLineEndReadsTheSameSeries) {
  const std::string text = GenerateSecondSite();
  CorrSeries plain;
  ASSERT_EQ(ReadSeriesBytes(text, plain).status, SeriesReadStatus::kOk);
  std::string cr = text, pasted;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  // The line end at which the second form changes: lines before it get CR LF, this one and the
  // later ones a lone CR. Searching from half the length makes sure that both kinds occur.
  const size_t middle = text.find('\n', text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') pasted += text[i];
    else pasted += i < middle ? "\r\n" : "\r";
  }
  for (const std::string* form : {&cr, &pasted}) {
    CorrSeries back;
    ASSERT_EQ(ReadSeriesBytes(*form, back).status, SeriesReadStatus::kOk) << (form == &cr ? "CR" : "CR LF, then CR");
    EXPECT_EQ(back.time, plain.time);
    // Must stop the test on a difference, since the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(back.gust.size(), plain.gust.size());
    // A CR that is not taken as a line end would stick to the last field of its line, so the last
    // column is the one to compare. NaN values are left out because they never compare equal.
    for (size_t i = 0; i < plain.gust.size(); ++i) {
      if (!std::isnan(plain.gust[i])) {
        EXPECT_EQ(back.gust[i], plain.gust[i]) << i;  // the last column
      }
    }
  }
}

TEST(CorrelationSeriesFile, TheRunWritesTheReferenceInstrumentsWhenAsked) {
  RunConfig config;
  config.quantityCount = 4;
  config.maxLevels = 2;
  config.position[kSpeed] = 1;
  config.position[kDirection] = 2;
  config.position[kGust] = 3;
  config.instrumentCount[kSpeed] = 2;
  config.instrumentCount[kDirection] = 1;
  config.instrumentCount[kGust] = 2;
  config.referenceInstrument[kGust] = 2;
  config.correlationFile = "mast-series.bin";
  RecordStore store;
  store.slotCount = 4;
  store.maxLevels = 2;
  store.time = {Packed(2021, 1, 1), Packed(2021, 1, 1, 0, 10)};
  // Two records for each channel, all missing, so a value in the written file can only come from
  // what is set explicitly below.
  store.values.assign(static_cast<size_t>(store.ChannelCount()) * 2, NAN);
  // Gust is at position 3 and its reference instrument is number 2. Instrument 1 stays NaN, so
  // picking the wrong one would show.
  store.Series(3, 2)[0] = 12.5f;
  store.Series(3, 2)[1] = 13.5f;
  RunDerived derived;
  // Speed and direction are given here and not in the store, whose channels for them hold only
  // NaN.
  derived.speed = {5.0f, 6.0f};
  derived.direction = {200.0f, NAN};
  RunSummary summary;
  summary.timeStepSeconds = 600;
  // 1001 values, so that slot numbers up to 1000 serve directly as indices.
  std::vector<float> settings(1001, 0.0f);
  // Holds pointers to the locals above. The change to settings[21] below therefore reaches the
  // second call without building this again.
  RunData run{&config, &store, &derived, &summary, nullptr, settings.data()};
  TempFolder folder;
  WriteRunCorrelationSeries(run, folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder / "mast-series.bin"));  // slot 21 is not 1
  settings[21] = 1;
  WriteRunCorrelationSeries(run, folder.path());
  CorrSeries s;
  ASSERT_EQ(ReadSeriesFile(folder / "mast-series.bin", s).status, SeriesReadStatus::kOk);
  EXPECT_EQ(s.time, store.time);
  EXPECT_EQ(s.speed, derived.speed);
  EXPECT_EQ(s.direction[0], 200.0f);
  EXPECT_TRUE(std::isnan(s.direction[1]));
  EXPECT_FALSE(s.hasSdv);
  ASSERT_TRUE(s.hasGust);
  EXPECT_EQ(s.gust, (std::vector<float>{12.5f, 13.5f}));
}

}  // namespace
}  // namespace velantis::engine::correlation::testing

namespace velantis::engine::correlation::testing {
namespace {

TEST(CorrelationSeriesFile, TheSampleMastAndSecondSiteCorrelate) {
  // The first 12,000 lines of each (winter and early spring) keep the test quick.
  const auto head = [](const std::string& text) {
    size_t pos = 0;
    // The test for npos ends the loop on a short text; otherwise pos + 1 would wrap to 0 and the
    // search would start over.
    for (int k = 0; k < 12000 && pos != std::string::npos; ++k) pos = text.find('\n', pos + 1);
    return text.substr(0, pos == std::string::npos ? text.size() : pos + 1);
  };
  CorrelationBench bench;
  bench.WriteText("mast-series.txt", head(velantis::GenerateMastSeries()));
  bench.WriteText("site.txt", head(velantis::GenerateSecondSite()));
  bench.reference = "mast-series.txt";
  bench.target = "site.txt";
  bench.sectors = 16;
  bench.calm = 4;
  bench.form = 2;
  bench.averagingHours = 1;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  // The count is of what the run correlates: 11,999 ten-minute records in 2,000 hourly blocks.
  EXPECT_EQ(call.S(124), 2000.0f);
  // The mast's last record lies two days after the site's: it misses 9 and 10 March.
  EXPECT_EQ(call.S(107), 3.0f);
  EXPECT_EQ(call.S(108), 27.0f);
  EXPECT_EQ(call.S(119), 3.0f);
  // From midnight on 1 January, 11,999 records are 83 days and 47 records, which ends on 25 March.
  // In hours that is 83 × 24 + 8 = 2,000 blocks, the last with five of its six records.
  EXPECT_EQ(call.S(120), 25.0f);
  EXPECT_EQ(call.S(126), 0.0f);
  EXPECT_GT(call.Result(2, 0, 0, 0), 0.95f);
  // The second site: 12 % slower than the mast at 60 m, turned 15 degrees.
  EXPECT_NEAR(call.Result(3, 0, 0, 0), 0.84, 0.03);
  // The slot is a float but serves as an index here, so it is converted and checked to be at least
  // 1 before use.
  const int main = static_cast<int>(call.S(127));
  ASSERT_GE(main, 1);
  // Brings the difference into -180 to 180 degrees. For 5 and 350: -345 + 540 = 195, which fmod
  // leaves alone, and 195 - 180 = 15.
  const double turn = std::fmod(call.Result(1, 1, 0, main) - call.Result(0, 1, 0, main) + 540.0, 360.0) - 180.0;
  EXPECT_NEAR(turn, 15.0, 2.0);
  EXPECT_EQ(call.S(139), 0.0f);
  EXPECT_EQ(call.S(140), 0.0f);
}

}  // namespace
}  // namespace velantis::engine::correlation::testing

// Hostile data files: numbers beyond the range of a measured value, files that shrink while
// they are read, dates the engine cannot hold, bad lines of correlation series.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <cmath>
#include <string>

#include "correlation/corr_series_file.h"
#include "data_parser.h"
#include "ini_reader.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

TEST(HostileNumbers, ValuesBeyondTheFloatRangeAreLineErrorsNotInfinities) {
  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{4}};
  spec.columns[kPressure] = {{5}};
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {"a.txt"}), config), "");
  // Line 2 holds a pressure of 1e39 (beyond 3.4e38), line 3 a speed of -1e300, line 4 is sound.
  std::string text = StepStamp(0) + " 6 180 1013\n" + StepStamp(1) + " 6 180 1e39\n" + StepStamp(2) +
                     " -1e300 180 1013\n" + StepStamp(3) + " 7 180 3.0e38\n";
  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure failure;
  ASSERT_TRUE(ParseDataText(text, 1, config, ParseOptions{}, staged, counters, log, failure));
  ASSERT_EQ(staged.size(), 4u);
  for (const auto& channel : staged.channels)
    for (float v : channel) EXPECT_FALSE(std::isinf(v));
  const int speed = config.position[kSpeed] - 1, pressure = config.position[kPressure] - 1;
  const int levels = config.maxLevels;
  EXPECT_TRUE(std::isnan(staged.channels[size_t(pressure * levels)][1]));
  EXPECT_FLOAT_EQ(staged.channels[size_t(speed * levels)][1], 6.0f);
  EXPECT_TRUE(std::isnan(staged.channels[size_t(speed * levels)][2]));
  EXPECT_FLOAT_EQ(staged.channels[size_t(pressure * levels)][3], 3.0e38f);
  EXPECT_EQ(counters.wrongNumber, 2);
  const std::string logged = log.Text();
  EXPECT_NE(logged.find("number out of range"), std::string::npos) << logged;
}

}  // namespace
}  // namespace velantis::engine::testing

namespace velantis::engine::testing {
namespace {

// A data file shortened while the run reads it is an error naming the file, never a crash: the
// text is read, not mapped (a mapping of a shortened file faults on the missing pages).
TEST(HostileDataFiles, AFileShorterThanWhenItWasOpenedIsAnError) {
  WorkFolder folder;
  const auto path = folder.Write("mast.txt", StepStamp(0) + " 6\n" + StepStamp(1) + " 7\n");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const uint64_t size = std::filesystem::file_size(path);
  std::string text, error;
  EXPECT_TRUE(ReadDataFileText(fd, size, text, error)) << error;
  EXPECT_EQ(text.size(), size);
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  // As if the file had held 4096 more bytes when it was opened.
  EXPECT_FALSE(ReadDataFileText(fd, size + 4096, text, error));
  EXPECT_EQ(error.rfind(kFileShrankText, 0), 0u) << error;
  ::close(fd);
}

TEST(HostileDataFiles, TheRunStopsWithTheFileNamedWhenADataFileCannotBeRead) {
  WorkFolder folder;
  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{4}};
  std::filesystem::create_directory(folder.path() / "folder.txt");
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {folder.path() / "folder.txt"}), config), "");
  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure failure;
  EXPECT_FALSE(ParseDataFiles(config, ParseOptions{}, staged, counters, log, failure));
  EXPECT_EQ(failure.code, 19);
  EXPECT_EQ(failure.file, 1);
  EXPECT_NE(failure.detail.find("folder.txt: it is a folder"), std::string::npos) << failure.detail;
}

// A date later than the engine's times reach is not called a year before 1970.
TEST(HostileDataFiles, ADateAfter2067HasItsOwnCode) {
  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{4}};
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {"a.txt"}), config), "");
  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure failure;
  EXPECT_FALSE(ParseDataText("01/01/2100 00:00 6 180\n", 1, config, ParseOptions{}, staged, counters, log, failure));
  EXPECT_EQ(failure.code, kDateAfterRangeCode);
  EXPECT_EQ(failure.line, 1);
}

}  // namespace
}  // namespace velantis::engine::testing


namespace velantis::engine::testing {
namespace {

// A line a series text cannot read refuses the whole series, by the line's number and cause:
// nothing of it is read as missing, and nothing is correlated.
TEST(HostileSeriesFiles, ABadLineOfASeriesTextIsNamedByItsNumber) {
  const struct {
    const char* value;
    const char* first;
  } cases[] = {{"x5", "unreadable line: wrong number format  line 4  time 01/01/2021 00:20:00; "},
               {"1,5", "unreadable line: wrong number format  line 4  time 01/01/2021 00:20:00; "},
               {"1e39", "unreadable line: number out of range  line 4  time 01/01/2021 00:20:00  value "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = std::string("date time speed dir\n01/01/2021 00:00 5 180\n01/01/2021 00:10 5 190\n") +
                             "01/01/2021 00:20 " + c.value + " 200\n01/01/2021 00:30 6 210\n";
    correlation::CorrSeries series;
    const correlation::SeriesReadResult r = correlation::ReadSeriesBytes(text, series);
    EXPECT_EQ(r.status, correlation::SeriesReadStatus::kDamaged);
    EXPECT_EQ(r.detail.rfind(c.first, 0), 0u) << r.detail;
    const std::string firstLine = r.detail.substr(0, r.detail.find('\n'));
    EXPECT_TRUE(firstLine.ends_with("; every line of a series must be readable, so nothing was correlated")) << r.detail;
    EXPECT_EQ(r.detail.find("read as missing"), std::string::npos) << r.detail;
  }
}

// Every form a program writes for a value it could not compute, in any letter case and with
// either sign, is read the same way: a series text reads it as missing (as it reads -999) and
// goes on; a data file reads it as missing too and logs its line as a wrong number saying so.
TEST(HostileSeriesFiles, EveryFormOfANonFiniteValueIsReadAsMissing) {
  const auto series_text = [](const std::string& value) {
    return "date time speed dir\n01/01/2021 00:00 5 180\n01/01/2021 00:10 " + value +
           " 190\n01/01/2021 00:20 6 200\n";
  };
  correlation::CorrSeries marked;
  ASSERT_EQ(correlation::ReadSeriesBytes(series_text("-999"), marked).status, correlation::SeriesReadStatus::kOk);
  ASSERT_EQ(marked.speed.size(), 3u);
  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{4}};
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {"a.txt"}), config), "");
  const size_t speed = size_t((config.position[kSpeed] - 1) * config.maxLevels);
  for (const char* value : {"nan", "NaN", "-nan", "-NaN", "+nan", "nan(123)", "-NAN(ind)", "inf", "-inf", "+INF",
                            "Infinity", "-infinity"}) {
    SCOPED_TRACE(value);
    correlation::CorrSeries series;
    const correlation::SeriesReadResult r = correlation::ReadSeriesBytes(series_text(value), series);
    ASSERT_EQ(r.status, correlation::SeriesReadStatus::kOk) << r.detail;
    ASSERT_EQ(series.speed.size(), 3u);
    EXPECT_TRUE(std::isnan(series.speed[1]));
    EXPECT_EQ(series.time, marked.time);
    EXPECT_EQ(series.direction, marked.direction);

    const std::string data = StepStamp(0) + " 5 180\n" + StepStamp(1) + " " + value + " 190\n" + StepStamp(2) + " 6 200\n";
    StagedRecords staged;
    ParseCounters counters;
    RunLog log;
    ParseFailure failure;
    ASSERT_TRUE(ParseDataText(data, 1, config, ParseOptions{}, staged, counters, log, failure));
    ASSERT_EQ(staged.size(), 3u);
    EXPECT_TRUE(std::isnan(staged.channels[speed][1]));
    EXPECT_FLOAT_EQ(staged.channels[speed][2], 6.0f);
    EXPECT_EQ(counters.wrongNumber, 1);
    EXPECT_EQ(log.Text().rfind("wrong number format  file 1  line 2  time ", 0), 0u) << log.Text();
    EXPECT_NE(log.Text().find("  value read as missing\r\n"), std::string::npos) << log.Text();
  }
}

}  // namespace
}  // namespace velantis::engine::testing

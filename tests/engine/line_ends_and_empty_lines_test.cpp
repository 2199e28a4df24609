// Line ends of every kind in one data file, and lines that hold no value at a time off the grid of
// the time step (loggers write them when they restart).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data_parser.h"
#include "ini_reader.h"
#include "test_paths.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

namespace fs = std::filesystem;

TEST(DataLineEnds, EveryKindOfLineEndKeepsEveryRecordAndItsLastColumn) {
  constexpr int kRecords = 40;
  struct Case {
    const char* name;
    std::string (*end)(int record);  // the line end written after record 0..kRecords-1
    int linesPerRecord;              // line numbers the engine gives each record
  };
  const Case cases[] = {
      {"LF", [](int) { return std::string("\n"); }, 1},
      {"CR LF", [](int) { return std::string("\r\n"); }, 1},
      {"CR", [](int) { return std::string("\r"); }, 1},
      {"CR CR LF", [](int) { return std::string("\r\r\n"); }, 1},
      {"CR LF, then CR from the middle on", [](int i) { return std::string(i < kRecords / 2 ? "\r\n" : "\r"); }, 1},
      {"LF, then CR CR LF from the middle on", [](int i) { return std::string(i < kRecords / 2 ? "\n" : "\r\r\n"); }, 1},
      {"LF, CR LF and CR in turn", [](int i) { return std::string(i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r"); }, 1},
      {"LF CR: an empty line after each", [](int) { return std::string("\n\r"); }, 2},
      {"CR CR: an empty line after each", [](int) { return std::string("\r\r"); }, 2},
  };
  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{4}};
  spec.linesToSkip = 1;
  RunConfig config;
  ASSERT_EQ(ParseRunConfig(BuildIni(spec, {"a.txt"}), config), "");
  const size_t speed = size_t(config.position[kSpeed] - 1) * size_t(config.maxLevels);
  const size_t direction = size_t(config.position[kDirection] - 1) * size_t(config.maxLevels);
  for (const Case& c : cases) {
    std::string text = "date time speed direction" + c.end(-1);
    for (int i = 0; i < kRecords; ++i) text += StepStamp(i) + " " + std::to_string(5 + i % 7) + " " + std::to_string(100 + i) + c.end(i);
    StagedRecords staged;
    ParseCounters counters;
    RunLog log;
    ParseFailure failure;
    ASSERT_TRUE(ParseDataText(text, 1, config, ParseOptions{}, staged, counters, log, failure)) << c.name;
    ASSERT_EQ(staged.size(), size_t(kRecords)) << c.name;
    EXPECT_EQ(counters.wrongNumber + counters.wrongDate + counters.wrongTime + counters.tooFewColumns, 0) << c.name << "\n" << log.Text();
    for (int i = 0; i < kRecords; ++i) {
      EXPECT_EQ(staged.time[size_t(i)] - staged.time[0], 600 * i) << c.name << " record " << i;
      EXPECT_EQ(staged.channels[speed][size_t(i)], float(5 + i % 7)) << c.name << " record " << i;
      EXPECT_EQ(staged.channels[direction][size_t(i)], float(100 + i)) << c.name << " record " << i;
    }
    // The header is line 1 (followed by the same line end as the records).
    EXPECT_EQ(staged.line.back(), 1 + c.linesPerRecord * kRecords) << c.name;
  }
}

// The real M5 met-mast year, beside the checkout (or where VELANTIS_SHARED_DATA says).
fs::path M5Year() {
  if (const char* folder = std::getenv("VELANTIS_SHARED_DATA"); folder != nullptr && *folder != '\0')
    return fs::path(folder) / "m5-2013.txt";
  return fs::path(VELANTIS_SOURCE_DIR) / ".." / "shared" / "data" / "m5-2013.txt";
}

struct M5Line {
  int day, month, hour, minute;
  long long seconds;  // from the start of the year
  double speed122;    // -999 when missing
  bool empty;         // every value -999
};

std::vector<M5Line> ReadM5(const fs::path& path) {
  static const int kMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // header
  std::vector<M5Line> out;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string date, time;
    s >> date >> time;
    if (date.size() != 10 || time.size() != 5) continue;
    M5Line r{};
    r.day = std::stoi(date.substr(0, 2));
    r.month = std::stoi(date.substr(3, 2));
    r.hour = std::stoi(time.substr(0, 2));
    r.minute = std::stoi(time.substr(3, 2));
    r.seconds = ((kMonthStart[r.month - 1] + r.day - 1) * 24LL + r.hour) * 3600 + r.minute * 60LL;
    std::vector<double> values;
    for (double v; s >> v;) values.push_back(v);
    r.speed122 = values.at(0);
    r.empty = std::all_of(values.begin(), values.end(), [](double v) { return v == -999; });
    out.push_back(r);
  }
  return out;
}

// A line of the M5 year that holds no value at 13:51 does not push the complete 14:00 record
// after it out as "closer than the time step"; no record of the year is lost to such lines.
// Where a line ends, against a reading character by character: the first LF or CR ends it; CR LF
// and CR CR LF are one line end. Texts of lines long and short, with every mix of line ends.
TEST(DataLineEnds, EachLineEndsAtItsFirstLineFeedOrCarriageReturn) {
  auto byCharacter = [](std::string_view text, size_t pos) {
    size_t at = pos;
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    if (at == text.size()) return DataLineEnd{at, at};
    if (text[at] == '\n') return DataLineEnd{at, at + 1};
    if (text.substr(at, 2) == "\r\n") return DataLineEnd{at, at + 2};
    if (text.substr(at, 3) == "\r\r\n") return DataLineEnd{at, at + 3};
    return DataLineEnd{at, at + 1};
  };
  uint64_t seed = 7;
  auto next = [&seed](uint64_t below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % below;
  };
  const char* const ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r", "\r\r"};
  for (int t = 0; t < 300; ++t) {
    std::string text;
    const size_t lines = 1 + next(30);
    for (size_t l = 0; l < lines; ++l) {
      // Lines of up to a few thousand characters: longer than any window a search may use.
      text += std::string(next(5) == 0 ? next(5000) : next(80), 'a');
      if (l + 1 < lines || next(2) == 0) text += ends[next(6)];
    }
    for (size_t pos = 0; pos <= text.size(); pos = byCharacter(text, pos).next) {
      const DataLineEnd expected = byCharacter(text, pos);
      const DataLineEnd found = FindDataLineEnd(text, pos);
      ASSERT_EQ(found.at, expected.at) << "text " << t << " at " << pos;
      ASSERT_EQ(found.next, expected.next) << "text " << t << " at " << pos;
      if (pos == text.size()) break;
    }
  }
}

TEST(EmptyOffGridLines, DoNotRejectTheRecordAfterThem) {
  const fs::path data = M5Year();
  if (!fs::exists(data)) GTEST_SKIP() << "no real measurement data at " << data;
  const std::vector<M5Line> lines = ReadM5(data);
  ASSERT_GT(lines.size(), 40000u);

  // Counted from the file: the records closer than the step (less the tolerance of slot 292) to
  // the previous record that holds a value, and the speeds of 2 January, 14:00 to 14:59.
  std::vector<M5Line> sorted = lines;
  std::stable_sort(sorted.begin(), sorted.end(), [](const M5Line& a, const M5Line& b) { return a.seconds < b.seconds; });
  int shortIntervals = 0;
  const M5Line* previous = nullptr;
  for (const M5Line& r : sorted) {
    if (r.empty) continue;
    if (previous != nullptr && r.seconds == previous->seconds && r.speed122 == previous->speed122) continue;
    if (previous != nullptr && double(r.seconds - previous->seconds) < 600 * (1 - 0.06)) {
      ++shortIntervals;
      continue;
    }
    previous = &r;
  }
  int hourCount = 0;
  double hourSum = 0;
  bool emptyLineBefore = false;
  for (const M5Line& r : lines) {
    if (r.day == 2 && r.month == 1 && r.hour == 13 && r.minute == 51) emptyLineBefore = r.empty;
    if (r.day == 2 && r.month == 1 && r.hour == 14 && r.speed122 != -999) ++hourCount, hourSum += r.speed122;
  }
  ASSERT_TRUE(emptyLineBefore);
  ASSERT_EQ(hourCount, 6);

  MastSpec spec;
  spec.columns[kSpeed] = {{3}};
  spec.columns[kDirection] = {{13}};
  spec.linesToSkip = 1;
  spec.heights = {122};
  spec.start = "20130101000000";
  spec.end = "20131231235000";
  WorkFolder folder;
  const VeskResult r = RunVesk(folder, spec, {data}, DefaultSettings());
  ASSERT_EQ(r.code, 0) << folder.Read("Velantis.log");
  EXPECT_EQ(r.settings[351], shortIntervals);
  EXPECT_EQ(r.HourlyN(kSpeed, 1, 14, 2, 1, 2013), hourCount);
  EXPECT_NEAR(r.Hourly(kSpeed, 1, 1, 14, 2, 1, 2013), hourSum / hourCount, 1e-4);
}

// Lines without a value next to records, in a synthetic file: never the record the next one is
// measured from, never a finding of their own; a record closer than the step to a record that
// holds values is still rejected.
TEST(EmptyOffGridLines, AreNeitherFindingsNorTheStartOfAnInterval) {
  auto record = [](int i) { return StepStamp(i) + " " + std::to_string(5 + i) + " 180\n"; };
  auto empty = [](const char* time) { return std::string("01/01/2021 ") + time + " -999 -999\n"; };
  struct Case {
    const char* name;
    std::string text;
    int shortIntervals;
    int records;
  };
  const Case cases[] = {
      {"off the grid", record(0) + record(1) + empty("00:13") + record(2) + record(3), 0, 4},
      {"after a gap, then the next record",  // 00:20 and 00:30 missing
       record(0) + record(1) + empty("00:36") + record(4) + record(5), 0, 4},
      {"after a gap that holds one too", record(0) + empty("00:12") + empty("00:36") + record(4) + record(5), 0, 3},
      {"at the time of a record", record(0) + record(1) + empty("00:10") + record(2), 0, 3},
      {"two in a row", record(0) + record(1) + empty("00:13") + empty("00:17") + record(2), 0, 3},
      {"before the first record", empty("00:03") + record(1) + record(2), 0, 2},
      {"off the grid, then a record close to 00:10",
       record(0) + record(1) + empty("00:13") + "01/01/2021 00:14 7 90\n" + record(2), 1, 3},
  };
  for (const Case& c : cases) {
    MastSpec spec;
    spec.columns[kSpeed] = {{3}};
    spec.columns[kDirection] = {{4}};
    WorkFolder folder;
    const VeskResult r = RunVesk(folder, spec, {folder.Write("m.txt", c.text)}, DefaultSettings());
    ASSERT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.settings[351], c.shortIntervals) << c.name;
    EXPECT_EQ(r.settings[135], 0) << c.name;
    EXPECT_EQ(r.settings[32], c.records) << c.name;
  }
}

}  // namespace
}  // namespace velantis::engine::testing

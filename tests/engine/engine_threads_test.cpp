// The engine reads a data file in pieces and fills its statistics and result files on several
// threads: every result must be the same, byte for byte, as on one thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kThreadsRecords = 52560;  // the year 2021 in 10-minute steps: a file of about 2.5 MB

// "a.bc" of hundredths, without a locale.
std::string Hundredths(int v) {
  const std::string frac = std::to_string(v % 100);
  return std::to_string(v / 100) + "." + (frac.size() < 2 ? "0" : "") + frac;
}

// One clean line of record i: date, time, u10, u40, direction, sdv10, temperature.
std::string CleanLine(int i) {
  const int u10 = 300 + (i * 37) % 900;
  const int u40 = u10 + 40 + (i * 11) % 60;
  const int dir = (i * 53) % 36000;
  const int sdv = u10 / 8 + (i % 7);
  const int temp = 500 + (i * 13) % 1500;
  return StepStamp(i) + " " + Hundredths(u10) + " " + Hundredths(u40) + " " + Hundredths(dir) + " " +
         Hundredths(sdv) + " " + Hundredths(temp);
}

MastSpec ThreadsMast() {
  MastSpec spec;
  spec.columns[1] = {{3}, {4}};
  spec.columns[2] = {{5}};
  spec.columns[3] = {{6}};
  spec.columns[4] = {{7}};
  spec.heights = {10, 40};
  spec.linesToSkip = 1;
  return spec;
}

// The data file: a header, then the records with `edit` changing the text of some of them
// (an empty result leaves the record out).
std::string ThreadsMastText(const std::function<std::string(int, const std::string&)>& edit) {
  std::string text = "date time u10 u40 dir sd10 temp\r\n";
  for (int i = 0; i < kThreadsRecords; ++i) {
    text += edit(i, CleanLine(i));
    text += i % 5 == 0 ? "\r\n" : "\n";
  }
  return text;
}

struct Outcome {
  VeskResult result;
  std::map<std::string, std::string> files;  // every file of the working folder but the input
};

// A run in folder (the data file m.txt is already there); the files of an earlier run are
// removed first. The files name the data file, so both runs use one folder.
Outcome RunWithThreads(const WorkFolder& folder, const char* threads) {
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename() != "m.txt") fs::remove(entry.path());
  ::setenv("VELANTIS_THREADS", threads, 1);
  Outcome o{RunVesk(folder, ThreadsMast(), {folder.path() / "m.txt"}, DefaultSettings()), {}};
  ::unsetenv("VELANTIS_THREADS");
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "m.txt") o.files[name] = folder.Read(name);
  }
  o.result.settings[45] = 0;  // the engine's own run time
  return o;
}

void ExpectSame(const Outcome& one, const Outcome& many, const std::string& name) {
  const VeskResult& a = one.result;
  const VeskResult& b = many.result;
  EXPECT_EQ(a.code, b.code) << name;
  // Compared as bytes: NaN in the same place counts as equal.
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  EXPECT_TRUE(same(a.settings, b.settings)) << name;
  EXPECT_TRUE(same(a.hourlyStats, b.hourlyStats)) << name;
  EXPECT_TRUE(same(a.hourlyCount, b.hourlyCount)) << name;
  EXPECT_TRUE(same(a.dailyStats, b.dailyStats)) << name;
  EXPECT_TRUE(same(a.monthlyStats, b.monthlyStats)) << name;
  EXPECT_TRUE(same(a.yearlyStats, b.yearlyStats)) << name;
  EXPECT_TRUE(same(a.overallStats, b.overallStats)) << name;
  EXPECT_TRUE(same(a.overallCount, b.overallCount)) << name;
  EXPECT_TRUE(same(a.binStats, b.binStats)) << name;
  EXPECT_TRUE(same(a.sectorBinStats, b.sectorBinStats)) << name;
  EXPECT_TRUE(same(a.sectorLevelTable, b.sectorLevelTable)) << name;
  EXPECT_TRUE(same(a.polarTimeShare, b.polarTimeShare)) << name;
  std::set<std::string> names;
  for (const auto& [file, bytes] : one.files) names.insert(file);
  for (const auto& [file, bytes] : many.files) names.insert(file);
  for (const std::string& file : names) {
    const auto x = one.files.find(file);
    const auto y = many.files.find(file);
    ASSERT_TRUE(x != one.files.end() && y != many.files.end()) << name << ": " << file << " written by one run only";
    EXPECT_TRUE(x->second == y->second) << name << ": " << file << " differs";
  }
}

TEST(EngineThreads, ResultsAndFilesAreTheSameOnOneThreadAndOnMany) {
  struct Case {
    const char* name;
    std::function<std::string(int, const std::string&)> edit;
    int expectedCode;
    std::vector<std::string> inLog;  // texts the log must hold (lines counted from the header, 1)
  };
  const std::vector<Case> cases{
      {"clean", [](int, const std::string& l) { return l; }, 0, {}},
      {"faults spread over the file",
       [](int i, const std::string& l) {
         // Line 30007: the header and the five repeated headers above come before it.
        if (i == 30000) return std::string("32/01/2021 00:00 5 6 7 1 10");
         if (i == 41000) return std::string("   ");                              // blank
         if (i % 9000 == 4500) return l.substr(0, 22);                           // too few columns
         if (i % 7001 == 3) return l + "\n" + "repeated header line without numbers";
         if (i % 5003 == 11) return StepStamp(i) + " abc 6.00 100.00 0.50 10.00";  // not a number
         if (i % 6007 == 17) return StepStamp(i) + " 1e39 6.00 100.00 0.50 10.00"; // beyond a float
         if (i >= 45000 && i < 45800) return StepStamp(i) + " 5.00 6.00 100.00 0.50 x";  // 800 bad numbers
         return l;
       },
       0,
       {"wrong date format  file 1  line 30007", "too few columns  file 1  line 49510",
        "Further findings not listed one by one"}},
      {"no good line in the first piece",
       [](int i, const std::string& l) { return i < 20000 ? std::string("no value here and none at all") : l; }, 0, {}},
      // The file is read in blocks of a few megabytes: no good line in the whole first block,
      // and a line longer than a block.
      {"no good line in the first block",
       [](int i, const std::string& l) {
         return i < 25000 ? "no value here and none at all and only words on this line" + std::string(50, '.') : l;
       },
       0, {}},
      {"a bad date after a first block without a good line",
       [](int i, const std::string& l) {
         return i < 25000   ? "no value here and none at all and only words on this line" + std::string(50, '.')
                : i < 30000 ? std::string("no value")
                : i == 30000 ? "13/13/2021 00:00 5" : l;
       },
       6, {}},
      {"a line longer than a block",
       [](int i, const std::string& l) { return i == 10 ? l + "\n" + std::string(3'000'000, 'x') : l; },
       0, {"too few columns  file 1  line 13"}},
      {"a bad date before the first good line",
       [](int i, const std::string& l) { return i < 20000 ? std::string("no value") : i == 20000 ? "13/13/2021 00:00 5" : l; },
       6, {}},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    folder.Write("m.txt", ThreadsMastText(c.edit));
    const Outcome one = RunWithThreads(folder, "1");
    const Outcome many = RunWithThreads(folder, "8");
    EXPECT_EQ(one.result.code, c.expectedCode) << c.name;
    ExpectSame(one, many, c.name);
    for (const std::string& expected : c.inLog) {
      const auto log = many.files.find("Velantis.log");
      ASSERT_TRUE(log != many.files.end()) << c.name;
      EXPECT_NE(log->second.find(expected), std::string::npos) << c.name << ": " << expected;
    }
  }
}

}  // namespace
}  // namespace velantis::engine::testing

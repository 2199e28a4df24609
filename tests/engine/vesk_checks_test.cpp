/*
 * Runs the whole vesk program on small generated mast files and checks the exit code, the counters
 * in the settings it returns and the log. Most finding tests start from the same clean 400-record
 * mast and disturb it at record 100, either by editing records before they are written or by
 * adding a raw line after one. Because the clean mast gives no findings, a count in those tests
 * comes from the disturbance alone. The remaining tests use a simpler two-column mast, where bad
 * dates, times, files or columns stop the run with a specific code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

// A clean mast: two anemometers (10, 40 m), two vanes, SDVs, gusts, temperature, humidity and
// control signal C. Columns: date, time, u10, u40, d1, d2, sd10, sd40, g10, g40, T, RH, C.
struct Record {
  std::string stamp;
  double u10, u40, d1, d2, sd10, sd40, g10, g40, t, rh, c;
};

// The clean values have to stay clear of every rule tested below: u10 swings between 4 and 8 m/s,
// each gust is its mean plus three SDVs, and 10 degrees with 60 % humidity is far from the icing
// case.
Record CleanRecord(int i) {
  Record r;
  r.stamp = StepStamp(i);
  r.u10 = 6 + 2 * std::sin(i * 0.05);
  r.u40 = r.u10 * 1.3;
  // The 1.5 degree shift on odd records keeps neighbouring vane readings apart near the sine's
  // peaks, where it moves by less than 0.01 degree a step and could otherwise look like a frozen
  // vane.
  r.d1 = 200 + 20 * std::sin(i * 0.02) + (i % 2 ? 1.5 : 0);
  r.d2 = r.d1 + 3;
  r.sd10 = 0.12 * r.u10;
  r.sd40 = 0.1 * r.u40;
  r.g10 = r.u10 + 3 * r.sd10;
  r.g40 = r.u40 + 3 * r.sd40;
  r.t = 10;
  r.rh = 60;
  r.c = 0;
  return r;
}

// The stamp fills columns 1 and 2, so u10 is column 3 and c is column 13; the order here must
// match the column numbers in FullMast. A line longer than the buffer would be cut and lose its
// newline, joining it to the next one.
std::string Line(const Record& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s %.3f %.3f %.2f %.2f %.3f %.3f %.3f %.3f %.1f %.1f %.2f\n", r.stamp.c_str(), r.u10,
                r.u40, r.d1, r.d2, r.sd10, r.sd40, r.g10, r.g40, r.t, r.rh, r.c);
  return buf;
}

// The index into columns is the quantity: 1 speed, 2 direction, 3 speed SDV, 4 temperature, 6
// gust, 8 humidity and 14 control signal C. Each inner list names the file column of one
// instrument, in the order of heights for the speeds.
MastSpec FullMast() {
  MastSpec spec;
  spec.columns[1] = {{3}, {4}};
  spec.columns[2] = {{5}, {6}};
  spec.columns[3] = {{7}, {8}};
  spec.columns[4] = {{11}};
  spec.columns[6] = {{9}, {10}};
  spec.columns[8] = {{12}};
  spec.columns[14] = {{13}};
  spec.heights = {10, 40};
  spec.reference[1] = 2;
  spec.reference[2] = 1;
  return spec;
}

// The cases edit records up to index 110 without a bounds check, so this must stay above 110.
constexpr int kChecksRecords = 400;

// Builds the file; edit changes the records, extra returns text to put after record i.
std::string ChecksMastText(const std::function<void(std::vector<Record>&)>& edit,
                     const std::function<std::string(int, const Record&)>& after = {}) {
  std::vector<Record> recs;
  for (int i = 0; i < kChecksRecords; ++i) recs.push_back(CleanRecord(i));
  // Edits come after all records are derived, so changing a speed does not move its SDV or gust; a
  // case that needs them consistent must change them itself.
  if (edit) edit(recs);
  std::string s;
  for (int i = 0; i < kChecksRecords; ++i) {
    s += Line(recs[static_cast<size_t>(i)]);
    if (after) s += after(i, recs[static_cast<size_t>(i)]);
  }
  return s;
}

TEST(VeskChecks, CleanMastHasNoFindings) {
  WorkFolder folder;
  const VeskResult r = RunVesk(folder, FullMast(), {folder.Write("m.txt", ChecksMastText({}))}, DefaultSettings());
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.settings[3], 0);
  EXPECT_EQ(r.settings[4], 0);
  EXPECT_EQ(r.settings[32], kChecksRecords);
}

TEST(VeskChecks, EachRuleCountsItsFinding) {
  struct Case {
    const char* name;
    int slot;
    double expected;
    std::function<void(std::vector<Record>&)> edit;
    std::function<std::string(int, const Record&)> after;
  };
  // The expected value counts records, not events: three equal vane readings give 3, and the
  // profile edits over 100 to 110 inclusive give 11. The speed spike raises g40 together with u40,
  // since the clean gust is only 30 % above the mean and would otherwise fall below it.
  const std::vector<Case> cases = {
      {"speed range", 360, 1, [](auto& v) { v[100].u10 = 95; }, {}},
      {"direction range", 361, 1, [](auto& v) { v[100].d1 = 800; }, {}},
      {"gust range", 362, 1, [](auto& v) { v[100].g10 = 95; }, {}},
      {"gust below mean", 383, 1, [](auto& v) { v[100].g10 = 1; }, {}},
      {"temperature range", 363, 1, [](auto& v) { v[100].t = 70; }, {}},
      {"humidity range", 382, 1, [](auto& v) { v[100].rh = 120; }, {}},
      {"icing", 62, 1, [](auto& v) { v[100].t = 1; v[100].rh = 90; }, {}},
      {"frozen vane", 349, 3, [](auto& v) { v[100].d1 = v[101].d1 = v[102].d1 = 123.4; }, {}},
      {"speed spike", 53, 1, [](auto& v) { v[100].u40 += 15; v[100].g40 += 15; }, {}},
      {"gust spike", 54, 1, [](auto& v) { v[100].g40 += 20; }, {}},
      {"direction spike", 51, 1, [](auto& v) { v[100].d1 += 90; }, {}},
      {"turbulence intensity", 368, 1, [](auto& v) { v[100].sd10 = 2 * v[100].u10; }, {}},
      {"speed profile", 364, 11, [](auto& v) { for (int i = 100; i <= 110; ++i) v[i].u40 = 4 * v[i].u10; }, {}},
      {"direction profile", 365, 11, [](auto& v) { for (int i = 100; i <= 110; ++i) v[i].d2 = v[i].d1 + 100; }, {}},
      {"control C range", 355, 1, [](auto& v) { v[100].c = 1.0; }, {}},
      {"short interval", 351, 1, {}, [](int i, const Record& r) {
         if (i != 100) return std::string();
         Record x = r;
         x.stamp = r.stamp.substr(0, 14) + "5";
         return Line(x);
       }},
      {"replicate", 135, 1, {}, [](int i, const Record& r) { return i == 100 ? Line(r) : std::string(); }},
      {"too few columns", 385, 1, {}, [](int i, const Record& r) {
         return i == 100 ? r.stamp.substr(0, 11) + "23:59 5.0 6.0\n" : std::string();
       }},
      {"wrong time", 386, 1, {}, [](int i, const Record& r) {
         // The line carries all thirteen columns, so only its time is unreadable and the column
         // count is not at fault.
         return i == 100 ? r.stamp.substr(0, 11) + "ab:cd 5 6 7 8 9 9 9 9 9 9 9\n" : std::string();
       }},
      {"wrong date", 387, 1, {}, [](int i, const Record&) {
         return i == 100 ? std::string("xx/yy/zzzz 10:00 5 6 7 8 9 9 9 9 9 9 9\n") : std::string();
       }},
      {"wrong number", 388, 1, {}, [](int i, const Record& r) {
         if (i != 100) return std::string();
         Record x = r;
         // A stamp different from record 100's keeps this line from being a replicate.
         x.stamp = r.stamp.substr(0, 14) + "5";
         std::string l = Line(x);
         // The last space stands before c, so the line ends in "1,5 0.00": the decimal comma lands
         // in column 13, where control signal C is read, and the old value moves to column 14.
         return l.replace(l.rfind(' '), 1, " 1,5 ");
       }},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    const VeskResult r = RunVesk(folder, FullMast(), {folder.Write("m.txt", ChecksMastText(c.edit, c.after))}, DefaultSettings());
    ASSERT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.settings[static_cast<size_t>(c.slot)], c.expected) << c.name;
    // Only a lower bound, because an edit can break a second rule: in the speed profile case u40
    // becomes 4 times u10 while g40 stays at 1.69 times u10, a gust below its mean.
    EXPECT_GE(r.settings[3] + r.settings[4], c.expected) << c.name;
    EXPECT_NE(folder.Read("Velantis.log").find("  line "), std::string::npos) << c.name;
  }
}

TEST(VeskChecks, ParseErrorsGiveTheirCodeWithFileAndLine) {
  struct Case {
    const char* firstLine;  // first data line of the second file
    int dateFormat;
    int code;
  } cases[] = {
      {"01/13/2021 00:00 5 6", 0, 6},  {"01/01/2021 25:00 5 6", 0, 7},  {"1/1 00:00 5 6", 0, 9},
      {"400 00:00 5 6", 2, 12},        {"01/01/2021 12h30 5 6", 0, 14}, {"01/01/1960 00:00 5 6", 0, 15},
      {"32/01/2021 00:00 5 6", 0, 16}, {"01/01/2021 10:61 5 6", 0, 17}, {"01/01/2021 10:10:75 5 6", 0, 18},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    MastSpec spec;
    spec.columns[1] = {{3}};
    spec.columns[2] = {{4}};
    spec.linesToSkip = 1;
    spec.dateFormat = c.dateFormat;
    std::string good = "header\n";
    // Date format 2 takes a day number instead of a date. There are 144 ten-minute steps in a day,
    // and substr(10) keeps the space and the time, so record 1 starts with "1 00:10".
    for (int i = 0; i < 20; ++i)
      good += (c.dateFormat == 2 ? std::to_string(1 + i / 144) + StepStamp(i).substr(10) : StepStamp(i)) + " 5 " +
              std::to_string(100 + i) + "\n";
    const auto f1 = folder.Write("a.txt", good);
    const auto f2 = folder.Write("b.txt", std::string("header\n") + c.firstLine + "\n");
    const VeskResult r = RunVesk(folder, spec, {f1, f2}, DefaultSettings());
    EXPECT_EQ(r.code, c.code) << c.firstLine;
    // Slot 2 holds the number of the file and slot 1 the line within it; the skipped header is
    // counted, which puts the bad line at 2.
    EXPECT_EQ(r.settings[2], 2) << c.firstLine;
    EXPECT_EQ(r.settings[1], 2) << c.firstLine;
  }
}

TEST(VeskChecks, RunLevelFailuresGiveTheirCodes) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  auto clean = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += StepStamp(i) + " " + std::to_string(5 + i % 7) + " " + std::to_string(10 * (i % 30)) + "\n";
    return s;
  };
  {  // A file that cannot be opened.
    WorkFolder folder;
    const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", clean(10)), folder.path() / "missing.txt"}, DefaultSettings());
    EXPECT_EQ(r.code, 19);
    EXPECT_EQ(r.settings[2], 2);
  }
  {  // No record inside the analysis period.
    WorkFolder folder;
    // Each block changes its own copy of the spec, so the shared one stays valid for the blocks
    // after it.
    MastSpec later = spec;
    later.start = "20210601000000";
    const VeskResult r = RunVesk(folder, later, {folder.Write("a.txt", clean(100))}, DefaultSettings());
    EXPECT_EQ(r.code, 5);
  }
  {  // Every speed rejected by the range check.
    WorkFolder folder;
    std::string s;
    for (int i = 0; i < 50; ++i) s += StepStamp(i) + " -3 " + std::to_string(i) + "\n";
    const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", s)}, DefaultSettings());
    EXPECT_EQ(r.code, 23);
    EXPECT_EQ(r.settings[360], 50);
    EXPECT_EQ(r.settings[3], 50);
  }
  {  // A short interval when the rejection of such records is off: the two times are reported.
    WorkFolder folder;
    std::string s = clean(20);
    // The twenty clean records end at 03:10, so this one follows after five minutes instead of
    // ten.
    s += "01/01/2021 03:15 6 100\n";
    auto settings = DefaultSettings();
    settings[346] = 0;
    const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", s)}, settings);
    EXPECT_EQ(r.code, 21);
    EXPECT_EQ(r.settings[153], 3);   // T1 hour (03:10)
    EXPECT_EQ(r.settings[154], 10);  // T1 minute
    EXPECT_EQ(r.settings[148], 3);   // T2 hour
    EXPECT_EQ(r.settings[149], 15);  // T2 minute
    EXPECT_EQ(r.settings[150], 2021);
  }
  {  // SDV column that holds something larger than the speed.
    WorkFolder folder;
    MastSpec withSdv = spec;
    withSdv.columns[3] = {{5}};
    std::string s;
    for (int i = 0; i < 50; ++i) s += StepStamp(i) + " 5 " + std::to_string(i) + " 250\n";
    const VeskResult r = RunVesk(folder, withSdv, {folder.Write("a.txt", s)}, DefaultSettings());
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(r.settings[1], 1);
  }
  {  // A column number beyond the limit.
    WorkFolder folder;
    MastSpec wide = spec;
    // The range of the column number itself is at stake: the file is clean and has just four
    // columns.
    wide.columns[1] = {{2000}};
    const VeskResult r = RunVesk(folder, wide, {folder.Write("a.txt", clean(10))}, DefaultSettings());
    EXPECT_EQ(r.code, 13);
  }
}

}  // namespace
}  // namespace velantis::engine::testing

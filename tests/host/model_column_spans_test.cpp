// Hidden columns kept as spans: hiding and showing ranges, the runs of sizes and hidden states the
// sheet part is written from, and ranges of hidden columns through a save and a load.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/model/index_spans.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_sheet_geometry.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis {
namespace {

// Checks IndexSpans, and what is built on it, against answers found by simpler means. Fixed cases
// run steps on a fresh object and compare the spans left; random rounds repeat each change on a
// plain std::set and compare after it. SizeRuns is then held against runs merged one index at a
// time, and the last test sends hidden columns through a saved file. The random tests seed their
// generators with constants, so a failing round comes up again on the next run.
struct SpanStep {
  int first;
  int last;
  // True adds first to last, both ends included; false takes them out.
  bool on;
};

struct SpanCase {
  const char* what;
  std::vector<SpanStep> steps;
  std::vector<IndexSpan> expected;
};

TEST(IndexSpans, SetsJoinSplitAndRemoveSpans) {
  // Steps run in order, and the expected spans are in ascending order. In "remove over several",
  // taking 2 to 8 out of 1-2, 4-5 and 8-9 trims the outer two to 1 and 9 and drops the middle one.
  const std::vector<SpanCase> cases = {
      {"one span", {{11, 16384, true}}, {{11, 16384}}},
      {"touching spans join", {{3, 5, true}, {6, 8, true}}, {{3, 8}}},
      {"touching on the left", {{6, 8, true}, {3, 5, true}}, {{3, 8}}},
      {"a gap of one stays", {{3, 5, true}, {7, 8, true}}, {{3, 5}, {7, 8}}},
      {"overlap joins several", {{1, 2, true}, {5, 6, true}, {9, 9, true}, {2, 9, true}}, {{1, 9}}},
      {"inside adds nothing", {{1, 10, true}, {4, 5, true}}, {{1, 10}}},
      {"a hole splits", {{11, 16384, true}, {100, 100, false}}, {{11, 99}, {101, 16384}}},
      {"cut the start", {{5, 10, true}, {1, 6, false}}, {{7, 10}}},
      {"cut the end", {{5, 10, true}, {9, 20, false}}, {{5, 8}}},
      {"remove over several", {{1, 2, true}, {4, 5, true}, {8, 9, true}, {2, 8, false}}, {{1, 1}, {9, 9}}},
      {"remove between spans", {{1, 2, true}, {6, 7, true}, {3, 5, false}}, {{1, 2}, {6, 7}}},
      {"remove all", {{1, 2, true}, {6, 7, true}, {1, 7, false}}, {}},
      {"empty range", {{5, 4, true}, {3, 3, true}, {9, 1, false}}, {{3, 3}}},
  };
  for (const SpanCase& c : cases) {
    IndexSpans spans;
    for (const SpanStep& s : c.steps) spans.Set(s.first, s.last, s.on);
    EXPECT_EQ(spans.Spans(), c.expected) << c.what;
  }
}

// Random hiding and showing against a plain set of numbers: membership and the spans' shape.
TEST(IndexSpans, AgreeWithASetOfNumbers) {
  std::mt19937 rng(28);
  for (int round = 0; round < 50; ++round) {
    IndexSpans spans;
    std::set<int> plain;
    for (int step = 0; step < 40; ++step) {
      const int a = int(rng() % 60) + 1;
      // b lies between a - 2 and a + 9, so some ranges are empty; the loop below then leaves the
      // plain set alone, and Set must change nothing either.
      const int b = a + int(rng() % 12) - 2;
      const bool on = rng() % 3 != 0;
      spans.Set(a, b, on);
      for (int i = a; i <= b; ++i) {
        if (on) plain.insert(i);
        else plain.erase(i);
      }
      // Numbers set here lie between 1 and 69, so 0 to 75 also catches a span that reaches too far
      // at either end.
      for (int i = 0; i <= 75; ++i) ASSERT_EQ(spans.Contains(i), plain.count(i) > 0) << "round " << round << " at " << i;
      int previous_last = -10;
      for (const IndexSpan& s : spans.Spans()) {
        ASSERT_LE(s.first, s.last);
        // Strictly more than one past the last end: after 3-5, a span from 6 fails because it
        // should have joined, while one from 7 passes. This also proves ascending order.
        ASSERT_GT(s.first, previous_last + 1) << "spans overlap or touch";
        previous_last = s.last;
      }
    }
  }
}

// The runs a sheet part is written from, against runs made index by index.
std::vector<SizeRun> RunsOneByOne(const std::map<int, double>& sizes, const std::set<int>& hidden, double standard,
                                  int count) {
  std::vector<SizeRun> out;
  for (int i = 1; i <= count; ++i) {
    auto s = sizes.find(i);
    // An index with an entry counts as custom even when its size equals the standard, so it does
    // not merge with unsized neighbours.
    const SizeRun r{i, i, s != sizes.end() ? s->second : standard, hidden.count(i) > 0, s != sizes.end()};
    if (!out.empty() && out.back().last + 1 == i && out.back().size == r.size && out.back().hidden == r.hidden &&
        out.back().custom == r.custom) {
      out.back().last = i;
    } else {
      out.push_back(r);
    }
  }
  return out;
}

TEST(IndexSpans, SizeRunsFollowSizesAndHiddenSpans) {
  std::mt19937 rng(16384);
  for (int round = 0; round < 200; ++round) {
    // The count is 30 to 49, while sizes go up to index 54, hidden ranges up to 68, and both may
    // start at 0: SizeRuns has to ignore what lies outside 1 to count.
    const int count = 30 + int(rng() % 20);
    std::map<int, double> sizes;
    IndexSpans spans;
    std::set<int> hidden;
    for (int k = int(rng() % 6); k > 0; --k) sizes[int(rng() % 55)] = rng() % 2 ? 8.43 : 12.0;
    for (int k = int(rng() % 5); k > 0; --k) {
      const int a = int(rng() % 55), b = a + int(rng() % 15);
      spans.Set(a, b, true);
      for (int i = a; i <= b; ++i) hidden.insert(i);
    }
    const std::vector<SizeRun> got = SizeRuns(sizes, spans.Spans(), 8.43, count);
    const std::vector<SizeRun> want = RunsOneByOne(sizes, hidden, 8.43, count);
    // Stops here on a mismatch, since the loop indexes both lists by the length of got.
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, want[i].first) << "round " << round << " run " << i;
      EXPECT_EQ(got[i].last, want[i].last) << "round " << round << " run " << i;
      EXPECT_EQ(got[i].size, want[i].size) << "round " << round << " run " << i;
      EXPECT_EQ(got[i].hidden, want[i].hidden) << "round " << round << " run " << i;
      EXPECT_EQ(got[i].custom, want[i].custom) << "round " << round << " run " << i;
    }
  }
}

// Columns hidden to the sheet's last, one of them shown again and one sized inside the span:
// the part holds the ranges another program reads, and a load gives the same columns back.
TEST(IndexSpans, HiddenRangesGoThroughASaveAndALoad) {
  testing::TempFolder dir;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Chart");
  ws.SetValue(1, 1, "x");
  ws.SetColumnsHidden(14, kMaxColumns, true);
  // Splits the hidden span into 14-19 and 21 to the last column.
  ws.SetColumnHidden(20, false);
  ws.SetColumnWidth(30, 15);
  ASSERT_EQ(ws.HiddenColumns().size(), 2u);
  const std::filesystem::path file = dir / "spans.xlsx";
  SaveWorkbookXlsx(wb, file.string());

  const auto cols = testing::SavedXlsx(file).Cols("Chart");
  ASSERT_EQ(cols.size(), 4u);
  // Column 20 is shown at the standard width and has no entry. Column 30 is hidden like its
  // neighbours, but its own width cuts 21 to the last column into three entries.
  const int expected[4][3] = {{14, 19, 1}, {21, 29, 1}, {30, 30, 1}, {31, kMaxColumns, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cols[std::size_t(i)].min, expected[i][0]) << i;
    EXPECT_EQ(cols[std::size_t(i)].max, expected[i][1]) << i;
    EXPECT_EQ(cols[std::size_t(i)].hidden, expected[i][2] == 1) << i;
  }

  auto loaded = LoadWorkbookXlsx(file.string());
  const Worksheet& back = loaded->GetWorksheet("Chart");
  // The three entries from 21 on must join into one span again when loaded.
  const std::vector<IndexSpan> spans = {{14, 19}, {21, kMaxColumns}};
  EXPECT_EQ(back.HiddenColumns(), spans);
  EXPECT_NEAR(back.ColumnWidth(30), 15, 0.01);
  // The width of column 30 must not spill into the range that starts right after it.
  EXPECT_NEAR(back.ColumnWidth(31), back.standard_width, 1e-9);
}

}  // namespace
}  // namespace velantis

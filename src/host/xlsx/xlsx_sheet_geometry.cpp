/*
 * Turns a sheet's set sizes, hidden state and standard size into runs, and converts positions in
 * points into cells with offsets. SizeRuns walks the set sizes and the hidden spans together and
 * yields runs without gaps from 1 to the count; ColumnRunsToWrite splits such runs by outline and
 * drops those that only repeat the default. SheetAxis gives each run a running start position, so
 * lookups by index and by position are both binary searches. SheetGeometry pairs a column axis
 * with a row axis, computed once at construction, so later changes to the sheet do not reach it.
 */
#include "host/xlsx/xlsx_sheet_geometry.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "host/model/address.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"

namespace velantis {

// Both inputs must ascend, since each iterator only moves forward. With a size set on 3, a hidden
// span 2 to 4 and a count of 10, the runs are 1, 2, 3, 4 and 5 to 10.
std::vector<SizeRun> SizeRuns(const std::map<int, double>& sizes, const std::vector<IndexSpan>& hidden,
                              double standard, int count) {
  std::vector<SizeRun> out;
  // Adds first..last, joined to the run before when it goes on with the same size and state.
  auto push = [&](int first, int last, double size, bool is_hidden, bool custom) {
    if (!out.empty()) {
      SizeRun& before = out.back();
      if (before.last + 1 == first && before.size == size && before.hidden == is_hidden && before.custom == custom) {
        before.last = last;
        return;
      }
    }
    out.push_back({first, last, size, is_hidden, custom});
  };
  auto s = sizes.begin();
  auto h = hidden.begin();
  for (int next = 1; next <= count;) {
    while (s != sizes.end() && s->first < next) ++s;
    while (h != hidden.end() && h->last < next) ++h;
    const bool is_hidden = h != hidden.end() && h->first <= next;
    if (s != sizes.end() && s->first == next) {
      push(next, next, s->second, is_hidden, true);
      ++next;
      continue;
    }
    // Up to the next size set or the next change of the hidden state.
    int last = count;
    // Neither limit can fall below next: a set size here lies after it, and the span either holds
    // next or starts after it. So each round moves forward.
    if (s != sizes.end()) last = std::min(last, s->first - 1);
    if (h != hidden.end()) last = std::min(last, is_hidden ? h->last : h->first - 1);
    push(next, last, standard, is_hidden, false);
    next = last + 1;
  }
  return out;
}

std::vector<SizeRun> SizeRuns(const std::map<int, double>& sizes, const std::map<int, bool>& hidden, double standard,
                              int count) {
  IndexSpans spans;
  for (const auto& [index, is_hidden] : hidden)
    if (is_hidden) spans.Set(index, true);
  return SizeRuns(sizes, spans.Spans(), standard, count);
}

std::vector<SizeRun> ColumnRunsToWrite(const Worksheet& ws) {
  const std::map<int, Outline>& outlines = ws.ColumnOutlines();
  std::vector<SizeRun> out;
  auto push = [&](SizeRun run) {
    // A dropped run leaves a gap in the numbering, so its neighbours fail the adjacency test below
    // and stay apart.
    if (!run.hidden && std::abs(run.size - kDefaultColumnWidth) <= 1e-9 && run.outline_level == 0 && !run.collapsed)
      return;
    if (!out.empty()) {
      SizeRun& before = out.back();
      if (before.last + 1 == run.first && before.size == run.size && before.hidden == run.hidden &&
          before.outline_level == run.outline_level && before.collapsed == run.collapsed) {
        before.last = run.last;
        return;
      }
    }
    out.push_back(run);
  };
  for (const SizeRun& run : SizeRuns(ws.ColumnWidths(), ws.HiddenColumns(), ws.standard_width, kMaxColumns)) {
    // The run in pieces of one outline each: the columns held in the outline one by one, the
    // columns between them as one piece.
    int next = run.first;
    // A run 1 to 10 with outlines on 4 and 5 gives 1 to 3, 4, 5 and 6 to 10; push joins 4 and 5
    // again when level and collapsed state agree.
    for (auto it = outlines.lower_bound(run.first); it != outlines.end() && it->first <= run.last; ++it) {
      if (it->first > next) {
        SizeRun plain = run;
        plain.first = next;
        plain.last = it->first - 1;
        push(plain);
      }
      SizeRun grouped = run;
      grouped.first = grouped.last = it->first;
      grouped.outline_level = it->second.level;
      grouped.collapsed = it->second.collapsed;
      push(grouped);
      next = it->first + 1;
    }
    if (next <= run.last) {
      SizeRun plain = run;
      plain.first = next;
      push(plain);
    }
  }
  return out;
}

// The runs must ascend without gaps, because each start is the sum of the extents before it.
SheetAxis::SheetAxis(const std::vector<SizeRun>& runs, bool columns) {
  double start = 0;
  for (const SizeRun& r : runs) {
    // A pixel is 0.75 points at 96 pixels per inch; row sizes are points already.
    double points = r.hidden ? 0 : columns ? ColumnWidthToPixels(r.size) * 0.75 : r.size;
    runs_.push_back({r.first, r.last, points, start});
    start += points * (r.last - r.first + 1);
  }
}

std::size_t SheetAxis::RunOf(int index) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), index, [](int i, const Run& r) { return i < r.first; });
  return it == runs_.begin() ? 0 : std::size_t(it - runs_.begin() - 1);
}

// The clamp allows one past the run's last index, so an index beyond the sheet gives the sheet's
// whole extent.
double SheetAxis::Start(int index) const {
  if (runs_.empty()) return 0;
  const Run& r = runs_[RunOf(index)];
  return r.start + r.points * (std::clamp(index, r.first, r.last + 1) - r.first);
}

double SheetAxis::Size(int index) const {
  if (runs_.empty()) return 0;
  const Run& r = runs_[RunOf(index)];
  return index >= r.first && index <= r.last ? r.points : 0;
}

std::pair<int, double> SheetAxis::Locate(double pos) const {
  if (runs_.empty()) return {1, 0};
  pos = std::max(0.0, pos);
  // The last run with a positive size that starts at or before `pos`.
  std::size_t k = runs_.size();
  {
    // A zero-size run shares its start with the run after it. With 48-point columns and 6 and 7
    // hidden, position 240 passes both and lands in column 8 at offset 0.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), pos, [](double p, const Run& r) { return p < r.start; });
    k = std::size_t(it - runs_.begin());
  }
  while (k > 0 && runs_[k - 1].points <= 0) --k;
  if (k == 0) return {runs_.front().first, 0};
  const Run& r = runs_[k - 1];
  double into = pos - r.start;
  int n = r.last - r.first + 1;
  // The tolerance moves a quotient that rounding left just under a whole number to the next index;
  // the offset could then be slightly negative, hence the max below. At 48 points each, position
  // 100 gives step 2 and offset 4.
  int step = int(std::floor(into / r.points + 1e-9));
  if (step < n) return {r.first + step, std::max(0.0, into - step * r.points)};
  // Past this run: the position lies in zero-size indexes after it or past the sheet's end.
  if (k < runs_.size()) return {runs_[k].first, 0};
  return {r.last, r.points};
}

namespace {
std::vector<SizeRun> RowRuns(const Worksheet& ws) {
  return SizeRuns(ws.RowHeights(), ws.HiddenRows(), ws.standard_height, kMaxRows);
}
std::vector<SizeRun> AllColumnRuns(const Worksheet& ws) {
  return SizeRuns(ws.ColumnWidths(), ws.HiddenColumns(), ws.standard_width, kMaxColumns);
}
}  // namespace

SheetGeometry::SheetGeometry(const Worksheet& ws) : columns_(AllColumnRuns(ws), true), rows_(RowRuns(ws), false) {}

// The far corner is located from the clamped near one, so a negative left or top shifts the
// rectangle to the edge with its size kept. A negative width or height counts as zero.
DrawingAnchor SheetGeometry::Anchor(double left, double top, double width, double height) const {
  DrawingAnchor a;
  left = std::max(0.0, left);
  top = std::max(0.0, top);
  auto [c0, x0] = columns_.Locate(left);
  auto [r0, y0] = rows_.Locate(top);
  auto [c1, x1] = columns_.Locate(left + std::max(0.0, width));
  auto [r1, y1] = rows_.Locate(top + std::max(0.0, height));
  a.from = {c0, r0, x0, y0};
  a.to = {c1, r1, x1, y1};
  return a;
}

}  // namespace velantis

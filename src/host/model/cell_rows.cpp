/*
 * Finds and stores cells by row and column through pages of rows and sorted runs of columns.
 * Lookups go through FindRow and FindInRow and store nothing; At and Span go through RowAt and
 * Cover, which make the page, the run and the blank cells that are needed. Cover and Compact can
 * move cells in memory, so a pointer or reference to a cell holds only until the next such call on
 * its row.
 */
#include "host/model/cell_rows.h"

#include <algorithm>
#include <iterator>

namespace velantis {

const Cell* CellRows::FindInRow(const Row& row, int col) {
  const auto& runs = row.runs;
  // The last run that starts at or before col.
  auto it = std::upper_bound(runs.begin(), runs.end(), col, [](int c, const Run& r) { return c < r.first; });
  if (it == runs.begin()) return nullptr;
  --it;
  // The column may lie in the gap behind that run: with runs 1..3 and 20..22, column 10 finds the
  // run 1..3, whose End() is 4, and so is not stored.
  return col < it->End() ? &it->cells[std::size_t(col - it->first)] : nullptr;
}

const CellRows::Row* CellRows::FindRow(int row) const {
  if (row < 0) return nullptr;
  const std::size_t page = std::size_t(row) >> kPageBits;
  if (page >= pages_.size() || !pages_[page]) return nullptr;
  // The low six bits pick the row within its page: row 130 is on page 2, slot 2.
  return &pages_[page]->rows[std::size_t(row) & (kPageRows - 1)];
}

CellRows::Row& CellRows::RowAt(int row) {
  const std::size_t page = std::size_t(row) >> kPageBits;
  if (page >= pages_.size()) pages_.resize(page + 1);
  if (!pages_[page]) pages_[page] = std::make_unique<Page>();
  return pages_[page]->rows[std::size_t(row) & (kPageRows - 1)];
}

template <class Self, class Fn>
void CellRows::ForEachRow(Self& self, int first_row, int last_row, Fn&& fn) {
  first_row = std::max(first_row, 0);
  if (last_row < first_row) return;
  // Bounded by the pages that exist, so a last_row far below the data costs nothing extra.
  const std::size_t last_page = std::min(self.pages_.size(), (std::size_t(last_row) >> kPageBits) + 1);
  for (std::size_t page = std::size_t(first_row) >> kPageBits; page < last_page; ++page) {
    if (!self.pages_[page]) continue;
    const int base = int(page << kPageBits);
    // The span is cut to each page: for rows 60..130, page 0 gives slots 60..63, page 1 all 64 and
    // page 2 slots 0..2.
    const int from = std::max(first_row - base, 0), to = std::min(last_row - base, kPageRows - 1);
    for (int i = from; i <= to; ++i) {
      auto& row = self.pages_[page]->rows[std::size_t(i)];
      if (!row.runs.empty()) fn(base + i, row);
    }
  }
}

const Cell* CellRows::Find(int row, int col) const {
  const Row* r = FindRow(row);
  return r ? FindInRow(*r, col) : nullptr;
}

Cell* CellRows::Find(int row, int col) {
  const Row* r = FindRow(row);
  return r ? const_cast<Cell*>(FindInRow(*r, col)) : nullptr;
}

// Returns the one run that holds first..last, after lengthening or joining runs as needed. A run
// 1..3 is lengthened for column 11, with 4..10 stored blank, while column 12 starts a run of its
// own.
CellRows::Run& CellRows::Cover(Row& row, int first, int last) {
  auto& runs = row.runs;
  // Runs within kJoinGap columns of [first, last] become one run.
  auto lo = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.End() + kJoinGap > first; });
  auto hi = lo;
  while (hi != runs.end() && hi->first <= last + kJoinGap) ++hi;
  // No run is near enough. lo is the first run further right, or the end, so inserting there keeps
  // the runs sorted.
  if (lo == hi) return *runs.insert(lo, Run{first, std::vector<Cell>(std::size_t(last - first + 1))});
  // The common cases: a run that holds the span already, or one to lengthen at its end.
  if (std::next(lo) == hi && lo->first <= first) {
    if (last >= lo->End()) {
      // A block written at the end takes just the room it needs; cells added one by one let
      // the run grow as a vector grows, so that a row filled cell by cell is not copied each time.
      const std::size_t size = std::size_t(last - lo->first + 1);
      if (last > first && size > lo->cells.capacity()) lo->cells.reserve(size);
      lo->cells.resize(size);
    }
    return *lo;
  }
  // Reached when the span starts left of the run or touches several. With runs 1..3 and 14..15,
  // writing column 9 joins all into 1..15.
  const int new_first = std::min(first, lo->first);
  const int new_last = std::max(last, std::prev(hi)->End() - 1);
  Run joined{new_first, std::vector<Cell>(std::size_t(new_last - new_first + 1))};
  for (auto it = lo; it != hi; ++it)
    std::move(it->cells.begin(), it->cells.end(), joined.cells.begin() + (it->first - new_first));
  // The old runs go only after their cells were moved out; the joined run takes their place in the
  // order.
  auto at = runs.erase(lo, hi);
  return *runs.insert(at, std::move(joined));
}

Cell& CellRows::At(int row, int col) {
  Run& run = Cover(RowAt(row), col, col);
  return run.cells[std::size_t(col - run.first)];
}

Cell* CellRows::Span(int row, int first, int last) {
  Run& run = Cover(RowAt(row), first, last);
  return run.cells.data() + (first - run.first);
}

void CellRows::ForEachStored(int first_row, int last_row, int first_col, int last_col,
                             const std::function<void(int, int, Cell&)>& fn) {
  // fn must not store cells in the row being visited: that could move the runs this loop walks
  // over.
  ForEachRow(*this, first_row, last_row, [&](int r, Row& row) {
    for (Run& run : row.runs) {
      // Runs are sorted, so no later one can reach the span. A run wholly left of it gives from >
      // to and is passed over.
      if (run.first > last_col) break;
      const int from = std::max(first_col, run.first), to = std::min(last_col, run.End() - 1);
      for (int c = from; c <= to; ++c) {
        fn(r, c, run.cells[std::size_t(c - run.first)]);
      }
    }
  });
}

void CellRows::MarkAsRead() {
  for (auto& page : pages_) {
    if (!page) continue;
    for (Row& row : page->rows)
      for (Run& run : row.runs)
        for (Cell& c : run.cells) {
          c.written = false;
          c.restyled = false;
        }
  }
  // Cleared along with the marks of the cells, so that AnyWritten agrees with them.
  written_ = false;
}

void CellRows::ForEachStored(int first_row, int last_row, int first_col, int last_col,
                             const std::function<void(int, int, const Cell&)>& fn) const {
  ForEachRow(*this, first_row, last_row, [&](int r, const Row& row) {
    for (const Run& run : row.runs) {
      if (run.first > last_col) break;
      const int from = std::max(first_col, run.first), to = std::min(last_col, run.End() - 1);
      for (int c = from; c <= to; ++c) fn(r, c, run.cells[std::size_t(c - run.first)]);
    }
  });
}

void CellRows::Compact(int first_row, int last_row) {
  // IsBlank does not look at has_runs, so a cell with per-character fonts is kept by a test of its
  // own.
  auto kept = [](const Cell& c) { return !c.IsBlank() || c.has_runs; };
  ForEachRow(*this, first_row, last_row, [&](int, Row& row) {
    auto& runs = row.runs;
    for (Run& run : runs) {
      auto back = std::find_if(run.cells.rbegin(), run.cells.rend(), kept);
      // In a run 4..9 where only 6 and 7 are kept, this drops 8 and 9, and the step below drops 4
      // and 5. Blank cells between kept ones stay. If none is kept, back.base() is the beginning
      // and the run becomes empty.
      run.cells.erase(back.base(), run.cells.end());
      auto front = std::find_if(run.cells.begin(), run.cells.end(), kept);
      const int dropped = int(front - run.cells.begin());
      if (dropped > 0) {
        run.cells.erase(run.cells.begin(), front);
        // The start moves by as many columns as were dropped, or the remaining cells would change
        // column.
        run.first += dropped;
      }
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& r) { return r.cells.empty(); }), runs.end());
    if (runs.empty()) runs.shrink_to_fit();
  });
}

}  // namespace velantis

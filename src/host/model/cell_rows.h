#pragma once

// The cells of a worksheet, stored sparsely: rows in pages of 64 made when first written to,
// each row a sorted list of runs of adjacent columns. Memory and time follow the cells that
// exist: one value in the last cell of a sheet costs one page with one run of one cell, and
// finding a cell costs two array lookups and a search among the few runs of its row.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/model/cell_value.h"

namespace velantis {

struct Cell {
  CellValue value;             // the value, or the cached value of the formula
  std::uint32_t style = 0;     // index into the sheet's StylePool
  bool has_formula : 1 = false;  // the formula text is kept in the sheet's formula table
  bool has_runs : 1 = false;     // per-character fonts are kept in the sheet's run table
  // What it holds (value, formula, runs) changed since the sheet was read from its file (or last
  // saved there): a cell not written is as the file holds it, so a save may keep the file's own
  // form of it.
  bool written : 1 = true;
  // Only its format changed since then: a save keeps the file's form of it with the new format.
  bool restyled : 1 = false;
  // The file gives the cell a fill its style does not hold (a gradient, a pattern): the cell is
  // formatted even where its style is the default, and keeps that fill while its format is not
  // replaced.
  bool file_format : 1 = false;
  bool IsBlank() const { return value.IsEmpty() && style == 0 && !has_formula && !file_format; }
  // True when the cell shows something: a formula, or a value whose text is not empty.
  bool Shows() const { return has_formula || (!value.IsEmpty() && !value.AsText().empty()); }
};

class CellRows {
 public:
  // nullptr when the cell is not stored.
  const Cell* Find(int row, int col) const;
  Cell* Find(int row, int col);
  // The cell, stored (blank) when it was not. Rows and columns are not checked here.
  Cell& At(int row, int col);
  // Columns first..last of the row as one array of cells (stored blank where missing).
  Cell* Span(int row, int first, int last);

  // Calls fn(row, col, cell) for every stored cell (blank ones too) of rows first_row..last_row
  // and columns first_col..last_col, in row order, then column order. fn may change the cell (and
  // marks it when it does).
  void ForEachStored(int first_row, int last_row, int first_col, int last_col,
                     const std::function<void(int, int, Cell&)>& fn);
  void ForEachStored(int first_row, int last_row, int first_col, int last_col,
                     const std::function<void(int, int, const Cell&)>& fn) const;

  // Drops the blank cells at the ends of runs, and runs and rows left empty, in rows
  // first_row..last_row.
  void Compact(int first_row, int last_row);
  void Clear() {
    pages_.clear();
    written_ = true;
  }

  // Accesses do not mark cells: the one who changes a cell says so (and so marks the rows as
  // written to).
  void MarkWritten(Cell& c) {
    c.written = true;
    written_ = true;
  }
  void MarkRestyled(Cell& c) {
    c.restyled = true;
    written_ = true;
  }
  // True when a cell was written or restyled, or the rows cleared, since MarkAsRead.
  bool AnyWritten() const { return written_; }
  // What the rows hold now is what the file holds: no cell written.
  void MarkAsRead();

 private:
  // Columns [first, first + cells.size()).
  struct Run {
    int first = 1;
    std::vector<Cell> cells;
    int End() const { return first + int(cells.size()); }
  };
  // Runs are sorted and further apart than kJoinGap columns: a gap up to that is stored as
  // blank cells (48 bytes each), so a row holds at most a couple of thousand runs, and a sheet
  // with columns in groups a few apart (hourly blocks of ten years) stores little besides them.
  static constexpr int kJoinGap = 8;
  struct Row {
    std::vector<Run> runs;
  };
  static constexpr int kPageBits = 6;
  static constexpr int kPageRows = 1 << kPageBits;
  struct Page {
    std::array<Row, kPageRows> rows;
  };
  static const Cell* FindInRow(const Row& row, int col);
  static Run& Cover(Row& row, int first, int last);
  const Row* FindRow(int row) const;
  Row& RowAt(int row);
  // Calls fn(row number, row) for the rows first_row..last_row that hold runs, in order.
  template <class Self, class Fn>
  static void ForEachRow(Self& self, int first_row, int last_row, Fn&& fn);

  bool written_ = true;
  std::vector<std::unique_ptr<Page>> pages_;  // page p holds rows p * kPageRows .. + kPageRows - 1
};

}  // namespace velantis

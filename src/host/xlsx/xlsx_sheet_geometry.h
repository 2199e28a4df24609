#pragma once

// Where columns and rows of a worksheet lie, as runs of equal size with running totals: the
// `<col>` ranges the writer puts in the sheet part, and the cell anchors (cell plus offset) of
// the charts and pictures placed in points, hidden columns and rows counting as zero wide.

#include <cstdint>
#include <map>
#include <vector>

#include "host/model/index_spans.h"

namespace velantis {

class Worksheet;

// Consecutive columns or rows (1-based, inclusive) sharing one size and one hidden state.
struct SizeRun {
  int first = 1;
  int last = 1;
  double size = 0;  // column: characters of the standard font; row: points
  bool hidden = false;
  bool custom = false;  // set on the sheet (not the sheet's standard size)
  // The outline of the run (ColumnRunsToWrite only; geometry does not depend on it).
  std::uint8_t outline_level = 0;
  bool collapsed = false;
};

// Runs covering 1..count: the sizes set, the hidden spans (ascending, apart), `standard` between
// them.
std::vector<SizeRun> SizeRuns(const std::map<int, double>& sizes, const std::vector<IndexSpan>& hidden,
                              double standard, int count);
// The same with the hidden indexes flagged one by one.
std::vector<SizeRun> SizeRuns(const std::map<int, double>& sizes, const std::map<int, bool>& hidden, double standard,
                              int count);

// The column runs a sheet part must hold: every run whose width or hidden state differs from
// the file format's default width, or that lies in a group (split where the outline changes).
std::vector<SizeRun> ColumnRunsToWrite(const Worksheet& ws);

// One edge of a drawing anchor: a cell (1-based) and the offset into it in points.
struct CellPoint {
  int col = 1;
  int row = 1;
  double col_offset = 0;
  double row_offset = 0;
};

struct DrawingAnchor {
  CellPoint from;
  CellPoint to;
};

// One axis (columns or rows) as runs of points.
class SheetAxis {
 public:
  SheetAxis(const std::vector<SizeRun>& runs, bool columns);
  // The index whose extent holds `pos` (points from the sheet's edge) and the offset into it;
  // a position past the last index stays in the last one, its offset limited to its size.
  std::pair<int, double> Locate(double pos) const;
  double Start(int index) const;  // points before `index`
  double Size(int index) const;   // points of `index` (0 when hidden)

 private:
  struct Run {
    int first, last;
    double points;  // of each index of the run
    double start;   // points before `first`
  };
  std::size_t RunOf(int index) const;
  std::vector<Run> runs_;
};

class SheetGeometry {
 public:
  explicit SheetGeometry(const Worksheet& ws);
  // The two-cell anchor of a rectangle given in points from the sheet's top-left corner.
  DrawingAnchor Anchor(double left, double top, double width, double height) const;
  const SheetAxis& columns() const { return columns_; }
  const SheetAxis& rows() const { return rows_; }

 private:
  SheetAxis columns_;
  SheetAxis rows_;
};

constexpr std::int64_t kEmuPerPoint = 12700;

}  // namespace velantis

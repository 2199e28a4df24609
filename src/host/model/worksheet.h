#pragma once

// A worksheet: sparse cells (rows of runs of adjacent cells, each cell a typed value, an optional formula with
// its cached value, and a style index), notes, merged ranges, column and row sizes and groups, charts,
// shapes and page setup.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/model/address.h"
#include "host/model/cell_rows.h"
#include "host/model/cell_value.h"
#include "host/model/chart.h"
#include "host/model/index_spans.h"
#include "host/model/page_setup.h"
#include "host/model/range.h"
#include "host/model/shape.h"
#include "host/model/sheet.h"
#include "host/model/style.h"

namespace velantis {

class Range;

// A list validation as the file carried it: where another spreadsheet program saved the
// workbook, a form drop-down lives on only as the list on the cell that shows its choice (its
// own list of texts, or the range that holds them).
struct FileListValidation {
  std::vector<RangeRef> cells;
  std::vector<std::string> items;  // the entries of a list of texts
  std::string range;               // else the range holding them ("$A$127:$A$144": this sheet)
  bool Covers(const CellRef& c) const {
    for (const RangeRef& r : cells)
      if (r.Contains(c)) return true;
    return false;
  }
  friend bool operator==(const FileListValidation&, const FileListValidation&) = default;
};

// A row's or column's place in the sheet's outline: the depth of the groups it lies in (0: none)
// and whether the group it closes (the summary row or column beside the group) is collapsed.
struct Outline {
  std::uint8_t level = 0;
  bool collapsed = false;
  bool Empty() const { return level == 0 && !collapsed; }
  bool operator==(const Outline&) const = default;
};
constexpr int kMaxOutlineLevel = 7;

constexpr double kDefaultColumnWidth = 8.43;  // characters of the standard font
constexpr double kDefaultRowHeight = 12.75;   // points

class Worksheet : public Sheet {
 public:
  Worksheet(Workbook& wb, std::string name);

  // ---- Ranges -----------------------------------------------------------------------------
  // "B3", "A1:C5", "A:C", "3:5", "R2C3". Throws HostError on text that is no address.
  Range GetRange(std::string_view address);
  Range GetRange(int row1, int col1, int row2, int col2);
  Range Cells(int row, int col);
  // Rows(first..last) and Columns(first..last) as whole-row/column ranges.
  Range Rows(int first, int last);
  Range Columns(int first, int last);
  // The whole sheet (Cells).
  Range AllCells();

  // ---- Cells ------------------------------------------------------------------------------
  const Cell* FindCell(int row, int col) const;
  Cell& CellAt(int row, int col);  // creates the cell when missing, and marks it written
  CellValue Value(int row, int col) const;
  void SetValue(int row, int col, CellValue v);  // also drops a formula of the cell
  // Writes a block from (row, col): values[r][c]. Rows may have different lengths.
  void SetValues(int row, int col, const std::vector<std::vector<CellValue>>& values);
  // Writes `rows` x `cols` numbers from a row-major array: the fast path for large tables.
  void SetNumbers(int row, int col, const double* data, int rows, int cols);

  // Formula text in A1 form with its leading "=", or "" when the cell has none.
  const std::string& Formula(int row, int col) const;
  // Sets an A1 formula and the value the writing code computed for it.
  void SetFormula(int row, int col, std::string formula, CellValue cached = {});
  // Sets a formula given in R1C1 form (relative to this cell), stored in A1 form.
  void SetFormulaR1C1(int row, int col, std::string_view formula, CellValue cached = {});

  // The value as the cell shows it: a number of a date format as the host's Date (its serial
  // counts in the workbook's date system), any other value as it is.
  CellValue ShownValue(int row, int col) const;

  const CellStyle& Style(int row, int col) const;
  std::uint32_t StyleIndex(int row, int col) const;
  void SetStyle(int row, int col, const CellStyle& s);
  void SetStyleIndex(int row, int col, std::uint32_t index);
  // The file gives the cell a format beyond what its style holds (Cell::file_format): the cell is
  // formatted (not blank), and a save that keeps the cell's form keeps that format. A new style
  // replaces it.
  void KeepFileFormat(int row, int col) { Slot(row, col).file_format = true; }
  // True when the cell's format is one the file gave it beyond its style.
  bool HasFileFormat(int row, int col) const {
    const Cell* c = FindCell(row, col);
    return c && c->file_format;
  }
  StylePool& styles() { return styles_; }
  const StylePool& styles() const { return styles_; }

  // Per-character fonts of a text cell; empty when the cell has none.
  const std::vector<TextRun>& Runs(int row, int col) const;
  void SetRuns(int row, int col, std::vector<TextRun> runs);

  // Clears value, formula, style, runs (and the note when `notes` is true) of one cell.
  void ClearCell(int row, int col, bool contents, bool formats, bool notes);
  // The same for every cell of a block, in a time that follows the cells stored in it.
  void ClearCells(const RangeRef& block, bool contents, bool formats, bool notes);

  // The block from A1-most used cell to the last used cell; nothing on an empty sheet.
  std::optional<RangeRef> UsedRange() const;
  int LastUsedRow() const;  // 0 when empty
  // Calls `fn(row, col, cell)` for every stored cell in row order, then column order.
  void ForEachCell(const std::function<void(int, int, const Cell&)>& fn) const;
  // The same for the cells of `block` only, in a time that follows those stored there.
  void ForEachCellIn(const RangeRef& block, const std::function<void(int, int, const Cell&)>& fn) const;
  std::size_t StoredCellCount() const;

  // ---- Notes ------------------------------------------------------------------------------
  std::optional<std::string> Note(int row, int col) const;
  void SetNote(int row, int col, std::string text);
  void DeleteNote(int row, int col);
  const std::map<CellRef, std::string>& Notes() const { return notes_; }

  // ---- Merged ranges ----------------------------------------------------------------------
  // Merging removes any merged range that overlaps the new one.
  void Merge(const RangeRef& r);
  void UnMerge(const RangeRef& r);  // every merged range that overlaps r
  std::optional<RangeRef> MergeAreaOf(int row, int col) const;
  const std::vector<RangeRef>& MergedRanges() const { return merged_; }

  // ---- Columns and rows -------------------------------------------------------------------
  double ColumnWidth(int col) const;
  void SetColumnWidth(int col, double width);
  bool ColumnHidden(int col) const;
  void SetColumnHidden(int col, bool hidden);
  // Hides or shows first..last at once (one span whatever their number).
  void SetColumnsHidden(int first, int last, bool hidden);
  double RowHeight(int row) const;
  void SetRowHeight(int row, double points);
  bool RowHidden(int row) const;
  void SetRowHidden(int row, bool hidden);
  bool HasCustomRowHeight(int row) const;
  const std::map<int, double>& ColumnWidths() const { return column_widths_; }
  // The hidden columns, as ascending spans.
  const std::vector<IndexSpan>& HiddenColumns() const { return hidden_columns_.Spans(); }
  const std::map<int, double>& RowHeights() const { return row_heights_; }
  const std::map<int, bool>& HiddenRows() const { return hidden_rows_; }
  // The outline (groups) of rows and columns: only the rows and columns in a group or collapsed
  // are held. A level above kMaxOutlineLevel is taken as that level; an empty outline removes it.
  Outline RowOutline(int row) const;
  void SetRowOutline(int row, Outline outline);
  const std::map<int, Outline>& RowOutlines() const { return row_outlines_; }
  Outline ColumnOutline(int col) const;
  void SetColumnsOutline(int first, int last, Outline outline);
  const std::map<int, Outline>& ColumnOutlines() const { return column_outlines_; }
  // Where a group's summary row and column lie: below the group's rows, right of its columns.
  bool outline_summary_below = true;
  bool outline_summary_right = true;
  double standard_width = kDefaultColumnWidth;
  double standard_height = kDefaultRowHeight;
  // Position of a cell's top-left corner and a column's width in points (for placing charts
  // and pictures the way the host does).
  double ColumnLeft(int col) const;
  double RowTop(int row) const;
  double ColumnWidthPoints(int col) const;
  // The cell whose area holds the point (points from the top-left of the sheet).
  CellRef CellAtPoint(double left, double top) const;
  // Widens each column of `cols` to fit its longest shown text (an estimate from the font).
  void AutoFitColumns(int first_col, int last_col, int first_row = 1, int last_row = kMaxRows);
  // Sets each row's height to its tallest font, times the lines its longest wrapped text takes in
  // the width of its column (of its merged cells, when they lie in one row).
  void AutoFitRows(int first_row, int last_row);

  // ---- View -------------------------------------------------------------------------------
  bool gridlines = true;
  int zoom = 100;
  CellRef active_cell{1, 1};
  RangeRef selection{{1, 1}, {1, 1}};
  // Frozen panes at this cell (nothing: none).
  std::optional<CellRef> freeze_panes;
  PageSetup page_setup;
  // The list validations of the file the sheet was read from (the writer writes the drop-downs'
  // own); they tell which cell shows a drop-down's choice and the entries it offers.
  std::vector<FileListValidation> file_list_validations;
  // The sheet's protection as the file held it: the attributes of its sheetProtection element in
  // their order (the hashed password and what the protection still allows among them); nothing
  // when the sheet is not protected. The program writes its cells whatever it says, as a macro of
  // the host unprotects and protects again, and the file keeps it as it was.
  std::optional<std::vector<std::pair<std::string, std::string>>> file_protection;

  // ---- Charts -----------------------------------------------------------------------------
  // A new embedded chart; an empty name gives "Chart N" with the next free N.
  ChartObject& AddChart(double left, double top, double width, double height,
                        const std::string& name = "");
  ChartObject* FindChart(const std::string& name);  // case-insensitive
  const ChartObject* FindChart(const std::string& name) const;
  ChartObject* ChartAt(int index);  // 1-based
  int ChartCount() const { return int(charts_.size()); }
  bool DeleteChart(const std::string& name);
  void DeleteAllCharts();
  // A copy placed `offset` points lower/right, with a new name.
  ChartObject& DuplicateChart(const std::string& name, const std::string& new_name = "");
  const std::vector<std::unique_ptr<ChartObject>>& Charts() const { return charts_; }
  // Takes a chart read from the file out of the model for good: a chart of the user's on a sheet
  // the program writes into, which no command touches. The save keeps it as the file holds it (its
  // anchor, its chart part and whatever that part reaches, a picture fill included) instead of
  // writing it from the chart model, which cannot hold all of it. The sheet counts as unchanged
  // for it. Known by the digest of its part (ChartObject::file_digest, not 0), which a save keeps.
  void LeaveChartToFile(std::uint64_t file_digest);
  // The digests of the chart parts left to the file.
  const std::set<std::uint64_t>& ChartsLeftToFile() const { return charts_left_to_file_; }

  // ---- Shapes -----------------------------------------------------------------------------
  // Places a PNG file with its top-left at the cell's top-left at its own size (96 dpi),
  // named after the file ("WindRose.png"). Throws HostError when the file cannot be read or
  // is no PNG.
  Shape& AddPicture(const std::string& png_path, int row, int col);
  Shape& AddPictureData(const std::string& name, std::string png_bytes, double left, double top);
  Shape& AddDropDown(const std::string& name, double left, double top, double width,
                     double height);
  Shape* FindShape(const std::string& name);  // case-insensitive
  const Shape* FindShape(const std::string& name) const;
  Shape* ShapeAt(int index);  // 1-based
  int ShapeCount() const { return int(shapes_.size()); }
  bool DeleteShape(const std::string& name);
  void DeleteAllPictures();
  const std::vector<std::unique_ptr<Shape>>& Shapes() const { return shapes_; }

  // Removes everything: cells, notes, merges, sizes, outlines, charts and shapes (a fresh sheet).
  void Reset();

  void MarkAsRead() override;
  bool ChangedSinceRead() const override;
  // False while the cell is as the file holds it (ChangedSinceRead, cell by cell).
  static bool Written(const Cell& c) { return c.written; }

  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;
  ~Worksheet() override;

 private:
  struct ReadState;
  ReadState Snapshot() const;
  std::unique_ptr<ReadState> read_state_;

  void ClearStoredCell(int row, int col, Cell& c, bool contents, bool formats);
  // The cell, stored when it was not, without marking it written (its changers do).
  Cell& Slot(int row, int col);
  static std::uint64_t Key(int row, int col) { return (std::uint64_t(row) << 16) | unsigned(col); }
  std::string NextChartName() const;

  CellRows cells_;
  StylePool styles_;
  std::unordered_map<std::uint64_t, std::string> formulas_;
  std::unordered_map<std::uint64_t, std::vector<TextRun>> runs_;
  std::map<CellRef, std::string> notes_;
  std::vector<RangeRef> merged_;
  std::map<int, double> column_widths_;
  IndexSpans hidden_columns_;
  std::map<int, double> row_heights_;
  std::map<int, bool> hidden_rows_;
  std::map<int, Outline> row_outlines_;
  std::map<int, Outline> column_outlines_;
  std::vector<std::unique_ptr<ChartObject>> charts_;
  std::set<std::uint64_t> charts_left_to_file_;
  std::vector<std::unique_ptr<Shape>> shapes_;
};

// The value of a cell of `from` as a cell of `to` holds it: a number of a date format keeps its
// day and time when the two workbooks count dates in different systems.
CellValue ValueForWorkbook(const Worksheet& from, int row, int col, const Workbook& to);

// A chart sheet: a sheet that is one chart.
class ChartSheet : public Sheet {
 public:
  ChartSheet(Workbook& wb, std::string name) : Sheet(wb, SheetKind::Chart, std::move(name)) {}
  Chart chart;
  PageSetup page_setup;

  void MarkAsRead() override;
  bool ChangedSinceRead() const override;

 private:
  struct ReadState {
    Chart chart;
    PageSetup page_setup;
    long tab_colour = -1;
  };
  std::optional<ReadState> read_state_;
};

}  // namespace velantis

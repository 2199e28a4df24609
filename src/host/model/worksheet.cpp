/*
 * Keeps a sheet's cells in a row store and puts what few cells have (formula text, text runs,
 * notes) in maps keyed by position. Two flags on each cell, has_formula and has_runs, tell whether
 * its map entry counts, so the setters and clearing code change flag and entry together. Cell
 * writes take their cell through Slot, which checks the bounds, and compare old with new before
 * marking the cell as written or restyled. Merged areas, sizes, hiding and outlines are held apart
 * from the cells. Positions of charts and pictures, and the automatic fitting of columns and rows,
 * are worked out from those sizes in points.
 */
#include "host/model/worksheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/files/file_bytes.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/files/png_resolution.h"
#include "host/text/text_tools.h"

namespace velantis {

namespace {
// Formula and Runs return references, so their "nothing there" answers must be objects that
// outlive the call.
const std::string kNoFormula;
const std::vector<TextRun> kNoRuns;
}  // namespace

// ---- Ranges ---------------------------------------------------------------------------------

Range Worksheet::GetRange(std::string_view address) {
  auto r = ParseRangeAddress(address);
  if (!r) throw HostError("'" + std::string(address) + "' is not a cell or range address.");
  return Range(*this, *r);
}

Range Worksheet::GetRange(int row1, int col1, int row2, int col2) {
  return Range(*this, RangeRef::Block(row1, col1, row2, col2));
}

Range Worksheet::Cells(int row, int col) { return Range(*this, RangeRef::Cell(row, col)); }

// Whole rows are an ordinary block over all columns, so Rows(2, 4) runs from column 1 to
// kMaxColumns.
Range Worksheet::Rows(int first, int last) {
  return Range(*this, RangeRef::Block(first, 1, last, kMaxColumns));
}

Range Worksheet::Columns(int first, int last) {
  return Range(*this, RangeRef::Block(1, first, kMaxRows, last));
}

Range Worksheet::AllCells() { return Range(*this, RangeRef::Block(1, 1, kMaxRows, kMaxColumns)); }

// ---- Cells ----------------------------------------------------------------------------------

const Cell* Worksheet::FindCell(int row, int col) const { return cells_.Find(row, col); }

// Marks the cell as written even if the caller then changes nothing. Code that only reads should
// use FindCell or Value, and the setters here use Slot so that they can mark a cell only on a real
// change.
Cell& Worksheet::CellAt(int row, int col) {
  // Whoever holds the cell may change anything in it.
  Cell& c = Slot(row, col);
  cells_.MarkWritten(c);
  return c;
}

// The bounds check behind the cell setters: it throws before the store is touched, and it hands
// out the cell without marking it. The caller has to mark what it changes.
Cell& Worksheet::Slot(int row, int col) {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns)
    throw HostError("Cell R" + std::to_string(row) + "C" + std::to_string(col) +
                    " lies outside the sheet.");
  return cells_.At(row, col);
}

// A position with no stored cell reads as an empty value, and nothing is stored by asking.
CellValue Worksheet::Value(int row, int col) const {
  const Cell* c = FindCell(row, col);
  return c ? c->value : CellValue();
}

void Worksheet::SetValue(int row, int col, CellValue v) {
  Cell& c = Slot(row, col);
  // Compared before the assignment below, while the old value is still there. Losing a formula or
  // text runs counts as a change even when the value stays equal: a formula cell showing 5 that is
  // set to 5 is marked.
  if (c.has_formula || c.has_runs || !(c.value == v)) cells_.MarkWritten(c);
  c.value = std::move(v);
  // Flag and map entry go together; an entry left behind would be found again as soon as the flag
  // was set for another reason.
  if (c.has_formula) {
    formulas_.erase(Key(row, col));
    c.has_formula = false;
  }
  if (c.has_runs) {
    runs_.erase(Key(row, col));
    c.has_runs = false;
  }
}

// Lines may differ in length, so each is checked on its own just before it is written; when one
// reaches past the sheet, the lines before it are already in place. An empty line skips its row
// and leaves that row's cells as they are.
void Worksheet::SetValues(int row, int col, const std::vector<std::vector<CellValue>>& values) {
  for (std::size_t r = 0; r < values.size(); ++r) {
    const auto& line = values[r];
    if (line.empty()) continue;
    Slot(row + int(r), col + int(line.size()) - 1);  // checks the far corner
    // The row's cells are looked up once; a cell with a formula or text runs loses them as
    // SetValue does.
    Cell* cells = cells_.Span(row + int(r), col, col + int(line.size()) - 1);
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (cells[c].has_formula || cells[c].has_runs) {
        // SetValue looks the same cell up again while the pointer from Span stays in use, so that
        // lookup must not move the cells of the row.
        SetValue(row + int(r), col + int(c), line[c]);
      } else if (!(cells[c].value == line[c])) {
        cells[c].value = line[c];
        cells_.MarkWritten(cells[c]);
      }
    }
  }
}

// The numbers lie row after row: with 3 columns, the value for the second row and third column is
// data[1 * 3 + 2], the sixth. The block is a rectangle, so one corner check before the loop covers
// its far end for all rows, and a throw there leaves every cell unwritten.
void Worksheet::SetNumbers(int row, int col, const double* data, int rows, int cols) {
  if (rows <= 0 || cols <= 0) return;
  Slot(row + rows - 1, col + cols - 1);  // checks the far corner
  for (int r = 0; r < rows; ++r) {
    Cell* cells = cells_.Span(row + r, col, col + cols - 1);
    for (int c = 0; c < cols; ++c) {
      Cell& cell = cells[c];
      const double v = data[std::size_t(r) * cols + c];
      if (cell.has_formula || cell.has_runs) {
        SetValue(row + r, col + c, v);
      } else if (!cell.value.IsNumber() || !(cell.value.Number() == v)) {
        cell.value = v;
        cells_.MarkWritten(cell);
      }
    }
  }
}

// The reference points into the sheet's own map, or to the shared empty string. Copy the text
// before changing or clearing the cell.
const std::string& Worksheet::Formula(int row, int col) const {
  const Cell* c = FindCell(row, col);
  if (!c || !c->has_formula) return kNoFormula;
  auto it = formulas_.find(Key(row, col));
  return it == formulas_.end() ? kNoFormula : it->second;
}

// Stores the text with the result given as `cached`; nothing is calculated here. Text that does
// not begin with "=" goes to SetValue, which also removes a formula the cell had.
void Worksheet::SetFormula(int row, int col, std::string formula, CellValue cached) {
  if (formula.empty() || formula[0] != '=') {
    // Text without "=" is a plain value, as the host treats it.
    SetValue(row, col, formula.empty() ? CellValue() : CellValue(formula));
    return;
  }
  // Slot comes first so that a position outside the sheet throws before the next line creates a
  // map entry for it.
  Cell& c = Slot(row, col);
  // Creates an empty entry when the cell had no formula. That can never equal the new text, which
  // has at least its "=", and the reference is filled in at the end.
  std::string& held = formulas_[Key(row, col)];
  if (!c.has_formula || c.has_runs || held != formula || !(c.value == cached)) cells_.MarkWritten(c);
  if (c.has_runs) {
    runs_.erase(Key(row, col));
    c.has_runs = false;
  }
  c.value = std::move(cached);
  c.has_formula = true;
  held = std::move(formula);
}

// Relative references count from the cell that receives the formula: "=R[-1]C" set at row 5,
// column 3 means C4.
void Worksheet::SetFormulaR1C1(int row, int col, std::string_view formula, CellValue cached) {
  SetFormula(row, col, FormulaR1C1ToA1(formula, {row, col}), std::move(cached));
}

const CellStyle& Worksheet::Style(int row, int col) const { return styles_.Get(StyleIndex(row, col)); }

// Index 0 stands for a cell that is not stored, so such positions share the style at the start of
// the pool.
std::uint32_t Worksheet::StyleIndex(int row, int col) const {
  const Cell* c = FindCell(row, col);
  return c ? c->style : 0;
}

void Worksheet::SetStyle(int row, int col, const CellStyle& s) { SetStyleIndex(row, col, styles_.Intern(s)); }

void Worksheet::SetStyleIndex(int row, int col, std::uint32_t index) {
  // An index the pool does not hold falls back to style 0 instead of being stored, since Style
  // looks up whatever number the cell carries.
  if (index >= styles_.Size()) index = 0;
  // A position without a cell already reads as style 0, so giving it that style need not create a
  // cell.
  if (index == 0 && !FindCell(row, col)) return;
  Cell& c = Slot(row, col);
  // An equal index is not enough to stop here: while file_format is set, the call must go on to
  // clear it.
  if (c.style == index && !c.file_format) return;
  c.style = index;
  // The format the file gave the cell is replaced.
  c.file_format = false;
  cells_.MarkRestyled(c);
}

const std::vector<TextRun>& Worksheet::Runs(int row, int col) const {
  const Cell* c = FindCell(row, col);
  if (!c || !c->has_runs) return kNoRuns;
  auto it = runs_.find(Key(row, col));
  return it == runs_.end() ? kNoRuns : it->second;
}

// Runs are stored beside the value and are not compared with it. SetValue and SetFormula drop
// them, so the value has to be set first and its runs after it. An empty list removes the runs and
// leaves the value.
void Worksheet::SetRuns(int row, int col, std::vector<TextRun> runs) {
  Cell& c = Slot(row, col);
  if (runs.empty()) {
    if (!c.has_runs) return;
    runs_.erase(Key(row, col));
    c.has_runs = false;
    cells_.MarkWritten(c);
    return;
  }
  std::vector<TextRun>& held = runs_[Key(row, col)];
  // The flag is tested as well, because the line above may just have created the entry.
  if (c.has_runs && held == runs) return;
  held = std::move(runs);
  c.has_runs = true;
  cells_.MarkWritten(c);
}

void Worksheet::ClearCell(int row, int col, bool contents, bool formats, bool notes) {
  // Done before the lookup, as a note can sit at a position that has no stored cell.
  if (notes) notes_.erase(CellRef{row, col});
  Cell* found = cells_.Find(row, col);
  if (!found) return;
  ClearStoredCell(row, col, *found, contents, formats);
  cells_.Compact(row, row);
}

void Worksheet::ClearCells(const RangeRef& block, bool contents, bool formats, bool notes) {
  if (notes) {
    // Walks the notes there are, not the positions of the block, which may be the whole sheet.
    for (auto it = notes_.begin(); it != notes_.end();) it = block.Contains(it->first) ? notes_.erase(it) : std::next(it);
  }
  cells_.ForEachStored(block.first.row, block.last.row, block.first.col, block.last.col,
                       [&](int row, int col, Cell& c) { ClearStoredCell(row, col, c, contents, formats); });
  // Compacting waits until the walk over the stored cells has ended, so the walk does not lose
  // cells under it.
  cells_.Compact(block.first.row, block.last.row);
}

// Text runs go with the contents as well as with the formats, for they belong to both. Clearing
// only the formats of a cell with runs therefore marks it as written, though its value stays. The
// marks are set first, since they depend on the flags and values that the rest of the method
// resets.
void Worksheet::ClearStoredCell(int row, int col, Cell& c, bool contents, bool formats) {
  if ((contents && (!c.value.IsEmpty() || c.has_formula)) || ((contents || formats) && c.has_runs))
    cells_.MarkWritten(c);
  if (formats && (c.style != 0 || c.file_format)) cells_.MarkRestyled(c);
  if (contents) {
    c.value = CellValue();
    if (c.has_formula) formulas_.erase(Key(row, col));
    c.has_formula = false;
  }
  if (contents || formats) {
    if (c.has_runs) runs_.erase(Key(row, col));
    c.has_runs = false;
  }
  if (formats) {
    c.style = 0;
    c.file_format = false;
  }
}

// Notes count as used even where there is no cell. With cells in B3 and D7 and a note in A9, the
// cells give rows 3 to 7 and columns 2 to 4, and the note widens that to A3:D9. Row 0 means that
// nothing was found yet.
std::optional<RangeRef> Worksheet::UsedRange() const {
  int first_row = 0, last_row = 0, first_col = kMaxColumns + 1, last_col = 0;
  ForEachCell([&](int r, int c, const Cell&) {
    // Relies on the cells coming in ascending row order: the first one visited sets the top row
    // and the latest one the bottom row. The notes below are compared both ways instead.
    if (!first_row) first_row = r;
    last_row = r;
    first_col = std::min(first_col, c);
    last_col = std::max(last_col, c);
  });
  for (const auto& [ref, text] : notes_) {
    if (!first_row || ref.row < first_row) first_row = ref.row;
    last_row = std::max(last_row, ref.row);
    first_col = std::min(first_col, ref.col);
    last_col = std::max(last_col, ref.col);
  }
  if (!first_row) return std::nullopt;
  return RangeRef::Block(first_row, first_col, last_row, last_col);
}

// Gives 0 for a sheet without cells or notes; a note alone can set the last row.
int Worksheet::LastUsedRow() const {
  auto u = UsedRange();
  return u ? u->last.row : 0;
}

// The store may hold cells that are blank; these are passed over, so callers see only cells that
// carry something.
void Worksheet::ForEachCell(const std::function<void(int, int, const Cell&)>& fn) const {
  const CellRows& cells = cells_;
  cells.ForEachStored(1, kMaxRows, 1, kMaxColumns, [&](int r, int c, const Cell& cell) {
    if (!cell.IsBlank()) fn(r, c, cell);
  });
}

void Worksheet::ForEachCellIn(const RangeRef& block, const std::function<void(int, int, const Cell&)>& fn) const {
  const CellRows& cells = cells_;
  cells.ForEachStored(block.first.row, block.last.row, block.first.col, block.last.col,
                      [&](int r, int c, const Cell& cell) {
                        if (!cell.IsBlank()) fn(r, c, cell);
                      });
}

// Counts what ForEachCell visits, so blank cells that the store still holds are left out.
std::size_t Worksheet::StoredCellCount() const {
  std::size_t n = 0;
  ForEachCell([&](int, int, const Cell&) { ++n; });
  return n;
}

// ---- Notes ----------------------------------------------------------------------------------

std::optional<std::string> Worksheet::Note(int row, int col) const {
  auto it = notes_.find(CellRef{row, col});
  if (it == notes_.end()) return std::nullopt;
  return it->second;
}

void Worksheet::SetNote(int row, int col, std::string text) { notes_[CellRef{row, col}] = std::move(text); }

void Worksheet::DeleteNote(int row, int col) { notes_.erase(CellRef{row, col}); }

// ---- Merged ranges --------------------------------------------------------------------------

void Worksheet::Merge(const RangeRef& r) {
  // Every area that touches the new one is removed whole, so merged areas added here do not
  // overlap. Merging B2:C3 where A1:B2 was merged leaves only B2:C3. Merging a single cell just
  // undoes the merges around it.
  UnMerge(r);
  if (!r.IsSingleCell()) merged_.push_back(r);
}

void Worksheet::UnMerge(const RangeRef& r) {
  merged_.erase(std::remove_if(merged_.begin(), merged_.end(),
                               [&](const RangeRef& m) { return m.Intersects(r); }),
                merged_.end());
}

std::optional<RangeRef> Worksheet::MergeAreaOf(int row, int col) const {
  for (const auto& m : merged_)
    if (m.Contains({row, col})) return m;
  return std::nullopt;
}

// ---- Columns and rows -----------------------------------------------------------------------

double Worksheet::ColumnWidth(int col) const {
  auto it = column_widths_.find(col);
  return it == column_widths_.end() ? standard_width : it->second;
}

void Worksheet::SetColumnWidth(int col, double width) {
  if (width < 0 || width > 255) throw HostError("A column width must lie between 0 and 255.");
  column_widths_[col] = width;
}

bool Worksheet::ColumnHidden(int col) const { return hidden_columns_.Contains(col); }

void Worksheet::SetColumnHidden(int col, bool hidden) { hidden_columns_.Set(col, hidden); }

void Worksheet::SetColumnsHidden(int first, int last, bool hidden) { hidden_columns_.Set(first, last, hidden); }

double Worksheet::RowHeight(int row) const {
  auto it = row_heights_.find(row);
  return it == row_heights_.end() ? standard_height : it->second;
}

void Worksheet::SetRowHeight(int row, double points) {
  if (points < 0 || points > 409) throw HostError("A row height must lie between 0 and 409 points.");
  row_heights_[row] = points;
}

bool Worksheet::RowHidden(int row) const {
  auto it = hidden_rows_.find(row);
  return it != hidden_rows_.end() && it->second;
}

// Showing a row removes its entry, so the map holds hidden rows only.
void Worksheet::SetRowHidden(int row, bool hidden) {
  if (hidden) hidden_rows_[row] = true;
  else hidden_rows_.erase(row);
}

// True only for a row with a height of its own. AutoFitRows removes the entry when the fitted
// height equals the standard one, and the row then follows standard_height.
bool Worksheet::HasCustomRowHeight(int row) const { return row_heights_.count(row) > 0; }

namespace {
// Cuts a level that is too deep down to kMaxOutlineLevel and keeps the rest of the outline as
// given.
Outline WithinOutlineLevels(Outline o) {
  o.level = std::uint8_t(std::min<int>(o.level, kMaxOutlineLevel));
  return o;
}
}  // namespace

Outline Worksheet::RowOutline(int row) const {
  auto it = row_outlines_.find(row);
  return it == row_outlines_.end() ? Outline{} : it->second;
}

// An empty outline is stored as no entry, which RowOutline reads back as the default one.
void Worksheet::SetRowOutline(int row, Outline outline) {
  if (outline.Empty()) row_outlines_.erase(row);
  else row_outlines_[row] = WithinOutlineLevels(outline);
}

Outline Worksheet::ColumnOutline(int col) const {
  auto it = column_outlines_.find(col);
  return it == column_outlines_.end() ? Outline{} : it->second;
}

void Worksheet::SetColumnsOutline(int first, int last, Outline outline) {
  first = std::max(first, 1);
  last = std::min(last, kMaxColumns);
  if (outline.Empty()) {
    column_outlines_.erase(column_outlines_.lower_bound(first), column_outlines_.upper_bound(last));
    return;
  }
  for (int col = first; col <= last; ++col) column_outlines_[col] = WithinOutlineLevels(outline);
}

double Worksheet::ColumnWidthPoints(int col) const {
  if (ColumnHidden(col)) return 0;
  // Pixels are taken at 96 to the inch and points are 72 to the inch, hence 0.75: 64 pixels are 48
  // points.
  return ColumnWidthToPixels(ColumnWidth(col)) * 0.75;
}

// Adds up the widths of the columns to the left, so column 1 starts at 0 and hidden columns take
// no room. The cost grows with the column number, as it does with the row number in RowTop.
double Worksheet::ColumnLeft(int col) const {
  double x = 0;
  for (int c = 1; c < col && c <= kMaxColumns; ++c) x += ColumnWidthPoints(c);
  return x;
}

double Worksheet::RowTop(int row) const {
  double y = 0;
  for (int r = 1; r < row && r <= kMaxRows; ++r)
    if (!RowHidden(r)) y += RowHeight(r);
  return y;
}

// The reverse of ColumnLeft and RowTop. A point on the border of two cells belongs to the later
// one: with columns of 48 points, left = 48 passes column 1 and stops at column 2. The tolerance
// of 1e-6 keeps that so when the sums are off by a rounding error. Points beyond the end give the
// last column or row.
CellRef Worksheet::CellAtPoint(double left, double top) const {
  CellRef c{1, 1};
  double x = 0;
  while (c.col < kMaxColumns) {
    double w = ColumnWidthPoints(c.col);
    if (x + w > left + 1e-6) break;
    x += w;
    ++c.col;
  }
  double y = 0;
  while (c.row < kMaxRows) {
    double h = RowHidden(c.row) ? 0 : RowHeight(c.row);
    if (y + h > top + 1e-6) break;
    y += h;
    ++c.row;
  }
  return c;
}

namespace {
// Only numbers with a date format are converted, and only in a workbook with the 1904 system; the
// format alone tells a date from a plain number. Serial 0 there is 1 January 1904, which the
// host's Date counts as 1462.
CellValue ShownValueOf(const Workbook& wb, const CellValue& value, const std::string& number_format) {
  if (value.IsNumber() && wb.date1904 && IsDateFormat(number_format)) return wb.DateOfSerial(value.Number());
  return value;
}
}  // namespace

CellValue Worksheet::ShownValue(int row, int col) const {
  return ShownValueOf(workbook(), Value(row, col), Style(row, col).number_format);
}

// The value to store in a cell of `to` so that a date stays the same day. It goes by way of the
// host's Date when the two date systems differ: serial 10 of a 1904 workbook becomes 1472 in one
// that counts from 1899. The number format of the source cell decides what is a date; everything
// else is passed on unchanged.
CellValue ValueForWorkbook(const Worksheet& from, int row, int col, const Workbook& to) {
  const CellValue value = from.Value(row, col);
  if (!value.IsNumber() || from.workbook().date1904 == to.date1904 || !IsDateFormat(from.Style(row, col).number_format))
    return value;
  return to.SerialOfDate(from.workbook().DateOfSerial(value.Number()));
}

void Worksheet::AutoFitColumns(int first_col, int last_col, int first_row, int last_row) {
  if (first_col > last_col) std::swap(first_col, last_col);
  std::map<int, double> widest;
  const CellRows& cells = cells_;
  cells.ForEachStored(first_row, last_row, first_col, last_col, [&](int r, int c, const Cell& cell) {
    // A merged cell's text spreads over several columns or rows, so it must not widen its own
    // column.
    if (cell.value.IsEmpty() || MergeAreaOf(r, c)) return;
    const CellStyle& s = styles_.Get(cell.style);
    double w = TextWidthInCharacters(ShownText(ShownValueOf(workbook(), cell.value, s.number_format), s.number_format), s.font);
    widest[c] = std::max(widest[c], w);
  });
  // Columns without a measured cell are not in the map and keep their width. The others get 0.7 of
  // a character as margin, within 1 and 255: a text 8.2 wide gives 8.9.
  for (const auto& [c, w] : widest) column_widths_[c] = std::min(255.0, std::max(w + 0.7, 1.0));
}

// Works in two passes: first the largest font size and line count of each row are gathered from
// its cells, then the heights are set from them. Rows whose fitted height is the standard one end
// up without an entry.
void Worksheet::AutoFitRows(int first_row, int last_row) {
  if (first_row > last_row) std::swap(first_row, last_row);
  // The tallest font and the most wrapped lines of each row that has cells.
  std::map<int, std::pair<double, int>> fitted;
  const CellRows& cells = cells_;
  cells.ForEachStored(first_row, last_row, 1, kMaxColumns, [&](int r, int c, const Cell& cell) {
    if (cell.IsBlank()) return;
    // A row starts at one line, so rows without wrapped text get a height for one.
    auto& [tallest, lines_max] = fitted.try_emplace(r, 0.0, 1).first->second;
    const CellStyle& s = styles_.Get(cell.style);
    // Taken before the merge test below, so a cell merged over several rows still counts with its
    // font, only not with its lines.
    tallest = std::max(tallest, s.font.size);
    if (s.alignment.wrap && cell.value.IsText()) {
      // A text wrapped in merged cells of one row runs over the width of all of them; one merged
      // over several rows has their height to wrap in and leaves the row's height alone.
      double width = ColumnWidth(c);
      if (const std::optional<RangeRef> merged = MergeAreaOf(r, c)) {
        if (merged->Rows() > 1) return;
        width = 0;
        for (int col = merged->first.col; col <= merged->last.col; ++col) width += ColumnWidth(col);
      }
      double text_w = TextWidthInCharacters(cell.value.Text(), s.font);
      // A text 25 characters wide in a width of 10 needs 3 lines. The lower limit of 1 avoids
      // dividing by a width of 0.
      int lines = int(std::ceil(text_w / std::max(1.0, width)));
      lines_max = std::max(lines_max, lines);
    }
  });
  // Rows without cells before the last row with cells lose a height of their own.
  const int last_fitted = fitted.empty() ? 0 : fitted.rbegin()->first;
  // With cells in rows 2 and 5 and a fit of rows 1 to 10, rows 1, 3 and 4 lose their own heights,
  // and rows 6 to 10 keep theirs. Without any cells the limit is 0 and nothing is removed.
  for (auto it = row_heights_.lower_bound(first_row); it != row_heights_.end() && it->first <= std::min(last_row, last_fitted);)
    it = fitted.count(it->first) ? std::next(it) : row_heights_.erase(it);
  for (const auto& [r, fit] : fitted) {
    const auto [tallest, lines_max] = fit;
    if (tallest == 0) {
      row_heights_.erase(r);
      continue;
    }
    // One line is 1.275 times the font size, rounded to a quarter point before it is multiplied:
    // size 11 gives 14.025, so 14, and three lines give 42.
    double h = std::round(tallest * 1.275 * 4) / 4 * lines_max;
    if (std::abs(h - standard_height) < 1e-9) row_heights_.erase(r);
    else row_heights_[r] = std::min(409.0, h);
  }
}

// ---- Charts ---------------------------------------------------------------------------------

std::string Worksheet::NextChartName() const {
  for (int n = int(charts_.size()) + 1;; ++n) {
    std::string name = "Chart " + std::to_string(n);
    if (!FindChart(name)) return name;
  }
}

// The list holds pointers, so the returned reference stays good when more charts are added, until
// this chart is deleted.
ChartObject& Worksheet::AddChart(double left, double top, double width, double height,
                                 const std::string& name) {
  auto obj = std::make_unique<ChartObject>();
  obj->name = name.empty() ? NextChartName() : name;
  obj->left = left;
  obj->top = top;
  obj->width = width;
  obj->height = height;
  charts_.push_back(std::move(obj));
  return *charts_.back();
}

ChartObject* Worksheet::FindChart(const std::string& name) {
  for (auto& c : charts_)
    if (SameNameIgnoringCase(c->name, name)) return c.get();
  return nullptr;
}

const ChartObject* Worksheet::FindChart(const std::string& name) const {
  return const_cast<Worksheet*>(this)->FindChart(name);
}

ChartObject* Worksheet::ChartAt(int index) {
  if (index < 1 || index > int(charts_.size())) return nullptr;
  return charts_[index - 1].get();
}

bool Worksheet::DeleteChart(const std::string& name) {
  for (auto it = charts_.begin(); it != charts_.end(); ++it) {
    if (SameNameIgnoringCase((*it)->name, name)) {
      charts_.erase(it);
      return true;
    }
  }
  return false;
}

// Also empties charts_left_to_file_, which DeleteChart does not touch.
void Worksheet::DeleteAllCharts() {
  charts_.clear();
  charts_left_to_file_.clear();
}

ChartObject& Worksheet::DuplicateChart(const std::string& name, const std::string& new_name) {
  ChartObject* src = FindChart(name);
  if (!src) throw HostError("There is no chart named '" + name + "' on sheet '" + this->name() + "'.");
  auto copy = std::make_unique<ChartObject>(*src);
  // The copy is a chart of its own and must not carry the digest that belongs to the source.
  copy->file_digest = 0;
  copy->name = new_name.empty() ? NextChartName() : new_name;
  // Shifted so that the copy does not cover the source exactly.
  copy->left += 18;
  copy->top += 18;
  charts_.push_back(std::move(copy));
  return *charts_.back();
}

// ---- Shapes ---------------------------------------------------------------------------------

Shape& Worksheet::AddPicture(const std::string& png_path, int row, int col) {
  std::optional<std::string> bytes = ReadFileBytes(png_path);
  if (!bytes) throw HostError("The picture file '" + png_path + "' cannot be read.");
  // Either kind of slash ends the folder part, so "img/logo.png" gives a shape named "logo.png",
  // while file_name keeps the whole path.
  auto slash = png_path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? png_path : png_path.substr(slash + 1);
  Shape& s = AddPictureData(name, std::move(*bytes), ColumnLeft(col), RowTop(row));
  s.file_name = png_path;
  return s;
}

// The bytes are checked before a shape is made, so data that is no PNG throws and leaves the list
// of shapes as it was.
Shape& Worksheet::AddPictureData(const std::string& name, std::string png_bytes, double left, double top) {
  int w = 0, h = 0;
  if (!PngSize(png_bytes, w, h)) throw HostError("The picture '" + name + "' is not a PNG image.");
  auto s = std::make_unique<Shape>();
  s->kind = ShapeKind::Picture;
  s->name = name;
  s->left = left;
  s->top = top;
  s->pixel_width = w;
  s->pixel_height = h;
  // Shown at the resolution the picture was made for (96 per inch when it names none).
  const double points_per_pixel = 72.0 / PngDpi(png_bytes);
  s->width = w * points_per_pixel;
  s->height = h * points_per_pixel;
  s->image_data = std::move(png_bytes);
  shapes_.push_back(std::move(s));
  return *shapes_.back();
}

Shape& Worksheet::AddDropDown(const std::string& name, double left, double top, double width, double height) {
  auto s = std::make_unique<Shape>();
  s->kind = ShapeKind::DropDown;
  s->name = name;
  s->left = left;
  s->top = top;
  s->width = width;
  s->height = height;
  shapes_.push_back(std::move(s));
  return *shapes_.back();
}

// Pictures and drop-downs are searched together; the first shape whose name matches, letter case
// aside, is returned.
Shape* Worksheet::FindShape(const std::string& name) {
  for (auto& s : shapes_)
    if (SameNameIgnoringCase(s->name, name)) return s.get();
  return nullptr;
}

const Shape* Worksheet::FindShape(const std::string& name) const {
  return const_cast<Worksheet*>(this)->FindShape(name);
}

Shape* Worksheet::ShapeAt(int index) {
  if (index < 1 || index > int(shapes_.size())) return nullptr;
  return shapes_[index - 1].get();
}

bool Worksheet::DeleteShape(const std::string& name) {
  for (auto it = shapes_.begin(); it != shapes_.end(); ++it) {
    if (SameNameIgnoringCase((*it)->name, name)) {
      shapes_.erase(it);
      return true;
    }
  }
  return false;
}

// The shapes that are not pictures stay in their order, though their numbers for ShapeAt may drop.
void Worksheet::DeleteAllPictures() {
  shapes_.erase(std::remove_if(shapes_.begin(), shapes_.end(),
                               [](const auto& s) { return s->kind == ShapeKind::Picture; }),
                shapes_.end());
}

// Cells and style pool have to be emptied together, because the cells hold indexes into the pool.
// The standard column width and row height are not reset.
void Worksheet::Reset() {
  cells_.Clear();
  styles_ = StylePool();
  formulas_.clear();
  runs_.clear();
  notes_.clear();
  merged_.clear();
  column_widths_.clear();
  hidden_columns_.Clear();
  row_heights_.clear();
  hidden_rows_.clear();
  row_outlines_.clear();
  column_outlines_.clear();
  outline_summary_below = true;
  outline_summary_right = true;
  charts_.clear();
  charts_left_to_file_.clear();
  shapes_.clear();
  file_list_validations.clear();
}

// Reads the size from the fixed start of a PNG: 8 bytes of signature, 4 of chunk length, the type
// "IHDR" at 12, the width at 16 and the height at 20, which makes 24 bytes the least that will do.
// The rest of the image is not checked.
bool PngSize(const std::string& bytes, int& width, int& height) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || bytes.compare(0, 8, std::string(reinterpret_cast<const char*>(kSig), 8)) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return false;
  // PNG numbers have their highest byte first: 00 00 01 40 is 320. The casts to unsigned char stop
  // a byte from 0x80 up from spreading its sign over the higher bytes.
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
  };
  width = int(be32(16));
  height = int(be32(20));
  // A size beyond the range of int comes out negative and is refused along with 0.
  return width > 0 && height > 0;
}

}  // namespace velantis

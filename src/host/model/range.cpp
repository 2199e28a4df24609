/*
 * Turns operations on a block of cells into calls on the worksheet that holds them. A range
 * carries only a sheet pointer and a block, so changes land in the sheet, which must outlive the
 * range. Single reads take the top-left cell, while many block operations first go through
 * Effective(), which cuts whole rows and columns down to the used part. Format setters share
 * Format(), which works on the sheet's style pool; borders go cell by cell instead.
 */
#include "host/model/range.h"

#include <algorithm>

#include "host/model/host_error.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"

namespace velantis {

std::string Range::Address(bool absolute) const { return RangeAddress(ref_, absolute); }

// Cells(1, 1) is the top-left itself, hence the minus one on each axis. The result is not confined
// to this range: on B2:C3, Cells(4, 1) gives row 2 + 4 - 1 = 5, so B5.
Range Range::Cells(int row, int col) const {
  return Range(*sheet_, RangeRef::Cell(ref_.first.row + row - 1, ref_.first.col + col - 1));
}

Range Range::Offset(int rows, int cols) const {
  RangeRef r = ref_;
  r.first.row += rows;
  r.last.row += rows;
  r.first.col += cols;
  r.last.col += cols;
  // Whole rows cannot move sideways: their last column is already kMaxColumns, so Offset(0, 1)
  // throws. The same holds for moving whole columns down.
  if (r.first.row < 1 || r.first.col < 1 || r.last.row > kMaxRows || r.last.col > kMaxColumns)
    throw HostError("The offset range lies outside the sheet.");
  return Range(*sheet_, r);
}

Range Range::Resize(int rows, int cols) const {
  if (rows < 1 || cols < 1) throw HostError("A range needs at least one row and one column.");
  return Range(*sheet_, RangeRef{ref_.first, {ref_.first.row + rows - 1, ref_.first.col + cols - 1}});
}

Range Range::EntireRow() const {
  return Range(*sheet_, RangeRef::Block(ref_.first.row, 1, ref_.last.row, kMaxColumns));
}

Range Range::EntireColumn() const {
  return Range(*sheet_, RangeRef::Block(1, ref_.first.col, kMaxRows, ref_.last.col));
}

RangeRef Range::Effective() const {
  if (!ref_.IsWholeRows() && !ref_.IsWholeColumns()) return ref_;
  auto used = sheet_->UsedRange();
  RangeRef r = ref_;
  if (!used) {
    r.last = r.first;  // nothing stored: act on one cell, harmless
    r.first = {std::max(1, r.first.row), std::max(1, r.first.col)};
    r.last = r.first;
    return r;
  }
  // The inner max keeps the block from turning inside out when it starts past the used cells. With
  // data ending at C40, column E becomes E1:E40: the last row is min(kMaxRows, max(40, 1)) = 40
  // and the last column min(5, max(3, 5)) = 5.
  r.last.row = std::min(r.last.row, std::max(used->last.row, r.first.row));
  r.last.col = std::min(r.last.col, std::max(used->last.col, r.first.col));
  return r;
}

// ---- Values ---------------------------------------------------------------------------------

CellValue Range::Value() const { return sheet_->Value(ref_.first.row, ref_.first.col); }

void Range::SetValue(const CellValue& v) {
  RangeRef r = Effective();
  for (int row = r.first.row; row <= r.last.row; ++row)
    for (int col = r.first.col; col <= r.last.col; ++col) sheet_->SetValue(row, col, v);
}

std::vector<std::vector<CellValue>> Range::Values() const {
  RangeRef r = Effective();
  std::vector<std::vector<CellValue>> out(std::size_t(r.Rows()));
  for (int row = r.first.row; row <= r.last.row; ++row) {
    auto& line = out[std::size_t(row - r.first.row)];
    line.reserve(std::size_t(r.Columns()));
    for (int col = r.first.col; col <= r.last.col; ++col) line.push_back(sheet_->Value(row, col));
  }
  return out;
}

void Range::SetValues(const std::vector<std::vector<CellValue>>& values) {
  sheet_->SetValues(ref_.first.row, ref_.first.col, values);
}

// The vector's length decides how far the write goes, not the size of the range: three values on
// B2 fill B2:B4, and an empty vector writes nothing.
void Range::SetColumn(const std::vector<CellValue>& values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    sheet_->SetValue(ref_.first.row + int(i), ref_.first.col, values[i]);
}

void Range::SetRow(const std::vector<CellValue>& values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    sheet_->SetValue(ref_.first.row, ref_.first.col + int(i), values[i]);
}

std::string Range::Formula() const { return sheet_->Formula(ref_.first.row, ref_.first.col); }

void Range::SetFormula(const std::string& a1_formula, const CellValue& cached) {
  for (int row = ref_.first.row; row <= ref_.last.row; ++row)
    for (int col = ref_.first.col; col <= ref_.last.col; ++col)
      sheet_->SetFormula(row, col, a1_formula, cached);
}

void Range::SetFormulaR1C1(const std::string& r1c1_formula, const CellValue& cached) {
  for (int row = ref_.first.row; row <= ref_.last.row; ++row)
    for (int col = ref_.first.col; col <= ref_.last.col; ++col)
      sheet_->SetFormulaR1C1(row, col, r1c1_formula, cached);
}

bool Range::HasFormula() const { return !Formula().empty(); }

// ---- Clearing and copying -------------------------------------------------------------------

namespace {
template <class Fn>
void ForEach(const RangeRef& r, Fn fn) {
  for (int row = r.first.row; row <= r.last.row; ++row)
    for (int col = r.first.col; col <= r.last.col; ++col) fn(row, col);
}
}  // namespace

void Range::Clear() {
  sheet_->ClearCells(Effective(), true, true, true);
  // Merged ranges lying inside the cleared block are undone.
  std::vector<RangeRef> inside;
  // Matches are collected first so that UnMerge does not run while the list is being walked. The
  // test uses ref_ rather than the trimmed block, so merges beyond the used cells are undone too,
  // while one that only partly overlaps stays.
  for (const auto& m : sheet_->MergedRanges())
    if (ref_.Contains(m.first) && ref_.Contains(m.last)) inside.push_back(m);
  for (const auto& m : inside) sheet_->UnMerge(m);
}

void Range::ClearContents() {
  sheet_->ClearCells(Effective(), true, false, false);
}

void Range::ClearFormats() {
  sheet_->ClearCells(Effective(), false, true, false);
}

void Range::ClearNotes() {
  sheet_->ClearCells(Effective(), false, false, true);
}

// Values go first and formulas after, so that a formula cell ends with its formula, and the source
// value as the cached result, rather than with the value alone.
void Range::CopyTo(const Range& destination) const {
  CopyValuesTo(destination);
  CopyFormatsTo(destination);
  RangeRef r = Effective();
  Worksheet& dst = destination.sheet();
  // Only the destination's top-left counts; its size is ignored. Copying from B2 to D5 gives dr =
  // 3 and dc = 2, so C3 lands in E6.
  int dr = destination.Row() - r.first.row, dc = destination.Column() - r.first.col;
  ForEach(r, [&](int row, int col) {
    const std::string& f = sheet_->Formula(row, col);
    if (!f.empty()) dst.SetFormula(row + dr, col + dc, f, sheet_->Value(row, col));
    if (auto n = sheet_->Note(row, col)) dst.SetNote(row + dr, col + dc, *n);
    const auto& runs = sheet_->Runs(row, col);
    if (!runs.empty()) dst.SetRuns(row + dr, col + dc, runs);
  });
}

void Range::CopyValuesTo(const Range& destination) const {
  RangeRef r = Effective();
  Worksheet& dst = destination.sheet();
  int dr = destination.Row() - r.first.row, dc = destination.Column() - r.first.col;
  auto values = Values();  // read first: source and destination may overlap
  for (int row = 0; row < r.Rows(); ++row)
    for (int col = 0; col < r.Columns(); ++col)
      dst.SetValue(r.first.row + row + dr, r.first.col + col + dc, values[row][col]);
}

void Range::CopyFormatsTo(const Range& destination) const {
  RangeRef r = Effective();
  Worksheet& dst = destination.sheet();
  int dr = destination.Row() - r.first.row, dc = destination.Column() - r.first.col;
  std::vector<CellStyle> styles;
  // All styles are read before any is written, which keeps an overlapping copy from reading styles
  // it has just set. The second pass visits the cells in the same row-by-row order, and that is
  // what lets the running index i match each style to its cell.
  ForEach(r, [&](int row, int col) { styles.push_back(sheet_->Style(row, col)); });
  std::size_t i = 0;
  ForEach(r, [&](int row, int col) {
    const CellStyle& s = styles[i++];
    // A default style is skipped where the destination has no stored cell, leaving blank stretches
    // untouched. A stored cell still gets it, or its old format would survive the copy.
    if (s == CellStyle{} && !dst.FindCell(row + dr, col + dc)) return;
    dst.SetStyle(row + dr, col + dc, s);
  });
  for (const auto& m : sheet_->MergedRanges()) {
    // Only merges wholly inside the source are carried over, and only to another sheet, so Merge
    // never works on the sheet whose list is being walked.
    if (r.Contains(m.first) && r.Contains(m.last) && &dst != sheet_) {
      dst.Merge(RangeRef::Block(m.first.row + dr, m.first.col + dc, m.last.row + dr, m.last.col + dc));
    }
  }
}

// ---- Formats --------------------------------------------------------------------------------

const CellStyle& Range::Style() const { return sheet_->Style(ref_.first.row, ref_.first.col); }

// The edit runs once per distinct style, not once per cell: a thousand cells in two styles mean
// two calls. It must therefore depend on nothing but the style it is given.
void Range::Format(const std::function<void(CellStyle&)>& edit) {
  // Cells sharing a style share the edited style: edit each distinct style once.
  std::unordered_map<std::uint32_t, std::uint32_t> done;
  StylePool& pool = sheet_->styles();
  ForEach(Effective(), [&](int row, int col) {
    std::uint32_t old = sheet_->StyleIndex(row, col);
    auto it = done.find(old);
    if (it == done.end()) {
      // The edit works on a copy because cells outside this range may use the same pool entry.
      // Intern then returns the index of an equal style or of a new one.
      CellStyle s = pool.Get(old);
      edit(s);
      it = done.emplace(old, pool.Intern(s)).first;
    }
    sheet_->SetStyleIndex(row, col, it->second);
  });
}

void Range::SetNumberFormat(const std::string& format) {
  Format([&](CellStyle& s) { s.number_format = format.empty() ? "General" : format; });
}
std::string Range::NumberFormat() const { return Style().number_format; }
void Range::SetFontName(const std::string& name) { Format([&](CellStyle& s) { s.font.name = name; }); }
void Range::SetFontSize(double size) { Format([&](CellStyle& s) { s.font.size = size; }); }
void Range::SetBold(bool on) { Format([&](CellStyle& s) { s.font.bold = on; }); }
void Range::SetItalic(bool on) { Format([&](CellStyle& s) { s.font.italic = on; }); }
void Range::SetUnderline(Underline u) { Format([&](CellStyle& s) { s.font.underline = u; }); }
void Range::SetFontColour(Colour c) { Format([&](CellStyle& s) { s.font.colour = c; }); }
void Range::SetFont(const Font& f) { Format([&](CellStyle& s) { s.font = f; }); }
void Range::SetFill(Colour c) {
  Format([&](CellStyle& s) {
    s.fill.pattern = FillPattern::Solid;
    s.fill.colour = c;
  });
}
void Range::ClearFill() { Format([&](CellStyle& s) { s.fill = Fill{}; }); }
void Range::SetHorizontalAlignment(HAlign a) { Format([&](CellStyle& s) { s.alignment.horizontal = a; }); }
void Range::SetVerticalAlignment(VAlign a) { Format([&](CellStyle& s) { s.alignment.vertical = a; }); }
void Range::SetWrapText(bool on) { Format([&](CellStyle& s) { s.alignment.wrap = on; }); }
void Range::SetOrientation(int degrees) { Format([&](CellStyle& s) { s.alignment.orientation = degrees; }); }

// Borders bypass Format() because the side to change depends on the cell's position, not on its
// style.
void Range::SetBorder(Edge edge, LineStyle style, BorderWeight weight, Colour colour) {
  Border b{style, weight, colour};
  RangeRef r = Effective();
  auto set = [&](int row, int col, Border Borders::*side) {
    // Only one side of the copy changes before it is written back, so a corner cell can take two
    // edges from successive calls.
    CellStyle s = sheet_->Style(row, col);
    s.borders.*side = b;
    sheet_->SetStyle(row, col, s);
  };
  switch (edge) {
    case Edge::Left:
      for (int row = r.first.row; row <= r.last.row; ++row) set(row, r.first.col, &Borders::left);
      break;
    case Edge::Right:
      for (int row = r.first.row; row <= r.last.row; ++row) set(row, r.last.col, &Borders::right);
      break;
    case Edge::Top:
      for (int col = r.first.col; col <= r.last.col; ++col) set(r.first.row, col, &Borders::top);
      break;
    case Edge::Bottom:
      for (int col = r.first.col; col <= r.last.col; ++col) set(r.last.row, col, &Borders::bottom);
      break;
    case Edge::InsideVertical:
      // Each inner line belongs to two cells, so both record it: on B2:D2 the pairs are B right
      // with C left, then C right with D left. Stopping before the last column leaves the outer
      // edge alone, and a single column has nothing to draw.
      for (int row = r.first.row; row <= r.last.row; ++row)
        for (int col = r.first.col; col < r.last.col; ++col) {
          set(row, col, &Borders::right);
          set(row, col + 1, &Borders::left);
        }
      break;
    case Edge::InsideHorizontal:
      for (int row = r.first.row; row < r.last.row; ++row)
        for (int col = r.first.col; col <= r.last.col; ++col) {
          set(row, col, &Borders::bottom);
          set(row + 1, col, &Borders::top);
        }
      break;
  }
}

void Range::BorderAround(LineStyle style, BorderWeight weight, Colour colour) {
  for (Edge e : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) SetBorder(e, style, weight, colour);
}

void Range::SetAllBorders(LineStyle style, BorderWeight weight, Colour colour) {
  for (Edge e : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom, Edge::InsideVertical,
                 Edge::InsideHorizontal})
    SetBorder(e, style, weight, colour);
}

void Range::SetCharactersFont(int start, int length, const std::function<void(Font&)>& edit) {
  int row = ref_.first.row, col = ref_.first.col;
  CellValue v = sheet_->Value(row, col);
  if (!v.IsText() || length <= 0) return;
  std::size_t n = Utf8Length(v.Text());
  // On "Hello", start 2 and length 3 give from = 1 and to = 4, so "ell" changes. A start below 1
  // counts as 1, and the length is clipped at the end of the text.
  std::size_t from = std::size_t(std::max(1, start) - 1);
  if (from >= n) return;
  std::size_t to = std::min(n, from + std::size_t(length));
  // Expand the cell's runs to one font per character, edit, then join equal neighbours.
  Font base = sheet_->Style(row, col).font;
  std::vector<Font> per_char(n, base);
  for (const auto& run : sheet_->Runs(row, col))
    for (std::size_t i = run.start; i < std::min(n, run.start + run.length); ++i) per_char[i] = run.font;
  for (std::size_t i = from; i < to; ++i) edit(per_char[i]);
  // The rebuilt runs cover the whole text without gaps. If only "ell" of "Hello" differs, they
  // start at 0, 1 and 4 with lengths 1, 3 and 1.
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < n; ++i) {
    if (!runs.empty() && runs.back().font == per_char[i]) {
      ++runs.back().length;
    } else {
      runs.push_back(TextRun{i, 1, per_char[i]});
    }
  }
  // One run in the cell's own font adds nothing to its style, so an empty list is stored instead.
  if (runs.size() == 1 && runs[0].font == base) runs.clear();
  sheet_->SetRuns(row, col, std::move(runs));
}

// ---- Merging, notes, sizes ------------------------------------------------------------------

void Range::Merge() { sheet_->Merge(ref_); }
void Range::UnMerge() { sheet_->UnMerge(ref_); }
bool Range::IsMerged() const { return sheet_->MergeAreaOf(ref_.first.row, ref_.first.col).has_value(); }
std::optional<std::string> Range::Note() const { return sheet_->Note(ref_.first.row, ref_.first.col); }
void Range::SetNote(const std::string& text) { sheet_->SetNote(ref_.first.row, ref_.first.col, text); }
double Range::ColumnWidth() const { return sheet_->ColumnWidth(ref_.first.col); }

void Range::SetColumnWidth(double width) {
  for (int col = ref_.first.col; col <= ref_.last.col; ++col) sheet_->SetColumnWidth(col, width);
}

double Range::RowHeight() const { return sheet_->RowHeight(ref_.first.row); }

void Range::SetRowHeight(double points) {
  // Whole columns reach the sheet's last row, so heights are set only down to the last used one,
  // and at least on the first row.
  int last = ref_.IsWholeColumns() ? std::max(ref_.first.row, sheet_->LastUsedRow()) : ref_.last.row;
  for (int row = ref_.first.row; row <= last; ++row) sheet_->SetRowHeight(row, points);
}

void Range::SetColumnsHidden(bool hidden) {
  sheet_->SetColumnsHidden(ref_.first.col, ref_.last.col, hidden);
}

void Range::SetRowsHidden(bool hidden) {
  for (int row = ref_.first.row; row <= ref_.last.row; ++row) sheet_->SetRowHidden(row, hidden);
}

void Range::AutoFitColumns() {
  if (ref_.IsWholeColumns()) sheet_->AutoFitColumns(ref_.first.col, ref_.last.col);
  else sheet_->AutoFitColumns(ref_.first.col, ref_.last.col, ref_.first.row, ref_.last.row);
}

void Range::AutoFitRows() {
  RangeRef r = Effective();
  sheet_->AutoFitRows(r.first.row, r.last.row);
}

double Range::Left() const { return sheet_->ColumnLeft(ref_.first.col); }
double Range::Top() const { return sheet_->RowTop(ref_.first.row); }
// Measured to the start of the next column, so the last one counts in full: for B:C it is
// ColumnLeft(4) - ColumnLeft(2).
double Range::Width() const { return sheet_->ColumnLeft(ref_.last.col + 1) - Left(); }
double Range::Height() const { return sheet_->RowTop(ref_.last.row + 1) - Top(); }

void Range::Select() {
  // ChangedSinceRead() compares both fields, so a new selection alone makes the sheet count as
  // changed. The sheet itself is not activated here.
  sheet_->selection = ref_;
  sheet_->active_cell = ref_.first;
}

}  // namespace velantis

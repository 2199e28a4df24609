#pragma once

// A block of cells of one worksheet, the way the host's Range object is driven: values,
// formulas, formats, merging, borders, notes, sizes. A Range is a cheap value (sheet + block);
// whole-row and whole-column ranges act on the used cells only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/model/address.h"
#include "host/model/cell_value.h"
#include "host/model/style.h"

namespace velantis {

class Worksheet;

class Range {
 public:
  Range(Worksheet& sheet, RangeRef ref) : sheet_(&sheet), ref_(ref) {}

  Worksheet& sheet() const { return *sheet_; }
  const RangeRef& ref() const { return ref_; }
  int Row() const { return ref_.first.row; }
  int Column() const { return ref_.first.col; }
  int RowCount() const { return ref_.Rows(); }
  int ColumnCount() const { return ref_.Columns(); }
  // "$A$1:$C$3" (absolute, the host's default) or "A1:C3".
  std::string Address(bool absolute = true) const;

  // The cell at (row, col) counted from this range's top-left, 1-based like Range.Cells(r, c).
  Range Cells(int row, int col) const;
  Range Offset(int rows, int cols) const;
  Range Resize(int rows, int cols) const;
  Range EntireRow() const;
  Range EntireColumn() const;

  // ---- Values -----------------------------------------------------------------------------
  CellValue Value() const;                 // the top-left cell's value
  void SetValue(const CellValue& v);       // every cell of the range
  std::vector<std::vector<CellValue>> Values() const;  // [row][col]
  // Writes from the top-left; a block larger than the range is written whole.
  void SetValues(const std::vector<std::vector<CellValue>>& values);
  void SetColumn(const std::vector<CellValue>& values);  // downwards from the top-left
  void SetRow(const std::vector<CellValue>& values);     // rightwards from the top-left
  std::string Formula() const;             // the top-left cell's formula ("" when none)
  void SetFormula(const std::string& a1_formula, const CellValue& cached = {});
  void SetFormulaR1C1(const std::string& r1c1_formula, const CellValue& cached = {});
  bool HasFormula() const;

  // ---- Clearing and copying ---------------------------------------------------------------
  void Clear();          // values, formulas, formats, notes; merges inside are undone
  void ClearContents();  // values and formulas; formats and notes stay
  void ClearFormats();
  void ClearNotes();
  void CopyTo(const Range& destination) const;         // values, formulas, formats, notes
  void CopyValuesTo(const Range& destination) const;   // values only (formulas become values)
  void CopyFormatsTo(const Range& destination) const;  // number format, font, fill, borders...

  // ---- Formats ----------------------------------------------------------------------------
  const CellStyle& Style() const;  // the top-left cell's style
  // Applies `edit` to the style of every cell of the range.
  void Format(const std::function<void(CellStyle&)>& edit);
  void SetNumberFormat(const std::string& format);
  std::string NumberFormat() const;
  void SetFontName(const std::string& name);
  void SetFontSize(double size);
  void SetBold(bool on = true);
  void SetItalic(bool on = true);
  void SetUnderline(Underline u = Underline::Single);
  void SetFontColour(Colour c);
  void SetFont(const Font& f);
  void SetFill(Colour c);  // solid fill
  void ClearFill();        // no fill (xlNone)
  void SetHorizontalAlignment(HAlign a);
  void SetVerticalAlignment(VAlign a);
  void SetWrapText(bool on = true);
  void SetOrientation(int degrees);
  // One edge of the range; InsideVertical/InsideHorizontal set the lines between cells.
  void SetBorder(Edge edge, LineStyle style = LineStyle::Continuous,
                 BorderWeight weight = BorderWeight::Thin, Colour colour = {});
  void BorderAround(LineStyle style = LineStyle::Continuous,
                    BorderWeight weight = BorderWeight::Thin, Colour colour = {});
  // All edges and inside lines (Range.Borders.LineStyle).
  void SetAllBorders(LineStyle style = LineStyle::Continuous,
                     BorderWeight weight = BorderWeight::Thin, Colour colour = {});
  // Font of characters [start, start+length) of the top-left text cell (1-based start like
  // Characters(Start, Length)).
  void SetCharactersFont(int start, int length, const std::function<void(Font&)>& edit);

  // ---- Merging, notes, sizes --------------------------------------------------------------
  void Merge();
  void UnMerge();
  bool IsMerged() const;  // the top-left cell lies in a merged range
  std::optional<std::string> Note() const;
  void SetNote(const std::string& text);  // on the top-left cell
  double ColumnWidth() const;             // of the first column
  void SetColumnWidth(double width);      // every column of the range
  double RowHeight() const;
  void SetRowHeight(double points);
  void SetColumnsHidden(bool hidden);
  void SetRowsHidden(bool hidden);
  void AutoFitColumns();
  void AutoFitRows();
  // Top-left corner and size in points.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;

  // Makes the range the selection and its top-left the active cell (Select).
  void Select();

 private:
  // The block limited to the used cells for whole rows / columns.
  RangeRef Effective() const;
  Worksheet* sheet_;
  RangeRef ref_;
};

}  // namespace velantis

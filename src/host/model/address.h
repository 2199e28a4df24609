#pragma once

// Cell and range addresses: "A1" and "R1C1" text, row/column numbers, and the conversions
// between them. Every parse of an address in the program goes through here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velantis {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// One cell, 1-based row and column.
struct CellRef {
  int row = 1;
  int col = 1;
  friend bool operator==(const CellRef&, const CellRef&) = default;
  friend auto operator<=>(const CellRef&, const CellRef&) = default;
};

// A rectangular block of cells, inclusive corners (first.row <= last.row, first.col <= last.col).
struct RangeRef {
  CellRef first;
  CellRef last;
  friend bool operator==(const RangeRef&, const RangeRef&) = default;

  int Rows() const { return last.row - first.row + 1; }
  int Columns() const { return last.col - first.col + 1; }
  std::int64_t CellCount() const { return std::int64_t(Rows()) * Columns(); }
  bool Contains(CellRef c) const {
    return c.row >= first.row && c.row <= last.row && c.col >= first.col && c.col <= last.col;
  }
  bool Intersects(const RangeRef& o) const {
    return !(o.last.row < first.row || o.first.row > last.row || o.last.col < first.col ||
             o.first.col > last.col);
  }
  bool IsSingleCell() const { return first == last; }
  bool IsWholeColumns() const { return first.row == 1 && last.row == kMaxRows; }
  bool IsWholeRows() const { return first.col == 1 && last.col == kMaxColumns; }
  static RangeRef Cell(int row, int col) { return {{row, col}, {row, col}}; }
  static RangeRef Block(int row1, int col1, int row2, int col2);  // corners in any order
};

// "A" for 1, "Z" for 26, "AA" for 27 ... "XFD" for 16384. Empty text outside that span.
std::string ColumnLetters(int col);
// 1 for "A" / "a", 0 for anything that is not a column name.
int ColumnNumber(std::string_view letters);

// "B3" (relative) or "$B$3" (absolute) for row 3, column 2.
std::string CellAddress(int row, int col, bool absolute = false);
std::string CellAddress(CellRef c, bool absolute = false);
// "A1:C5", or "A1" for a single cell; absolute adds the dollar signs.
std::string RangeAddress(const RangeRef& r, bool absolute = false);
// "R3C2" / "R3C2:R5C4".
std::string RangeAddressR1C1(const RangeRef& r);

// Parses "B3", "$B$3", "A1:C5", "A:C" (whole columns), "3:5" (whole rows), "R3C2",
// "R3C2:R5C4", with or without dollar signs and spaces around. Nothing when the text is not an
// address.
std::optional<RangeRef> ParseRangeAddress(std::string_view text);
std::optional<CellRef> ParseCellAddress(std::string_view text);

// A reference with an optional sheet: "Sheet1!$A$1:$A$10", "'My sheet'!B2", "=Input!C5".
struct SheetRangeRef {
  std::string sheet;  // empty when the text named no sheet
  RangeRef range;
  friend bool operator==(const SheetRangeRef&, const SheetRangeRef&) = default;
};
std::optional<SheetRangeRef> ParseSheetReference(std::string_view text);
// "'My sheet'!$A$1:$A$10" (quotes only when the name needs them), absolute addresses.
std::string SheetReferenceText(const std::string& sheet, const RangeRef& r);
// The sheet name as a formula needs it: quoted when it has spaces or other signs.
std::string QuoteSheetName(const std::string& sheet);

// Turns the references of an R1C1 formula ("=SUM(R[-3]C:R[-1]C)", "=R2C3*2") into A1 form
// for the cell `at` ("=SUM(B1:B3)"). Text inside double quotes is left alone.
std::string FormulaR1C1ToA1(std::string_view formula, CellRef at);

// Moves the relative references of an A1 formula by `rows` and `cols` (as copying a formula
// to another cell does); "$" parts stay. Text inside double quotes is left alone.
std::string ShiftFormula(std::string_view formula, int rows, int cols);

}  // namespace velantis

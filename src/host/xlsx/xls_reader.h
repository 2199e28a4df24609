#pragma once

// Reading legacy .xls workbooks (freexl): sheet names and cell values only.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/model/cell_value.h"

namespace velantis {

struct XlsSheet {
  std::string name;
  // The filled cells by (row, col), 0-based, in row order.
  std::map<std::pair<int, int>, CellValue> cells;
  // Cells (row, col, 0-based) whose number is a date or time serial (the file showed it as
  // a date, a date and time, or a time).
  std::set<std::pair<int, int>> dates;
  CellValue Value(int row, int col) const;  // 0-based; empty outside the sheet
};

struct XlsWorkbook {
  std::vector<XlsSheet> sheets;
  const XlsSheet* Find(const std::string& name) const;  // case-insensitive
};

// Throws HostError naming the file when it cannot be opened or is no .xls workbook. The file is
// read in a child process: a file that brings the .xls library down (it has faults of its own on
// damaged files) is an error naming the file, not the end of this program.
XlsWorkbook ReadXlsWorkbook(const std::string& path);

// True when the file begins as a compound document does: the container of the legacy .xls format,
// and of a workbook encrypted with a password to open.
bool IsCompoundFile(const std::string& path);

}  // namespace velantis

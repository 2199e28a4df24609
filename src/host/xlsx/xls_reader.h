#pragma once

// Reading legacy .xls workbooks (freexl): sheet names and cell values only.

#include <string>
#include <vector>

#include "host/model/cell_value.h"

namespace velantis {

struct XlsSheet {
  std::string name;
  // cells[row][col], 0-based; rows are as long as the sheet's used columns.
  std::vector<std::vector<CellValue>> cells;
};

struct XlsWorkbook {
  std::vector<XlsSheet> sheets;
  const XlsSheet* Find(const std::string& name) const;  // case-insensitive
};

// Throws HostError naming the file when it cannot be opened or is no .xls workbook.
XlsWorkbook ReadXlsWorkbook(const std::string& path);

}  // namespace velantis

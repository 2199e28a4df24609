#pragma once

// What the settings import and the logger-workbook converter need of a workbook they read: open
// it read-only from .xlsx/.xlsm or legacy .xls, and the cell tests they share (keyword match,
// numeric cell, date cell).

#include <memory>
#include <string>

#include "host/model/cell_value.h"

namespace velantis {

class Workbook;
class Worksheet;

// Loads a workbook for reading only: .xlsx/.xlsm (a zip package) or a legacy .xls (cell values;
// date cells keep a date number format). Its sheets keep the names the file gives them, whatever
// they are, and nothing of it is ever saved (Workbook::read_only). Throws HostError with a
// message naming the file when it cannot be read.
std::unique_ptr<Workbook> OpenWorkbookReadOnly(const std::string& path);

// The text after the last "\" or "/" of a path (the whole path when there is none).
std::string FileNameOfPath(const std::string& path);

// True when `keyword` occurs in the cell's text, ignoring case (ASCII letters).
bool CellContains(const CellValue& value, const std::string& keyword);

// True when the cell holds a number shown as a date or time.
bool IsDateCell(const Worksheet& sheet, int row, int col);

// True when the cell holds a number (not a date) or a text that reads as a number.
bool IsNumericCell(const Worksheet& sheet, int row, int col);

// The cell's text without leading and trailing blanks.
std::string TrimmedText(const CellValue& value);

}  // namespace velantis

/*
 * Reads a workbook into the host's model, choosing the reader by the first two bytes of the file,
 * and answers the cell questions the importers ask. OpenWorkbookReadOnly sends a zip to the .xlsx
 * loader; other input goes to FromXls, which builds the model sheet by sheet from cell values and
 * one date style. That style matters afterwards: IsDateCell and IsNumericCell tell a date from a
 * plain number by the cell's number format alone.
 */
#include "import/import_workbook_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "host/xlsx/xls_reader.h"
#include "host/xlsx/xlsx_reader.h"

namespace velantis {

namespace {

bool IsZipPackage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[2] = {0, 0};
  in.read(magic, 2);
  return in.gcount() == 2 && magic[0] == 'P' && magic[1] == 'K';
}

std::unique_ptr<Workbook> FromXls(const std::string& path) {
  const XlsWorkbook xls = ReadXlsWorkbook(path);
  auto wb = std::make_unique<Workbook>();
  wb->read_only = true;
  CellStyle dateStyle;
  dateStyle.number_format = "dd/mm/yyyy";
  for (const XlsSheet& sheet : xls.sheets) {
    Worksheet& ws = wb->AddWorksheet(sheet.name, wb->SheetCount() > 0
                                                     ? SheetPosition::After(wb->SheetAt(wb->SheetCount()))
                                                     : SheetPosition{});
    for (const auto& [at, v] : sheet.cells) {
      if (v.IsEmpty()) continue;
      // The reader's positions count from 0 and the worksheet's from 1, so (0, 0) becomes A1.
      ws.SetValue(at.first + 1, at.second + 1, v);
      if (sheet.dates.count(at) != 0) ws.SetStyle(at.first + 1, at.second + 1, dateStyle);
    }
  }
  if (wb->SheetCount() > 0) wb->Activate(wb->SheetAt(1));
  wb->set_path(path);
  return wb;
}

}  // namespace

std::unique_ptr<Workbook> OpenWorkbookReadOnly(const std::string& path) {
  const bool zip = IsZipPackage(path);
  std::error_code ec;
  // A path that is no regular file, such as a missing one, passes this check and is left to the
  // .xls reader.
  if (!zip && std::filesystem::is_regular_file(path, ec) && !IsCompoundFile(path))
    throw HostError("'" + path + "' is not a workbook (neither an .xlsx nor an .xls file; it may be a text file or "
                    "another kind of document).");
  std::unique_ptr<Workbook> wb = zip ? LoadWorkbookXlsx(path, nullptr, WorkbookUse::OnlyRead) : FromXls(path);
  wb->set_path(path);
  wb->saved = true;
  return wb;
}

std::string FileNameOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CellContains(const CellValue& value, const std::string& keyword) {
  if (value.IsEmpty()) return false;
  // An empty keyword is found in any cell that is not empty.
  return AsciiLower(value.AsText()).find(AsciiLower(keyword)) != std::string::npos;
}

bool IsDateCell(const Worksheet& sheet, int row, int col) {
  return sheet.Value(row, col).IsNumber() && IsDateFormat(sheet.Style(row, col).number_format);
}

bool IsNumericCell(const Worksheet& sheet, int row, int col) {
  const CellValue v = sheet.Value(row, col);
  // A number in a date format ends here as false; a text is tested without its outer blanks, so "
  // 12 " counts as numeric.
  if (v.IsNumber()) return !IsDateFormat(sheet.Style(row, col).number_format);
  if (v.IsText()) return IsNumericText(TrimmedText(v));
  return false;
}

std::string TrimmedText(const CellValue& value) { return TrimBlanks(value.AsText()); }

}  // namespace velantis

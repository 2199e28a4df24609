#include "host/xlsx/xls_reader.h"

#include <freexl.h>

#include <cstdio>
#include <filesystem>

#include "host/model/host_error.h"
#include "host/model/workbook.h"

namespace velantis {

namespace {

// Days from 1899-12-30 to y-m-d (the serial day count of dates in cells).
long DaySerial(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}

// "2013-01-31", "2013-01-31 10:20:30" or "10:20:30" to a serial; nothing when unreadable.
std::optional<double> DateTextToSerial(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3)
    return double(DaySerial(y, mo, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
  if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) return (h * 3600 + mi * 60 + s) / 86400.0;
  return std::nullopt;
}

class XlsHandle {
 public:
  explicit XlsHandle(const std::string& path) {
    int rc = freexl_open(path.c_str(), &handle_);
    if (rc == FREEXL_OK && !handle_) {
      // The reader takes the file for a workbook but builds nothing from it: a form of the .xls
      // format it does not support (LibreOffice writes such files), not a damaged file.
      throw HostError("The .xls workbook '" + path +
                      "' is written in a form of the .xls format that this program cannot read (as "
                      "LibreOffice writes it, for instance). Save it as an .xlsx workbook and open that.");
    }
    if (rc != FREEXL_OK) {
      // freexl hands out its half-built handle on failure too; it must be closed.
      if (handle_) freexl_close(handle_);
      handle_ = nullptr;
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) throw HostError("The workbook file '" + path + "' does not exist.");
      if (rc == FREEXL_BIFF_INVALID_BOF || rc == FREEXL_CFBF_INVALID_SIGNATURE)
        throw HostError("'" + path + "' is not an .xls workbook.");
      throw HostError("The .xls workbook '" + path + "' cannot be read (it is damaged or of an unknown kind; code " +
                      std::to_string(rc) + ").");
    }
  }
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  XlsHandle(const XlsHandle&) = delete;
  XlsHandle& operator=(const XlsHandle&) = delete;
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

}  // namespace

CellValue XlsSheet::Value(int row, int col) const {
  if (row < 0 || col < 0 || std::size_t(row) >= cells.size() || std::size_t(col) >= cells[row].size()) return {};
  return cells[row][col];
}

const XlsSheet* XlsWorkbook::Find(const std::string& name) const {
  for (const auto& s : sheets)
    if (SheetNamesEqual(s.name, name)) return &s;
  return nullptr;
}

XlsWorkbook ReadXlsWorkbook(const std::string& path) {
  XlsHandle xls(path);
  const std::string damaged = "The .xls workbook '" + path + "' is damaged";
  unsigned int protected_file = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &protected_file) == FREEXL_OK && protected_file == FREEXL_BIFF_OBFUSCATED)
    throw HostError("The .xls workbook '" + path + "' is protected by a password and cannot be read.");
  unsigned int count = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) throw HostError(damaged + ".");
  XlsWorkbook out;
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), i, &name) != FREEXL_OK) throw HostError(damaged + " (sheet names).");
    if (freexl_select_active_worksheet(xls.get(), i) != FREEXL_OK) throw HostError(damaged + " (sheet " + name + ").");
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK) throw HostError(damaged + " (sheet " + name + ").");
    XlsSheet sheet;
    sheet.name = name ? name : "";
    sheet.cells.assign(rows, std::vector<CellValue>(cols));
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK) continue;
        switch (v.type) {
          case FREEXL_CELL_INT: sheet.cells[r][c] = double(v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: sheet.cells[r][c] = v.value.double_value; break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (v.value.text_value) sheet.cells[r][c] = std::string(v.value.text_value);
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            if (v.value.text_value) {
              if (auto serial = DateTextToSerial(v.value.text_value)) {
                sheet.cells[r][c] = *serial;
                sheet.dates.insert({int(r), int(c)});
              } else {
                sheet.cells[r][c] = std::string(v.value.text_value);
              }
            }
            break;
          default: break;
        }
      }
    }
    out.sheets.push_back(std::move(sheet));
  }
  return out;
}

}  // namespace velantis

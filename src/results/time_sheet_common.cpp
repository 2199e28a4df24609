/*
 * Serves the builders of time-based sheets with sheet lookup and deletion, month names read from a
 * data sheet, number texts and chart titles in two weights. Deletion switches the host's alerts
 * off just around the call that removes a sheet. TimeFixed follows the host's decimal separator,
 * while ShortestSingleText stays with the default locale.
 */
#include "results/time_sheet_common.h"

#include <cctype>

#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_text.h"

namespace velantis {

Workbook& TimeActiveWorkbook(Application& app) {
  Workbook* wb = app.ActiveWorkbook();
  if (!wb) throw HostError("No workbook is open.");
  return *wb;
}

Worksheet& TempDataSheet(Workbook& wb) { return wb.GetWorksheet("TempData"); }

std::string LongMonthName(const Worksheet& tempData, int month) {
  // Column 26 is Z. Months 1 to 12 take rows 2 to 13, and the short names follow in rows 14 to 25.
  return tempData.Value(month + 1, 26).AsText();
}

std::string ShortMonthName(const Worksheet& tempData, int month) {
  return tempData.Value(month + 13, 26).AsText();
}

std::string TimeFixed(const Application& app, double value, int decimals) {
  Locale locale = Locale::Default();
  if (!app.international.decimal_separator.empty()) {
    locale.decimal_separator = app.international.decimal_separator;
  }
  // Two decimals build the pattern "0.00"; zero or a negative count gives "0", without a decimal
  // point.
  return FormatNumber(value, decimals <= 0 ? "0" : "0." + std::string(std::size_t(decimals), '0'),
                      locale);
}

Colour IndexColour(int colourIndex) {
  // The host's automatic and none constants are both negative, so each ends up as the automatic
  // colour, as does 0.
  if (colourIndex <= 0) return Colour::Auto();
  return Colour::FromIndex(colourIndex);
}

int DeleteWorksheetsNamedExactly(Application& app, Workbook& wb, const std::string& name) {
  int deleted = 0;
  int i = 0;
  // SheetCount is read again on each pass because deletions shrink the list. After deleting
  // position 2 of 4, i falls back to 1 and the next pass looks at position 2 again, now holding
  // the former third sheet.
  while (i < wb.SheetCount()) {
    ++i;
    Sheet& sheet = wb.SheetAt(i);
    // The comparison is exact, so "Data" leaves "DATA" alone; a sheet of another kind is passed
    // over even if its name matches.
    if (sheet.kind() != SheetKind::Worksheet || sheet.name() != name) continue;
    sheet.Activate();
    app.display_alerts = false;
    wb.DeleteSheet(sheet);
    app.display_alerts = true;
    ++deleted;
    --i;  // the next sheet moved into this position
  }
  return deleted;
}

bool DeleteWorksheetNamed(Application& app, Workbook& wb, const std::string& name) {
  Worksheet* old = wb.FindWorksheet(name);
  if (!old) return false;
  app.display_alerts = false;
  wb.DeleteSheet(*old);
  app.display_alerts = true;
  return true;
}

void SetTitleWithLightTail(ChartTitle& title, const std::string& text, const std::string& keyword,
                           bool setTailSize, double tailSize) {
  title.Set(text);
  const std::size_t at = FindIgnoringCase(text, keyword);
  if (at == std::string::npos) return;
  TextRun tail;
  // Runs count characters, not bytes: a Greek title has two bytes to a letter.
  tail.start = Utf8Length(text.substr(0, at));
  // The run reaches the end of the title: with 10 characters and the keyword after the first 4,
  // start is 4 and length is 6.
  tail.length = Utf8Length(text) - tail.start;
  // The font is copied from the title, so the tail differs from it just in weight and, when asked
  // for, in size.
  tail.font = title.font;
  tail.font.bold = false;
  if (setTailSize) tail.font.size = tailSize;
  title.runs.push_back(tail);
}

std::string TimeStepMinutesText(long timeStepSeconds) {
  return FormatNumber(double(timeStepSeconds) / 60.0, "#");
}

std::string ShortestSingleText(float value) { return SingleText(value, Locale::Default()); }

}  // namespace velantis

/*
 * Words the message for a cell whose number lies outside the calendar, and returns nothing for
 * other cells.
 */
#include "host/model/calendar_cells.h"

#include "host/model/address.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "host/text/vb_text.h"

namespace velantis {

std::optional<std::string> DateOutOfRangeText(const Worksheet& sheet, int row, int col, const Locale& locale) {
  const CellValue value = sheet.Value(row, col);
  if (!value.IsNumber()) return std::nullopt;
  const double v = value.Number();
  // The upper limit is exclusive, so a time of day on the last date still passes.
  if (v >= kFirstCalendarSerial && v < kAfterLastCalendarSerial) return std::nullopt;
  return "The value in " + CellAddress(row, col) + ", " + DoubleText(v, locale) +
         ", is no date: dates run from 1900 to 9999 !!";
}

}  // namespace velantis

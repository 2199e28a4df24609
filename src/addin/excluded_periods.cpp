/*
 * Turns the periods typed on the Input sheet into the text file that lists data to leave out. The
 * block is laid out first if its title is absent, then rows are read from row 3 down until a blank
 * start cell, a refused period or the end of the range. Accepted periods collect in one string,
 * which is written in a single go at the end. The abort flag doubles as the loop's stop signal and
 * as the result for the caller.
 */
#include "addin/excluded_periods.h"

#include <string>

#include "host/locale/host_locale.h"
#include "host/model/calendar_cells.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/ui/ui.h"
#include "host/text/vb_text.h"
#include "velantis2_files.h"
#include "host/ui/problem_cell.h"

namespace velantis {
namespace {

constexpr int kColBF = 58, kColBG = 59;

// Empties and restyles BF1:BG301, so whatever stood there is lost; the caller therefore runs it
// only when the title is missing.
void LayOutBlock(Worksheet& input) {
  Range block = input.GetRange(1, kColBF, 301, kColBG);
  block.SetAllBorders(LineStyle::Double, BorderWeight::Thick);
  block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
  block.SetBorder(Edge::InsideVertical, LineStyle::None);
  block.SetFontSize(8);
  const Fill a3_fill = input.Style(3, 1).fill;
  block.Format([&](CellStyle& s) { s.fill = a3_fill; });
  block.SetColumnWidth(12);
  block.SetValue(CellValue());
  block.SetNumberFormat("d/m/yyyy hh:mm");
  block.SetFontColour(Colour::FromRgb(0));
  block.SetBold(false);
  // Rows 1 and 2 take A1's look after the block-wide formatting, which would otherwise overwrite
  // it.
  const CellStyle a1 = input.Style(1, 1);
  input.GetRange(1, kColBF, 2, kColBG).Format([&](CellStyle& s) {
    s.fill = a1.fill;
    s.font.size = a1.font.size;
    s.font.bold = a1.font.bold;
    s.font.colour = a1.font.colour;
  });
  input.SetValue(1, kColBF, CellValue(kPeriodsTitle));
  input.SetValue(1, kColBG, CellValue());
  input.SetValue(2, kColBF, CellValue("FROM"));
  input.SetValue(2, kColBG, CellValue("TO"));
  // A1's font size was applied to both heading rows, so the FROM and TO row is set back to 8.
  input.GetRange(2, kColBF, 2, kColBG).SetFontSize(8);
}

// The date a cell holds: a number with a date format, or a text the locale reads as a date.
std::optional<double> CellDate(const Worksheet& sheet, int row, int col, const Locale& locale) {
  const CellValue v = sheet.Value(row, col);
  if (v.IsNumber()) {
    // A bare number is not taken as a date: the same value counts or not depending on its cell's
    // number format.
    if (IsDateFormat(sheet.Style(row, col).number_format)) return sheet.workbook().DateOfSerial(v.Number());
    return std::nullopt;
  }
  if (v.IsText()) return ParseLocaleDate(v.Text(), locale);
  return std::nullopt;
}

// Numbers are shown in the locale's form. The text serves both to detect a blank start cell and to
// quote a refused value in the message.
std::string CellText(const Worksheet& sheet, int row, int col, const Locale& locale) {
  const CellValue v = sheet.Value(row, col);
  if (v.IsNumber()) return DoubleText(v.Number(), locale);
  return v.AsText();
}

}  // namespace

void WritePeriodsToExclude(Workbook& workbook, Ui& ui, const Locale& locale,
                           const std::filesystem::path& working_folder, bool& abort_run) {
  abort_run = false;
  Worksheet* input = workbook.FindWorksheet("Input");
  if (input == nullptr) {
    ui.Message("The sheet 'Input' is missing from the workbook, so the time periods to exclude "
               "cannot be read.",
               "Velantis", MsgIcon::Critical);
    abort_run = true;
    return;
  }
  // The cell must hold the title as real text; any other content has the block laid out anew.
  if (input->Value(1, kColBF).AsText() != kPeriodsTitle || !input->Value(1, kColBF).IsText()) {
    LayOutBlock(*input);
  }
  const std::filesystem::path file = working_folder / kPeriodsFileName;
  std::string out;
  // Shared ending for a failed write: one message, then the run is stopped.
  auto fail_file = [&] {
    ui.Message("The file " + file.string() + " cannot be written.", "Velantis", MsgIcon::Critical);
    abort_run = true;
  };
  out += std::string("Exclude data in between time periods (including both limits):") + kCrLf +
         "dd/mm/yyyy hh:nn:ss - dd/mm/yyyy hh:nn:ss" + kCrLf;
  auto fail_at = [&](const std::string& text, int row, int col) {
    // The cell is selected first, so that the message can name it.
    SelectProblemCell(*input, row, col);
    ui.Message(text, "Velantis", MsgIcon::Critical);
    abort_run = true;
  };
  for (int r = 3; r <= 300 && !abort_run; ++r) {
    const std::string start_text = CellText(*input, r, kColBF, locale);
    // The first row whose start is empty or only spaces ends the list, so rows below such a gap
    // are not read even when filled.
    if (start_text.find_first_not_of(' ') == std::string::npos) break;
    // A number beyond the calendar is no date, whatever the cell's format: it is refused as a
    // text that is no date is, with its cause.
    auto refuse_date = [&](int col) {
      std::string text = "The value: " + CellText(*input, r, col, locale) + " is NOT a valid date";
      if (const auto cause = DateOutOfRangeText(*input, r, col, locale)) text += std::string(kCrLf) + kCrLf + *cause;
      fail_at(text, r, col);
    };
    const std::optional<double> start = CellDate(*input, r, kColBF, locale);
    // The range check also applies when a date was obtained, because a number with a date format
    // can still lie beyond the calendar.
    if (!start || DateOutOfRangeText(*input, r, kColBF, locale)) {
      refuse_date(kColBF);
      break;
    }
    const std::optional<double> end = CellDate(*input, r, kColBG, locale);
    if (!end || DateOutOfRangeText(*input, r, kColBG, locale)) {
      refuse_date(kColBG);
      break;
    }
    // Equal start and end are refused too, and the negated form also catches values that cannot be
    // ordered.
    if (!(*start < *end)) {
      fail_at("Check the dates to exclude.", r, kColBF);
      break;
    }
    out += FormatDate(*start, "dd/mm/yyyy hh:nn:ss", locale) + " - " +
           FormatDate(*end, "dd/mm/yyyy hh:nn:ss", locale) + kCrLf;
  }
  // The write happens after a refusal as well, with the heading lines and the periods accepted
  // before it. A failed write is then not reported, as the user has already had a message. With no
  // periods at all the file still gets its two heading lines.
  if (!velantis::files::WriteFileNoFollow(file, out) && !abort_run) fail_file();
}

}  // namespace velantis

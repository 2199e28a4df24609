/*
 * Copies the input settings of one workbook into the active one and tells the user what was and
 * was not taken over. ImportForm supplies the path and the choices; ImportInputSettings opens the
 * source, checks it and then copies the chosen sheets, while an ImportReport gathers the lines
 * shown at the end. Data-file columns, calibration columns and constants are looked for by this
 * program's own label first and by keywords of older layouts second, then written at their fixed
 * place in the target. The checks of the source come before the first write, so a refused source
 * leaves the target's cells as they were.
 */
#include "import/settings_import.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/files/file_kind.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/ui/ui.h"
#include "host/xlsx/xlsx_reader.h"
#include "import/import_workbook_source.h"
#include "results/input/input_power_curve.h"
#include "results/run_state.h"
#include "velantis2_number_parse.h"
#include "workbook/form_place_check.h"
#include "workbook/input_sheet_labels.h"

namespace velantis {

namespace {

// Both limits serve twice: the target table is cleared down to them, and source rows beyond them
// are reported instead of copied.
constexpr int kLastImportRow = 2003;      // the data-file table A3:R2003
constexpr int kLastCalibrationRow = 305;  // the calibration table W3:AV305

// Columns by number.
constexpr int A = 1, D = 4, E = 5, I = 9, J = 10, R = 18, S = 19, U = 21, W = 23, AB = 28, AD = 30,
              AE = 31, AV = 48, AW = 49, AX = 50, AY = 51, AZ = 52, BB = 54, BC = 55, BG = 59, BH = 60, BP = 68,
              IV = 256;

const std::string kClosingMessage =
    "Import Successful!\r\n\r\n**ATTENTION**\r\n\r\nRe-run Velantis to update the results,\r\n"
    "since ONLY the input settings were imported,\r\nNOT the results.";

// Writes a value the way a value copy does: an empty source empties the target cell. A date keeps
// its day when the two workbooks count dates in different systems.
void CopyValue(const Worksheet& source, int sr, int sc, Worksheet& target, int tr, int tc) {
  const CellValue v = source.Value(sr, sc);
  // With nothing on either side the target stays without a cell; an empty source over an existing
  // cell goes on and empties it.
  if (v.IsEmpty() && target.FindCell(tr, tc) == nullptr) return;
  target.SetValue(tr, tc, ValueForWorkbook(source, sr, sc, target.workbook()));
}

// The block keeps its shape and moves to the corner (tr, tc): source A3:IV103 sent to row 4,
// column A lands in A4:IV104.
void CopyBlock(const Worksheet& source, int r1, int c1, int r2, int c2, Worksheet& target, int tr, int tc) {
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) CopyValue(source, r, c, target, tr + (r - r1), tc + (c - c1));
  }
}

void ClearBlock(Worksheet& ws, int r1, int c1, int r2, int c2) { ws.GetRange(r1, c1, r2, c2).ClearContents(); }

// The first column of `row` from `first` to `last` whose cell contains every keyword; 0 when none.
int FindColumn(const Worksheet& ws, int row, int first, int last, const std::vector<std::string>& keywords) {
  for (int c = first; c <= last; ++c) {
    const CellValue v = ws.Value(row, c);
    // The keywords may stand in the cell in any order and letter case: {"Dir", "MULT"} needs both
    // words in one heading, so a direction offset column is passed over.
    bool all = true;
    for (const std::string& k : keywords) all = all && CellContains(v, k);
    if (all) return c;
  }
  return 0;
}

// The first column of `row` from `first` to `last` whose cell is exactly `label` (this program's
// own heading); 0 when none.
int FindLabel(const Worksheet& ws, int row, int first, int last, const std::string& label) {
  for (int c = first; c <= last; ++c)
    if (IsInputLabel(ws.Value(row, c).AsText(), label)) return c;
  return 0;
}

// Rows 3, 4, ... of the source's data-file table, up to the first empty cell in column A.
int LastDataRow(const Worksheet& source) {
  // A cell holding only blanks ends the table as an empty one does. With A3 blank the result is 2,
  // and the copy loops, which start at row 3, then do nothing. The row is not limited here; each
  // table caps it at its own last row.
  int r = 3;
  while (!TrimmedText(source.Value(r, A)).empty()) ++r;
  return r - 1;
}

std::string Plural(int n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void CopyDataFileTable(const Worksheet& source, Worksheet& target, int lastRow, ImportReport& report) {
  // The whole table is emptied first, so a source with fewer files leaves no old rows below the
  // new ones, and a column without a heading ends up empty instead of keeping old values.
  ClearBlock(target, 3, A, kLastImportRow, R);
  // Older layouts are found by a keyword of the heading, this program's by its own heading.
  static const std::array<const char*, 14> kKeywords = {"Temp", "Solar", "Gust", "Pressure", "Humid",
                                                       "Incli", "Power", "RPM", "Signal A", "Signal B",
                                                       "Signal C", "Time", "Date", "Lines"};
  const std::vector<std::string>& headings = DataFileQuantityHeadings();
  std::array<int, 14> from{};
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    // Keyword i, heading i + 3 and target column E + i belong together: i = 0 is "Temp",
    // headings[3] and column E; i = 13 is "Lines", headings[16] and column R. Changing the order
    // of one list means changing the others.
    const std::string& own = headings[i + 3];  // quantities 4..17 stand in E..R
    from[i] = FindLabel(source, 2, E, BC, own);
    // The keyword is tried only when the exact heading stands nowhere in E2:BC2, so an exact match
    // further right wins over a looser one further left.
    if (from[i] == 0) from[i] = FindColumn(source, 2, E, BC, {kKeywords[i]});
    if (from[i] == 0) missing.push_back(own);
  }
  const int last = std::min(lastRow, kLastImportRow);
  for (int r = 3; r <= last; ++r) {
    // Columns A to D are copied from the same place in the source without looking at a heading;
    // only the quantities from E on may have moved.
    for (int c = A; c <= D; ++c) CopyValue(source, r, c, target, r, c);
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
      if (from[i] > 0) CopyValue(source, r, from[i], target, r, E + static_cast<int>(i));
    }
  }
  // The first file stands in row 3, so last = 7 means 5 data files.
  report.imported.push_back("Input: " + Plural(last - 2, "data file", "data files") + " (rows 3 to " +
                            std::to_string(last) + ")");
  if (lastRow > kLastImportRow)
    report.notImported.push_back("Input: the data files of rows " + std::to_string(kLastImportRow + 1) + " to " +
                                 std::to_string(lastRow) + " (the table ends at row " +
                                 std::to_string(kLastImportRow) + ")");
  // Without data rows a missing heading loses nothing, so it is not reported.
  if (!missing.empty() && last >= 3) {
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    report.notImported.push_back("Input: data-file columns without a heading in the source (left empty): " + list);
  }
}

void CopyCalibrationTable(const Worksheet& source, Worksheet& target, int lastRow, ImportReport& report) {
  // Emptied for the same reason as the data-file table: neither surplus rows nor columns without a
  // heading may keep the target's old calibration.
  ClearBlock(target, 3, W, kLastCalibrationRow, AV);
  static const std::vector<std::vector<std::string>> kKeywords = {
      {"Speed MULT"},       {"Speed OFF"},          {"Dir", "MULT"},       {"Dir", "OFFSET"},
      {"Temperature MULT"}, {"ture OFFSET"},        {"Radiation MULT"},    {"Sol. Rad. OFFSET"},
      {"Pressure MULT"},    {"Pressure OFFSET"},    {"Humidity MULT"},     {"Humidity OFFSET"},
      {"Inclination MULT"}, {"Inclination OFFSET"}, {"Power MULT"},        {"Power OFFSET"},
      {"RPM MULT"},         {"RPM OFFSET"},         {"Signal A MULT"},     {"Signal A OFFSET"},
      {"Signal B MULT"},    {"Signal B OFFSET"},    {"Signal C MULT"},     {"Signal C OFFSET"},
      {"Time MULT"},        {"Time OFFSET"}};
  // Runs parallel to kKeywords: entry i of both describes target column W + i, from W for i = 0 to
  // AV for i = 25. It must hold at least as many entries as kKeywords, since it is indexed without
  // a check.
  const std::vector<CalibrationHeading>& headings = CalibrationHeadings();
  std::vector<int> from;
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    int c = FindLabel(source, 2, J, BH, headings[i].text);
    if (c == 0) c = FindColumn(source, 2, J, BH, kKeywords[i]);
    if (c == 0) missing.push_back(headings[i].text);
    // A column that was not found is stored as 0 too, so that the positions in this list still
    // match the target columns.
    from.push_back(c);
  }
  // The row count comes from the data-file table, because the calibration in row r belongs to the
  // data file in row r. With data down to row 400, rows 3 to 305 are copied and rows 306 to 400
  // are reported.
  const int last = std::min(lastRow, kLastCalibrationRow);
  for (int r = 3; r <= last; ++r) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (from[i] > 0) CopyValue(source, r, from[i], target, r, W + static_cast<int>(i));
    }
  }
  // The count is of columns found, not of cells filled: two missing headings give "24 of 26
  // calibration columns".
  if (last >= 3)
    report.imported.push_back("Input: " + std::to_string(from.size() - missing.size()) + " of " +
                              std::to_string(from.size()) + " calibration columns");
  if (lastRow > kLastCalibrationRow)
    report.notImported.push_back("Input: the calibration of rows " + std::to_string(kLastCalibrationRow + 1) + " to " +
                                 std::to_string(lastRow) + " (the table ends at row " +
                                 std::to_string(kLastCalibrationRow) + ")");
  if (!missing.empty() && last >= 3) {
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    report.notImported.push_back("Input: calibration columns without a heading in the source (left empty): " + list);
  }
}

void CopyConstants(const Worksheet& source, Worksheet& target, ImportReport& report) {
  // This also empties U11, which is not in the list below. CopySectorCount fills it and therefore
  // has to run after this function.
  ClearBlock(target, 3, U, 38, U);
  struct Constant {
    int row;
    std::vector<std::string> labels;  // keywords of older layouts
    const char* whenBlank;
  };
  // Each label is sought in the row given here and its value goes to column U of that same row.
  // One keyword of the list is enough, unlike in FindColumn, where all must occur. The last field
  // is the number used when the source has the label but a blank value.
  static const std::vector<Constant> kConstants = {
      {3, {"Title1", "Location - title"}, nullptr},
      {4, {"Title2", "Coordinates"}, nullptr},
      {6, {"Start"}, nullptr},
      {7, {"End"}, nullptr},
      {9, {"Minutes"}, nullptr},
      {10, {"calm"}, nullptr},
      {14, {"Ground"}, nullptr},
      {15, {"Sea"}, nullptr},
      {18, {"wind speed"}, nullptr},
      {19, {"bin width"}, nullptr},
      {22, {"coef"}, nullptr},
      {25, {"low"}, "4"},
      {26, {"high"}, "16"},
      {29, {"Umean"}, nullptr},
      {30, {"max"}, nullptr},
      {31, {"bits"}, nullptr},
      {34, {"Correlation"}, nullptr},
      {37, {"file name"}, nullptr},
  };
  int copied = 0;
  for (const Constant& k : kConstants) {
    // This program's own label first (exactly), then the keywords of older layouts.
    std::string own;
    // The text stays empty when the label list has no entry for this row; the exact search is then
    // skipped and the keywords decide.
    for (const ConstantLabel& l : AnalysisConstantLabels())
      if (l.row == k.row) own = l.text;
    int found = own.empty() ? 0 : FindLabel(source, k.row, I, BG, own);
    // The loop condition stops at the first column that matches, and it skips the keyword search
    // altogether when the exact label was found.
    for (int c = I; c <= BG && found == 0; ++c) {
      for (const std::string& label : k.labels) {
        if (CellContains(source.Value(k.row, c), label)) found = c;
      }
    }
    if (found == 0) {
      report.notImported.push_back("Input!U" + std::to_string(k.row) + " \"" + own + "\": no such label in the source");
      continue;
    }
    ++copied;
    // The value stands directly to the right of its label: a label in T9 gives the value of U9.
    CopyValue(source, k.row, found + 1, target, k.row, U);
    // Tested on the target after the copy. A blank U25 becomes 4 and a blank U26 becomes 16, but a
    // constant whose label is missing has already been skipped above and stays empty.
    if (k.whenBlank != nullptr && TrimmedText(target.Value(k.row, U)).empty()) {
      target.SetValue(k.row, U, CellValue(numbers::LeadingDouble(k.whenBlank)));
    }
  }
  report.imported.push_back("Input: " + std::to_string(copied) + " of " + std::to_string(kConstants.size()) +
                            " analysis constants of column U");
}

void CopySectorCount(const Worksheet& source, Worksheet& target) {
  // The search starts at S because A:R of row 11 belong to the data-file table. The first numeric
  // cell up to AV is taken as the count itself.
  for (int c = S; c < AW; ++c) {
    if (IsNumericCell(source, 11, c)) {
      CopyValue(source, 11, c, target, 11, U);
      return;
    }
  }
  // Otherwise the first numeric cell of row 2 is read as a code, not a count: 1 gives 8 sectors, 2
  // gives 12 and any other number 16. With no such cell U11 is left alone, and the caller reports
  // it if it is empty.
  for (int c = R; c <= BP; ++c) {
    if (IsNumericCell(source, 2, c)) {
      const double v = source.Value(2, c).AsNumber().value_or(0);
      target.SetValue(11, U, CellValue(v == 1 ? 8 : v == 2 ? 12 : 16));
      return;
    }
  }
}

void CopyOptionAW6(const Worksheet& source, Worksheet& target, ImportReport& report) {
  // A workbook of this program keeps the option in AW6 itself (its label beside it).
  if (IsInputLabel(source.Value(6, AX).AsText(), kAnalysisOptionLabel)) {
    CopyValue(source, 6, AW, target, 6, AW);
    report.imported.push_back("Input: the analysis option AW6");
    return;
  }
  // Older layouts: the first 1 or 2 in row 6, outside the data-file table (row 6 of A:R is
  // the fourth data file).
  const int first = TrimmedText(source.Value(6, A)).empty() ? R : R + 1;
  for (int c = first; c <= BP; ++c) {
    if (!IsNumericCell(source, 6, c)) continue;
    const double v = source.Value(6, c).AsNumber().value_or(0);
    // Other numbers in the row are passed over and the search goes on to the right, up to BP.
    if (v == 1 || v == 2) {
      CopyValue(source, 6, c, target, 6, AW);
      report.imported.push_back("Input: the analysis option AW6");
      return;
    }
  }
  // AW6 lies outside the blocks cleared earlier, so the target keeps the option it had.
  report.notImported.push_back("Input!AW6: no analysis option in the source (kept)");
}

// A workbook of this program: the air-density method AW11, the monthly densities AZ3:AZ14, the
// lapse rate AZ16 and the mean temperature AZ17, each beside its label.
bool CopyOwnAirDensity(const Worksheet& source, Worksheet& target, ImportReport& report) {
  // This label decides which layout the source has. False means nothing was written, and the
  // caller may then try the older layout.
  if (!IsInputLabel(source.Value(11, AX).AsText(), kAirDensityMethodLabel)) return false;
  CopyValue(source, 11, AW, target, 11, AW);
  // Each of these inputs is copied only when its own label is in place; otherwise the target keeps
  // its present value.
  if (IsInputLabel(source.Value(2, AY).AsText(), kMonthlyDensityHeading)) CopyBlock(source, 3, AZ, 14, AZ, target, 3, AZ);
  if (IsInputLabel(source.Value(16, AY).AsText(), kLapseRateLabel)) CopyValue(source, 16, AZ, target, 16, AZ);
  if (IsInputLabel(source.Value(17, AY).AsText(), kMeanTemperatureLabel)) CopyValue(source, 17, AZ, target, 17, AZ);
  report.imported.push_back("Input: the air-density method and its inputs (AW11, AZ3:AZ17)");
  return true;
}

void SheetMissingInTarget(Application& app, const std::string& name) {
  app.ui().Message("The " + name + " Sheet was NOT found in the active workbook !\r\n\r\nIt was not imported.",
                   "Velantis", MsgIcon::Information);
}

}  // namespace

// Both workbooks must have an Input sheet; ImportInputSettings checks this before calling. One
// last row, taken from column A of the source, serves both tables. The constants must come before
// the sector count, because they empty U11.
void CopyInputSettings(Workbook& source, Workbook& target, ImportReport& report) {
  const Worksheet& from = source.GetWorksheet("Input");
  Worksheet& to = target.GetWorksheet("Input");
  const int lastRow = LastDataRow(from);
  CopyDataFileTable(from, to, lastRow, report);
  CopyCalibrationTable(from, to, lastRow, report);
  CopyConstants(from, to, report);
  // The older layout is tried only when the source lacks this program's own label. Its block
  // AE3:AE17 moves to AZ3:AZ17 and its method from AB11 to AW11.
  if (!CopyOwnAirDensity(from, to, report) && CellContains(from.Value(1, AD), "ensity")) {
    CopyBlock(from, 3, AE, 17, AE, to, 3, AZ);
    CopyValue(from, 11, AB, to, 11, AW);
    report.imported.push_back("Input: the air-density method and its inputs (AW11, AZ3:AZ17)");
  }
  // These options are copied cell for cell to the same place, so they are taken only when BB1
  // carries the heading; without it the target's block is left as it is.
  if (CellContains(from.Value(1, BB), "Advanced")) {
    CopyBlock(from, 1, BB, 66, BC, to, 1, BB);
    report.imported.push_back("Input: the Advanced Options block BB1:BC66");
  }
  CopySectorCount(from, to);
  // U11 was emptied with the constants, so an empty cell here means that neither search of
  // CopySectorCount found a number.
  if (to.Value(11, U).IsEmpty()) report.notImported.push_back("Input!U11: no number of direction sectors in the source");
  CopyOptionAW6(from, to, report);
}

// For callers that do not need the report: it is filled as usual and dropped.
void CopyInputSettings(Workbook& source, Workbook& target) {
  ImportReport report;
  CopyInputSettings(source, target, report);
}

// An empty list leaves out its title as well, and two empty lists give an empty text. Each block
// starts with a blank line, so the result can be put straight after the closing message.
std::string ImportReport::Text() const {
  std::string text;
  auto block = [&](const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    text += std::string("\r\n\r\n") + title;
    for (const std::string& l : lines) text += "\r\n- " + l;
  };
  block("Imported:", imported);
  block("Not imported:", notImported);
  return text;
}

// False means that one of the two sheets is missing and the user has already been told. The source
// is checked first, so when both lack the sheet only the message about the source appears.
bool CopyBelvanneSettings(Application& app, Workbook& source, Workbook& target) {
  Worksheet* to = target.FindWorksheet("Belvanne");
  const Worksheet* from = source.FindWorksheet("Belvanne");
  if (from == nullptr) {
    app.ui().Message("The Belvanne Sheet was NOT found !", "Velantis", MsgIcon::Information);
    return false;
  }
  if (to == nullptr) {
    SheetMissingInTarget(app, "Belvanne");
    return false;
  }
  CopyBlock(*from, 1, A, 18, A, *to, 1, A);
  return true;
}

bool CopyPowerCurves(Application& app, Workbook& source, Workbook& target) {
  Worksheet* to = target.FindWorksheet("PowerCurve");
  const Worksheet* from = source.FindWorksheet("PowerCurve");
  if (from == nullptr) {
    app.ui().Message("The PowerCurve Sheet was NOT found !", "Velantis", MsgIcon::Information);
    return false;
  }
  if (to == nullptr) {
    SheetMissingInTarget(app, "PowerCurve");
    return false;
  }
  // Finds "control" in a cell, whatever its letter case. In A3 or C3 it marks the older layout,
  // which has no diameter row there.
  auto lower = [](const CellValue& v) { return CellContains(v, "control"); };
  const bool older = lower(from->Value(3, 1)) || lower(from->Value(3, 3));
  if (!older) {
    CopyBlock(*from, 1, A, 105, IV, *to, 1, A);
    return true;
  }
  // Rows 1 and 2 keep their place while rows 3 to 103 move down by one to 4 to 104, which frees
  // row 3 for the diameter.
  CopyBlock(*from, 1, A, 2, IV, *to, 1, A);
  CopyBlock(*from, 3, A, 103, IV, *to, 4, A);
  // Each curve takes two columns, label and value: k = 1 is A and B, k = 128 is columns 255 and
  // 256, ending at IV.
  for (int k = 1; k <= 128; ++k) {
    to->SetValue(3, 2 * k - 1, "diameter(m):");
    // The value beside the label is emptied, so that no diameter of the target's former curves
    // remains.
    to->SetValue(3, 2 * k, CellValue());
    // Row 104 of the source lies below the copied block. It holds the control type as a number,
    // which becomes a word in row 4: a 1 in A104 puts "stall" in B4, a 2 puts "pitch". Any other
    // content leaves what the block copy brought from row 3.
    const CellValue code = from->Value(104, 2 * k - 1);
    if (!code.IsNumber() && !IsNumericCell(*from, 104, 2 * k - 1)) continue;
    const double v = code.AsNumber().value_or(0);
    if (v == 1) to->SetValue(4, 2 * k, "stall");
    if (v == 2) to->SetValue(4, 2 * k, "pitch");
  }
  return true;
}

// Returns false when the import was refused, after a message and before any cell is written.
// Returns true when it ran to its end, even if a chosen sheet was missing; the report then says
// so.
bool ImportInputSettings(Application& app, const std::string& path, const ImportChoice& choice) {
  Workbook* target = app.ActiveWorkbook();
  if (target == nullptr) {
    app.ui().Message("No workbook is active to import the settings into.", "Velantis", MsgIcon::Critical);
    return false;
  }
  std::unique_ptr<Workbook> source;
  std::string moved;
  try {
    source = OpenWorkbookReadOnly(path);
    // Each sheet the import reads is the one sheet its name means (FindSheet refuses a choice
    // between sheets that differ in letter case alone), before anything is written.
    source->FindSheet("Input");
    // A sheet that was not chosen is not looked up, so an ambiguous name there does not stop the
    // import.
    if (choice.belvanne) source->FindSheet("Belvanne");
    if (choice.powerCurve) source->FindSheet("PowerCurve");
    // The settings are read from the source's cells of this program's forms: a form whose rows or
    // columns were moved would give each setting the value of another.
    moved = FormOutOfPlaceMessage(*source);
  } catch (const std::exception& e) {
    app.ui().Message("The file \"" + path + "\" could not be opened: " + WhyNotOpened(e.what(), path), "Velantis",
                     MsgIcon::Critical);
    return false;
  }
  // Kept outside the try block so that a moved form gets its own message and is not reported as a
  // file that could not be opened.
  if (!moved.empty()) {
    app.ui().Message("The settings of \"" + path + "\" were not imported. " + moved, "Velantis", MsgIcon::Critical);
    return false;
  }
  if (source->FindWorksheet("Input") == nullptr) {
    app.ui().Message("The INPUT Sheet was NOT found !\r\n\r\nMost probably, this Excel file was not created with the "
                     "Velantis !",
                     "Velantis", MsgIcon::Information);
    return false;
  }
  // From here the import runs: what it says is the report of work that the workbook's save keeps.
  SavedWorkReport saved_work(app.ui());
  app.SetStatusBar("Importing the settings of " + FileNameOfPath(path) + "...");
  ImportReport report;
  // A target without the sheet does not end the import; the other chosen sheets are still copied.
  if (choice.input) {
    if (target->FindWorksheet("Input") != nullptr) {
      CopyInputSettings(*source, *target, report);
    } else {
      SheetMissingInTarget(app, "Input");
      report.notImported.push_back("Input sheet: not in the active workbook");
    }
  } else {
    report.notImported.push_back("Input sheet: not chosen");
  }
  // The copy happens inside the condition, and its result chooses the report line. Not chosen,
  // copied and missing each get a line of their own, and the same holds for the power curves
  // below.
  if (!choice.belvanne)
    report.notImported.push_back("Belvanne sheet: not chosen");
  else if (CopyBelvanneSettings(app, *source, *target))
    report.imported.push_back("Belvanne: the correlation inputs A1:A18");
  else
    report.notImported.push_back("Belvanne sheet: missing");
  if (!choice.powerCurve)
    report.notImported.push_back("PowerCurve sheet: not chosen");
  else if (CopyPowerCurves(app, *source, *target))
    report.imported.push_back("PowerCurve: the power curves");
  else
    report.notImported.push_back("PowerCurve sheet: missing");
  // The copy functions hold pointers to sheets of this workbook, so it may go only after the last
  // of them has returned.
  source.reset();  // closed without saving
  // ReadPowerCurve below is given the application and no workbook, so the target is made the
  // active one first.
  app.ActivateWorkbook(*target);
  // Marks the target as changed, since its cells now differ from its file.
  target->saved = false;
  RunState state;
  ReadPowerCurve(app, state);
  app.ResetStatusBar();
  app.ui().Message(kClosingMessage + report.Text(), "Velantis", MsgIcon::Information);
  // Reached only after the closing message; an exception on the way leaves the function without
  // this call.
  saved_work.RanToItsEnd();
  return true;
}

void ImportForm::Load() {
  loaded_ = true;
  Label1 = "Imports the input settings from other Velantis files\r\n(including older versions)\r\n\r\nChoose what to import:";
  // Each load puts the choices back to their defaults; a path already in Text1 stays.
  checks = ImportChoice{};
}

void ImportForm::Browse_Click() {
  // The chooser opens where the path typed in the box points, else in the active workbook's
  // folder (the settings to import mostly lie beside it). The workbooks this program writes
  // (.xlsx) are listed first, with the older forms, and All Files last.
  std::string initial = Text1;
  if (TrimmedText(CellValue(Text1)).empty()) {
    if (const Workbook* active = app_.ActiveWorkbook(); active != nullptr && !active->path().empty()) {
      const std::filesystem::path folder = std::filesystem::path(active->path()).parent_path();
      // Joining with an empty name adds a trailing separator, so that the chooser is given a
      // folder and not a path whose last part reads as a file name.
      if (!folder.empty()) initial = (folder / "").string();
    }
  }
  const auto chosen = app_.ui().ChooseFile(
      "Select a Velantis file (Excel file)", initial,
      {"Excel workbooks (*.xlsx *.xlsm *.xls)|*.xlsx;*.xlsm;*.xls", "Excel 2007-2019 files (*.xlsm)|*.xlsm",
       "Excel 2000-2003 files (*.xls)|*.xls", "All Files (*.*)|*.*"},
      false);
  // Cancel keeps what the box held (a typed path is not lost).
  if (chosen.has_value() && !chosen->empty()) Text1 = *chosen;
}

// The form counts as loaded until an import has run to its end. After a refusal it stays loaded
// with its path and choices, so the user can correct them and try again.
bool ImportForm::OKButton_Click() {
  if (TrimmedText(CellValue(Text1)).empty()) {
    app_.ui().Message("You didn't select a file !", "Velantis", MsgIcon::Exclamation);
    return false;
  }
  std::error_code ec;
  // The form with an error code does not throw: a path that cannot be examined counts as not being
  // a regular file.
  if (!std::filesystem::is_regular_file(Text1, ec)) {
    // A pipe or a device would be read as if it were the workbook (or never end): named for what it is.
    const std::string kind = SpecialFileKind(Text1);
    // An empty kind means there is no special file to name, for example a mistyped path, and gives
    // the general message.
    app_.ui().Message(kind.empty() ? "There is an error in the file name !"
                                   : "The file " + Text1 + " is " + kind +
                                         ", not a workbook: name the Velantis workbook (.xlsx, .xlsm or .xls) to "
                                         "import the settings from.",
                      "Velantis", MsgIcon::Critical);
    return false;
  }
  const std::string path = Text1;
  if (!ImportInputSettings(app_, path, checks)) return false;
  loaded_ = false;
  return true;
}

}  // namespace velantis

/*
 * Clears the result sheets, judges the layout of the Input sheet, reads back version stamps, fills
 * the month-name column and removes scratch sheets. The functions keep no state between calls;
 * they work through the cells of the workbook and through reference arguments. Both stamp readers
 * share FourCharacterNumber, so a version is cut to four characters wherever it stands.
 * ClearResultSheets blanks all of TempData, so WriteMonthNames has to come after it when both are
 * used.
 */
#include "results/input/input_run_preparation.h"

#include <algorithm>
#include <cctype>

#include "addin/addin_procedures.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "results/input/input_cells.h"
#include "results/input/input_write_record.h"

namespace velantis {

namespace {

// The number read from the 4 characters at `pos`, or nothing when they do not read as one.
std::optional<float> FourCharacterNumber(const std::string& text, std::size_t pos, char decimal) {
  // substr throws for a position beyond the end, so a stamp that stops short of its number gives
  // nothing here.
  if (pos >= text.size()) return std::nullopt;
  const std::optional<double> v = ParseNumber(text.substr(pos, 4), decimal);
  if (!v) return std::nullopt;
  return float(*v);
}

// A sheet that is not in the workbook is skipped without a message.
void ClearWholeSheet(Workbook& wb, const std::string& name) {
  if (Worksheet* ws = wb.FindWorksheet(name)) ws->AllCells().ClearContents();
}

}  // namespace

std::string PowerCurveSheetsMissing(const Workbook& wb) {
  for (const char* name : {"Input", "PowerCurve"})
    if (wb.FindWorksheet(name) == nullptr)
      return "The power curve cannot be chosen." + std::string(kCrLf) + kCrLf + NoSuchSheetText(name);
  return "";
}

bool ClearResultSheets(Application& app) {
  Workbook* wb = app.ActiveWorkbook();
  Worksheet* temp = wb ? wb->FindWorksheet("tempData") : nullptr;
  Worksheet* results = wb ? wb->FindWorksheet("Results") : nullptr;
  // Clear Data works on the product workbook, whose Input sheet holds the user's settings: one
  // without it (renamed or deleted) is not taken for it.
  const Worksheet* input = wb ? wb->FindWorksheet("Input") : nullptr;
  // All three sheets are looked up before the first change, so a refusal leaves the workbook as it
  // was. With no workbook open the message carries no sheet name; otherwise it names the first one
  // missing in the order TempData, Results, Input.
  if (temp == nullptr || results == nullptr || input == nullptr) {
    std::string text = "To run the VELANTIS program you need also the VELANTIS.XLS or a Copy of it";
    if (wb != nullptr)
      text += std::string(kCrLf) + kCrLf +
              NoSuchSheetText(temp == nullptr ? "TempData" : results == nullptr ? "Results" : "Input");
    app.ui().Message(text, "File Velantis.xls NOT found", MsgIcon::Information);
    return false;
  }
  temp->Activate();
  temp->Cells(1, 1).Select();

  temp->AllCells().ClearContents();
  temp->GetRange("P:R").ClearFill();
  ClearWholeSheet(*wb, "12pie");
  if (Worksheet* weibull = wb->FindWorksheet("Weibull")) {
    // The per-direction table reaches row 19 + 64 with 64 sectors.
    weibull->GetRange("A19:G83").ClearContents();
  }
  results->GetRange("B1:F33").ClearContents();
  // The notes beside the energy block (shear note, developer's calculation time).
  results->GetRange("G24:G25").ClearContents();
  ClearWholeSheet(*wb, "WTprodT");
  ClearWholeSheet(*wb, "UhourT");
  ClearWholeSheet(*wb, "DIRhourT");

  // The chart is optional: without it, or without a first series, the clearing still counts as
  // done.
  if (ChartObject* chart = results->FindChart("chart 3")) {
    if (Series* s = chart->chart.SeriesAt(1)) {
      s->fill.visible = true;
      s->fill.colour = Colour::FromIndex(37);
      s->explosion = 0;
    }
  }
  temp->Activate();
  return true;
}

bool ClearResultSheets(const RunContext& ctx) { return ClearResultSheets(ctx.app); }

// An XLA text in K2:BI2 marks the old layout at once. Otherwise the first cell of O2:BM2 holding
// COM+ decides alone, and a sheet with no such stamp passes.
bool CheckInputSheetVersion(const RunContext& ctx) {
  const Worksheet& input = ctx.sheet("Input");
  for (int col = 11; col <= 61; ++col) {
    if (AsciiUpper(input.Value(2, col).AsText()).find("XLA") != std::string::npos) return false;
  }
  for (int col = 15; col <= 65; ++col) {
    const std::string text = input.Value(2, col).AsText();
    // The label "COM+ version:" is 13 characters long, hence the offset used below. The position
    // comes from the upper-cased copy but is applied to the original text, so the two must have
    // the same length.
    const std::size_t at = AsciiUpper(text).find("COM+");
    if (at == std::string::npos) continue;
    // A stamp whose version does not read as a number counts as no stamp.
    const std::optional<float> version = FourCharacterNumber(text, at + 13, ctx.decimal_separator());
    if (!version) return true;
    // Both sides are floats, so a stamp reading 3.67 equals the limit and passes, while 3.66
    // fails.
    return *version >= 3.67f;
  }
  return true;
}

void ReadResultVersions(Application& app, float& addin_version, float& library_version) {
  // Set before the workbook test, so both outputs are -1 even when the call throws.
  addin_version = -1;
  library_version = -1;
  const std::string& separator = app.international.decimal_separator;
  const char decimal = separator.empty() ? '.' : separator[0];
  if (app.ActiveWorkbook() == nullptr) throw HostError("No workbook is open.");
  Workbook& wb = *app.ActiveWorkbook();
  if (const Worksheet* results = wb.FindWorksheet("Results")) {
    const std::string stamp = results->Value(5, 6).AsText();
    const std::size_t ver = AsciiUpper(stamp).find("VER.");
    if (ver != std::string::npos) {
      if (auto v = FourCharacterNumber(stamp, ver + 4, decimal)) addin_version = *v;
    }
    // In a text such as Ver.3.67-2.10 the number after VER. gives 3.67 and the one after the first
    // dash gives 2.10.
    const std::size_t dash = stamp.find('-');
    if (dash != std::string::npos) {
      if (auto v = FourCharacterNumber(stamp, dash + 1, decimal)) library_version = *v;
    }
  }
  // One missing version is enough to go on to Input!T2, where a number found replaces whatever
  // Results gave for that version.
  if (addin_version != -1 && library_version != -1) return;
  if (const Worksheet* input = wb.FindWorksheet("Input")) {
    const std::string stamp = input->Value(2, 20).AsText();
    const std::string com = ".COM+ version:";
    const std::string dll = ".DLL version:";
    const std::size_t c = stamp.find(com);
    if (c != std::string::npos) {
      if (auto v = FourCharacterNumber(stamp, c + com.size(), decimal)) addin_version = *v;
    }
    const std::size_t d = stamp.find(dll);
    if (d != std::string::npos) {
      if (auto v = FourCharacterNumber(stamp, d + dll.size(), decimal)) library_version = *v;
    }
  }
}

void WriteMonthNames(const RunContext& ctx) {
  static const char* const kEnglishLong[] = {"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  static const char* const kEnglishShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The Greek regional settings' "mmmm" and "mmm" month names.
  static const char* const kGreekLong[] = {
      "Ιανουάριος", "Φεβρουάριος", "Μάρτιος",   "Απρίλιος", "Μάιος",     "Ιούνιος",
      "Ιούλιος",    "Αύγουστος",   "Σεπτέμβριος", "Οκτώβριος", "Νοέμβριος", "Δεκέμβριος"};
  static const char* const kGreekShort[] = {"Ιαν", "Φεβ", "Μαρ", "Απρ", "Μαϊ", "Ιουν",
                                            "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};
  Worksheet& temp = ctx.sheet("TempData");
  const bool greek = ctx.state.GreekResults;
  temp.SetValue(1, 26, greek ? "Διάφορα" : "Conversion");
  // Long names go to Z2:Z13 and short ones to Z14:Z25; March, with m = 2, lands in Z4 and Z16.
  for (int m = 0; m < 12; ++m) {
    temp.SetValue(2 + m, 26, greek ? kGreekLong[m] : kEnglishLong[m]);
    temp.SetValue(14 + m, 26, greek ? kGreekShort[m] : kEnglishShort[m]);
  }
}

void DeleteTempSheets(Application& app) {
  if (app.ActiveWorkbook() == nullptr) throw HostError("No workbook is open.");
  Workbook& wb = *app.ActiveWorkbook();
  for (int i = 1; i <= wb.SheetCount(); ++i) {
    Sheet& sheet = wb.SheetAt(i);
    if (sheet.kind() == SheetKind::Worksheet && sheet.name() == "TempT") {
      sheet.Activate();
      app.display_alerts = false;
      wb.DeleteSheet(sheet);
      app.display_alerts = true;
      // The sheets behind the deleted one move down by one index: after sheet 3 goes, the former
      // sheet 4 is the new 3 and must be looked at next.
      --i;
    }
  }
}

void DeleteTempSheets(const RunContext& ctx) { DeleteTempSheets(ctx.app); }

void WriteMonthNames(Application& app, RunState& state) { WriteMonthNames(RunContext{app, state}); }

}  // namespace velantis

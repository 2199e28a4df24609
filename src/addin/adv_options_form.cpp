/*
 * Runs the Advanced Options grid without any drawing: labels in column 0, values in column 1, and
 * one text editor over the selected cell. Load fills the grid from the settings, key handlers edit
 * the editor's text, and Commit copies that text into the cell. OK_Click then checks the whole
 * grid and writes it to the settings and, if one is open, the active workbook. Until OK_Click
 * passes its checks, edits live only in the grid.
 */
#include "addin/adv_options_form.h"

#include <cmath>

#include "addin/addin_procedures.h"
#include "addin/control_parameter_check.h"
#include "addin/control_parameter_sheets.h"
#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/text/vb_text.h"

namespace velantis {
namespace {
// Zero-based grid row, used directly as an index into the values and the cells.
constexpr int kRowSpeedBand10To15 = 39;
}  // namespace

// The sheet test applies only when a check is asked for and a workbook is active; with no
// workbook, loading goes on from the settings alone. False means the form was not filled.
bool AdvOptionsForm::Load(bool run_check) {
  if (const Workbook* wb = ctx_.app.ActiveWorkbook(); run_check && wb != nullptr && wb->FindWorksheet("Input") == nullptr) {
    ctx_.app.ui().Message("The Advanced Options of this workbook cannot be shown: they stand on its Input sheet." +
                              std::string(kCrLf) + kCrLf + NoSuchSheetText("Input"),
                          "Velantis", MsgIcon::Critical);
    return false;
  }
  // Four times the arctangent of 1 is pi, so the sample reads 3.14 or 3,14 according to the
  // locale.
  label2_ = "ATTENTION: the decimal separator for this PC is:  " + ctx_.locale.decimal_separator +
            "  (ie: pi=" + FormatNumber(4 * std::atan(1.0), "0.00", ctx_.locale) + ")";
  editor_text_.clear();
  editor_visible_ = false;
  const ControlParameterTableTexts table = BuildControlParameterTable();
  for (int r = 0; r < kRows; ++r) {
    const size_t i = static_cast<size_t>(r);
    cells_[i][0] = table.labels[i];
    // A leading space in a label marks a heading row. OK_Click uses the same test to skip such
    // rows, so a parameter's label must not begin with a space.
    bold_[i] = !table.labels[i].empty() && table.labels[i][0] == ' ';
  }
  // Comes before the branches below, because the one without a check copies DefControlParameters.
  StoreDefaultControlParameters(ctx_.settings, ctx_.locale);
  if (run_check) {
    bool abort = false;  // the editor shows whatever is in force after the check
    CheckControlParameters(ctx_, abort, false);
  } else if (IsEmpty(ctx_.settings.Read("ControlParameters"))) {
    // Nothing in force yet and no workbook to take a set from: the defaults, as the check
    // would install them.
    ctx_.settings.Write("ControlParameters", RegValueText(ctx_.settings.Read("DefControlParameters")));
  }
  // Read only after the check or the fallback above, either of which may replace the set in force.
  grid_values_ = SplitControlParameters(RegValueText(ctx_.settings.Read("ControlParameters")));
  for (int r = 0; r < kRows; ++r) cells_[static_cast<size_t>(r)][1] = grid_values_[static_cast<size_t>(r)];
  row_ = 0;
  col_ = 1;
  loaded_ = true;
  return true;
}

const std::string& AdvOptionsForm::CellText(int row, int col) const {
  return cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
}

// Out-of-range rows and the current row are ignored. The old cell is left while row_ still names
// it; changing row_ first would make the leave handler act on the new row.
void AdvOptionsForm::SetRow(int row) {
  if (row < 0 || row >= kRows || row == row_) return;
  FG2_LeaveCell();
  row_ = row;
}

void AdvOptionsForm::FG2_KeyPress(int key_ascii) {
  // A control key or space opens the editor on the cell's present text, while another key replaces
  // it: pressing 7 on a cell holding 12 starts the editor with 7.
  if (key_ascii >= 0 && key_ascii <= 32) {
    editor_text_ = CellText(row_, col_);
  } else {
    editor_text_ = std::string(1, static_cast<char>(key_ascii));
  }
  editor_visible_ = true;
}

void AdvOptionsForm::TxtEdit_Type(const std::string& text) {
  if (!editor_visible_) return;
  for (char c : text) {
    int key = static_cast<unsigned char>(c);
    TxtEdit_KeyPress(key);
    // The key press handler takes the key by reference and sets it to 0 to swallow it, so Enter
    // never enters the text.
    if (key != 0) editor_text_ += static_cast<char>(key);
  }
}

void AdvOptionsForm::TxtEdit_KeyPress(int& key_ascii) {
  if (key_ascii == kKeyEnter) key_ascii = 0;
}

void AdvOptionsForm::TxtEdit_KeyDown(int key_code, int shift) {
  switch (key_code) {
    case kKeyEsc:
      editor_visible_ = false;  // the grid gets the focus with the editor hidden: nothing kept
      FG2_GotFocus();
      break;
    case kKeyEnter:
      FG2_GotFocus();
      break;
    case kKeyUp:
      FG2_GotFocus();
      if (row_ > 0) SetRow(row_ - 1);
      break;
    case kKeyDown:
      FG2_GotFocus();
      if (row_ < kRows - 1) SetRow(row_ + 1);
      break;
    default:
      break;
  }
}

// Stores the text unchecked; numbers are judged in OK_Click. With the editor hidden it does
// nothing, which is how Esc discards an entry and why repeated calls are harmless.
void AdvOptionsForm::Commit() {
  if (!editor_visible_) return;
  cells_[static_cast<size_t>(row_)][static_cast<size_t>(col_)] = editor_text_;
  editor_visible_ = false;
}

void AdvOptionsForm::DefaultValues_Click() {
  // Closes an open editor first; otherwise its text would overwrite a default at the next commit.
  // The defaults reach the settings only through OK_Click.
  Commit();
  const ControlTexts defaults = ControlParameterDefaults(ctx_.locale);
  for (int r = 0; r < kRows; ++r) cells_[static_cast<size_t>(r)][1] = defaults[static_cast<size_t>(r)];
  row_ = 0;
  col_ = 1;
}

// Selects the value cell of the refused row so the user lands on it. The reason completes the
// sentence begun with the label, hence its leading space, and the constant false lets callers
// return the result directly.
bool AdvOptionsForm::RefuseRow(int row, const std::string& reason) {
  row_ = row;
  col_ = 1;
  ctx_.app.ui().Message(std::string("The value for : ") + kCrLf + kCrLf +
                            CellText(row, 0) + kCrLf + kCrLf + reason,
                        "Velantis", MsgIcon::Critical);
  return false;
}

// Stops at the first bad row, before the settings or the workbook are written. Rows already passed
// keep their normalised text in the grid.
bool AdvOptionsForm::OK_Click() {
  Commit();
  ControlTexts values;
  for (int r = 0; r < kRows; ++r) {
    const size_t i = static_cast<size_t>(r);
    const std::string& label = cells_[i][0];
    if (label.empty() || label[0] == ' ') {
      // Headings and blank rows store an empty text rather than being left out, so each value
      // keeps the index of its grid row.
      values[i] = "";
      continue;
    }
    // An entry that is not a number is refused rather than stored as 0, and so is one whose
    // separators the locale would misread (0,95 read as 95 with "." decimals).
    if (HasWrongDecimalSeparator(cells_[i][1], ctx_.locale.decimal_separator, ctx_.locale.thousands_separator)) {
      return RefuseRow(r, " has a wrong decimal separator (the decimal separator is " +
                              ctx_.locale.decimal_separator + ")");
    }
    const std::optional<double> number = ParseLocaleNumber(cells_[i][1], ctx_.locale);
    if (!number) return RefuseRow(r, " is not a number");
    values[i] = ControlNumberText(*number, ctx_.locale);
    cells_[i][1] = values[i];
  }
  const std::optional<double> band = ParseLocaleNumber(values[kRowSpeedBand10To15], ctx_.locale);
  // Zero and negative numbers are both refused here, although they pass the number test above.
  if (!band || *band <= 0) return RefuseRow(kRowSpeedBand10To15, " cannot be <= 0");
  grid_values_ = values;
  ctx_.settings.Write("ControlParameters", JoinControlParameters(values));
  // Judges the write just made, so it must be read before the store is used again.
  if (ctx_.settings.last_result() != kRegSuccess) {
    ctx_.app.ui().Message("The Advanced Options could not be saved in the settings file " +
                              ctx_.settings.file().string() + ". Nothing was changed.",
                          "Velantis", MsgIcon::Critical);
    return false;
  }
  // The next command's check prefers the workbook's Advanced Options block to the setting: the
  // block takes the same values, or the change would be undone by the next Run.
  if (Workbook* workbook = ctx_.app.ActiveWorkbook()) {
    if (!WriteControlParametersToSheets(*workbook, ctx_.settings, ctx_.locale, ctx_.greek_results, false, true)) {
      ctx_.app.ui().Message("The Advanced Options block of the Input sheet could not be written.", "Velantis",
                            MsgIcon::Critical);
      return false;
    }
  }
  // Cleared only on full success; after a refusal the form stays loaded for another try.
  loaded_ = false;
  return true;
}

}  // namespace velantis

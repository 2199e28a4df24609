#pragma once

// The Advanced Options editor as a form model: the grid FG2 (labels in column 0, values in
// column 1), the in-place editor TxtEdit, and the buttons OK, Cancel and Reset Default Values.
// Views (the command line, a desktop window) drive it only through its event handlers.

#include <array>
#include <string>

#include "addin/control_parameter_check.h"
#include "addin/control_parameters.h"

namespace velantis {

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;

class AdvOptionsForm {
 public:
  // The form works with the host's active workbook, dialogs and settings of `ctx`.
  explicit AdvOptionsForm(ControlParameterContext ctx) : ctx_(std::move(ctx)) {}

  // Load. With run_check False the check of the sheet blocks is left out (no workbook to read);
  // a missing ControlParameters then starts from the defaults. False (after its message, and
  // nothing loaded) for an active workbook without the Input sheet (renamed or deleted), whose
  // block the options are read from and take their changes: its defaults would be shown as its
  // settings.
  bool Load(bool run_check = true);

  // ---- Grid FG2 ---------------------------------------------------------------------------
  static constexpr int kRows = kControlParameterRows;
  const std::string& CellText(int row, int col) const;
  bool CellBold(int row) const { return bold_[static_cast<size_t>(row)]; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Moving the current cell raises LeaveCell first (which commits an open edit).
  void SetRow(int row);
  void FG2_KeyPress(int key_ascii);
  void FG2_DblClick() { FG2_KeyPress(kKeySpace); }
  void FG2_GotFocus() { Commit(); }
  void FG2_LeaveCell() { Commit(); }

  // ---- TxtEdit ----------------------------------------------------------------------------
  bool EditorVisible() const { return editor_visible_; }
  const std::string& EditorText() const { return editor_text_; }
  // Text typed into the editor at its caret (the end).
  void TxtEdit_Type(const std::string& text);
  // The editor's whole text replaced (the user selected everything and typed over it).
  void TxtEdit_SetText(const std::string& text) {
    if (editor_visible_) editor_text_ = text;
  }
  void TxtEdit_KeyPress(int& key_ascii);
  void TxtEdit_KeyDown(int key_code, int shift = 0);

  // ---- Buttons ----------------------------------------------------------------------------
  void DefaultValues_Click();
  // True when the set was stored and the form unloaded; False when a value was refused.
  bool OK_Click();
  void Cancel_Click() { loaded_ = false; }

  bool Loaded() const { return loaded_; }
  const std::string& Label2() const { return label2_; }
  const ControlTexts& GridParamValues() const { return grid_values_; }

 private:
  void Commit();
  bool RefuseRow(int row, const std::string& reason);

  ControlParameterContext ctx_;
  bool loaded_ = false;
  std::array<std::array<std::string, 2>, kRows> cells_{};
  std::array<bool, kRows> bold_{};
  ControlTexts grid_values_{};
  int row_ = 0;
  int col_ = 1;
  bool editor_visible_ = false;
  std::string editor_text_;
  std::string label2_;
};

}  // namespace velantis

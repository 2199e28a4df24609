#pragma once

// Small operations around the Run: Clear Data, the layout check of the Input sheet, the version
// stamps of an earlier run, the month names of TempData and the removal of a scratch sheet.

#include <string>

#include "results/run_context.h"

namespace velantis {

// The refusal of the routines that choose a power curve (they read the list of Input and the
// curves of PowerCurve) in a workbook that lacks either, renamed or deleted; "" when both are there.
std::string PowerCurveSheetsMissing(const Workbook& wb);

// The Clear Data command (also step 6 of the Run). Returns false when the workbook lacks the
// template sheets (after the message); nothing is cleared then. Leaves TempData active.
bool ClearResultSheets(const RunContext& ctx);
bool ClearResultSheets(Application& app);

// False when the Input sheet has an old layout.
bool CheckInputSheetVersion(const RunContext& ctx);

// Add-in and engine versions stamped by an earlier run in the active workbook; -1 when absent.
// Throws HostError when no workbook is open.
void ReadResultVersions(Application& app, float& addin_version, float& library_version);

// TempData Z1:Z25: caption, long and short month names in the results language.
void WriteMonthNames(const RunContext& ctx);
void WriteMonthNames(Application& app, RunState& state);

// Deletes the worksheet named exactly "TempT" when there is one.
void DeleteTempSheets(const RunContext& ctx);
void DeleteTempSheets(Application& app);

}  // namespace velantis

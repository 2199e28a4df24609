#pragma once

// The two sheet copies of the control parameters in force: TempData!BO1:BQ66 (what the results
// were computed with) and the Advanced Options block Input!BB1:BD66 (where the user edits them
// for the next run). A value that differs from its default is red.

#include "host/files/control_parameter_table.h"
#include "host/locale/locale.h"

namespace velantis {

// The Input sheet's columns that the control-parameter tables occupy (BB..BD and BO..BQ).
inline constexpr int kColBB = kControlLabelColumn, kColBC = kControlValueColumn, kColBD = kControlIdColumn;
inline constexpr int kColBO = 67, kColBP = 68, kColBQ = 69;

class Workbook;
class SettingsStore;

// Writes the TempData block (first) and/or the Input block of `workbook` from ControlParameters.
// A missing sheet is skipped; false when a block could not be written.
bool WriteControlParametersToSheets(Workbook& workbook, SettingsStore& settings,
                                    const Locale& locale, bool greek_results, bool to_temp_data,
                                    bool to_input);

}  // namespace velantis

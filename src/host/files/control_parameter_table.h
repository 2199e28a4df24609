#pragma once

// The 65 rows of the Advanced Options: each row's ID, label, default and slot of the engine's
// parameter vector, in the order of the fields of the setting "ControlParameters" and of the rows
// of the Advanced Options block that the program writes on Input (BB2:BD66: the label in BB, the
// value in BC, the ID in BD) and on TempData. One table for the options' code (addin/) and for the
// check that the block stands where it is read (workbook/form_place_check).

#include <array>
#include <optional>
#include <string>

#include "velantis2_slots.h"

namespace velantis {

inline constexpr int kControlParameterRows = 65;

// The Advanced Options block of Input: row r of the table (0 to 64) stands in sheet row r + 2.
inline constexpr int kControlBlockFirstRow = 2;
inline constexpr int kControlLabelColumn = 54;  // BB
inline constexpr int kControlValueColumn = 55;  // BC
inline constexpr int kControlIdColumn = 56;     // BD (hidden)

enum class ControlRowKind { Section, Blank, Parameter };

struct ControlParameterRow {
  int id;
  const char* label;
  std::optional<double> default_value;  // none for section and blank rows
  int slot;                             // -1 for section and blank rows
};

// Rows 0 to 64, in row order.
const std::array<ControlParameterRow, kControlParameterRows>& ControlParameterTable();
ControlRowKind RowKind(int row);
inline bool IsParameterRow(int row) { return RowKind(row) == ControlRowKind::Parameter; }

// Whether the text `typed` in a row of a block is taken for the table's label `label` of that row:
// a blank text only on a row without a label, otherwise a text whose first ten characters (letter
// case kept) begin the label.
bool ControlLabelMatches(const std::string& typed, const std::string& label);

}  // namespace velantis

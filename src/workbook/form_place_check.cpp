#include "workbook/form_place_check.h"

#include <optional>
#include <utility>
#include <vector>

#include "host/model/address.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/corr_template.h"
#include "workbook/input_sheet_labels.h"

namespace velantis {

namespace {

struct FixedLabel {
  int row;
  int col;
  std::string text;
  // Written by this program alone (no older layout of the form has it): a sheet is compared only
  // when one of these stands in it, in its cell or moved.
  bool own = true;
};

// The labels of Input that the template writes and no command overwrites: the headings of the
// data-file and calibration tables, the labels of the analysis constants in T, of the options in
// AX, of the air densities in AY, and the headings of the Advanced Options and excluded periods.
std::vector<FixedLabel> InputFixedLabels() {
  std::vector<FixedLabel> labels;
  labels.push_back({1, 1, kDataFilesTitle});
  labels.push_back({1, 23, kCorrectionCoefficientsTitle});
  labels.push_back({1, 54, "Advanced Options", false});
  labels.push_back({1, 58, "Time Periods to Exclude", false});
  labels.push_back({2, 1, kDataFileHeading});
  const std::vector<std::string>& quantities = DataFileQuantityHeadings();
  for (std::size_t q = 0; q < quantities.size(); ++q) labels.push_back({2, int(q) + 2, quantities[q], false});
  for (const CalibrationHeading& h : CalibrationHeadings()) labels.push_back({2, h.column, h.text, false});
  labels.push_back({2, kColAY, kMonthlyDensityHeading});
  for (const ConstantLabel& l : AnalysisConstantLabels()) labels.push_back({l.row, kColU - 1, l.text});
  for (int m = 1; m <= 12; ++m) labels.push_back({2 + m, kColAY, kDensityMonthNames[m - 1], false});
  labels.push_back({6, kColAW + 1, kAnalysisOptionLabel});
  labels.push_back({11, kColAW + 1, kAirDensityMethodLabel});
  labels.push_back({16, kColAY, kLapseRateLabel});
  labels.push_back({17, kColAY, kMeanTemperatureLabel});
  labels.push_back({20, kColAW + 1, kSelectedPowerCurveLabel});
  return labels;
}

// The labels of the correlation inputs in column A of Belvanne, each above its input cell. A run
// of Calculate Correlations clears the sheet from column B on and keeps column A.
std::vector<FixedLabel> BelvanneFixedLabels() {
  std::vector<FixedLabel> labels{{1, 1, kBelvanneTitle}};
  // Every label but the sectors' is this program's own: an older layout of the sheet has that one too.
  for (const BelvanneInputLabel& l : BelvanneInputLabels()) labels.push_back({l.row, 1, l.text, l.row != 19});
  return labels;
}

// How far along its column and its row a moved label is looked for: more rows or columns than a
// user inserts by hand.
constexpr int kRowsLookedAt = 200;
constexpr int kColumnsLookedAt = 40;

bool HoldsLabel(const Worksheet& ws, int row, int col, const std::string& label) {
  if (row < 1 || col < 1 || row > kMaxRows || col > kMaxColumns) return false;
  const Cell* cell = ws.FindCell(row, col);
  // Shared strings, rich text and inline strings all read as the cell's text; case and
  // surrounding blanks are as a spreadsheet program may leave them.
  return cell != nullptr && cell->value.IsText() && !cell->has_formula && IsInputLabel(cell->value.AsText(), label);
}

// Where the label stands now, along its column or its row (as inserted or deleted rows and
// columns move it), the nearest first; nothing when it is nowhere near.
std::optional<CellRef> MovedLabel(const Worksheet& ws, const FixedLabel& l) {
  for (int d = 1; d <= kRowsLookedAt; ++d) {
    if (HoldsLabel(ws, l.row + d, l.col, l.text)) return CellRef{l.row + d, l.col};
    if (HoldsLabel(ws, l.row - d, l.col, l.text)) return CellRef{l.row - d, l.col};
    if (d > kColumnsLookedAt) continue;
    if (HoldsLabel(ws, l.row, l.col + d, l.text)) return CellRef{l.row, l.col + d};
    if (HoldsLabel(ws, l.row, l.col - d, l.text)) return CellRef{l.row, l.col - d};
  }
  return std::nullopt;
}

FormOutOfPlace SheetOutOfPlace(const Workbook& wb, const char* name, const std::vector<FixedLabel>& labels) {
  const Worksheet* ws = nullptr;
  try {
    ws = wb.FindWorksheet(name);
  } catch (const HostError&) {
    // Two sheets of the name in a workbook only read: the command that reads one refuses the choice.
    return {};
  }
  if (ws == nullptr) return {};
  // Each label not in its cell, with where it stands now.
  std::optional<std::pair<const FixedLabel*, CellRef>> first_moved;
  bool ours = false;
  for (const FixedLabel& l : labels) {
    if (HoldsLabel(*ws, l.row, l.col, l.text)) {
      ours = ours || l.own;
      continue;
    }
    if (first_moved && (ours || !l.own)) continue;
    const std::optional<CellRef> now = MovedLabel(*ws, l);
    if (!now) continue;
    ours = ours || l.own;
    if (!first_moved) first_moved.emplace(&l, *now);
  }
  if (ours && first_moved) {
    const FixedLabel& l = *first_moved->first;
    const CellRef* now = &first_moved->second;
    const std::string place = CellAddress(l.row, l.col);
    const std::string moved_by = now->row != l.row ? "Rows were" : "Columns were";
    FormOutOfPlace found;
    found.sheet = ws->name();
    found.row = now->row;
    found.col = now->col;
    found.message = "The " + ws->name() + " sheet does not stand where the program reads it: its label \"" + l.text +
           "\" stands in " + ws->name() + "!" + CellAddress(*now) + ", not in " + place + ". " + moved_by +
           " inserted or deleted on the sheet, so every setting would be read from the wrong cell. Delete the "
           "inserted " + (now->row != l.row ? "rows" : "columns") + " (or put back the deleted ones, or undo the "
           "change) so that the label stands in " + place + " again, save the workbook, and run the command again. "
           "The workbook was left as it was.";
    return found;
  }
  return {};
}

}  // namespace

FormOutOfPlace FindFormOutOfPlace(const Workbook& wb) {
  static const std::vector<FixedLabel> input = InputFixedLabels();
  static const std::vector<FixedLabel> belvanne = BelvanneFixedLabels();
  FormOutOfPlace found = SheetOutOfPlace(wb, "Input", input);
  if (found.message.empty()) found = SheetOutOfPlace(wb, "Belvanne", belvanne);
  return found;
}

std::string FormOutOfPlaceMessage(const Workbook& wb) { return FindFormOutOfPlace(wb).message; }

}  // namespace velantis

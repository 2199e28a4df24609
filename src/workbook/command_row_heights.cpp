#include "workbook/command_row_heights.h"

#include <cmath>
#include <optional>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {

namespace {

constexpr double kCommandRowHeights[] = {kHourlyTableRowHeight,  kHourlyHeadingRowHeight, kTableTitleRowHeight,
                                         kShearPairRowHeight,    kShearHeaderRowHeight,   kNumberTableRowHeight,
                                         kResultSheetRowHeight};

// A height in whole pixels of 0.75 point, rounded down as LibreOffice keeps it.
double InWholePixels(double points) { return std::floor(points / 0.75 + 1e-6) * 0.75; }

// The program's height that `height` is the rounded form of, if any.
std::optional<double> CommandHeightRoundedTo(double height) {
  for (double h : kCommandRowHeights)
    if (std::abs(h - height) > 1e-6 && std::abs(InWholePixels(h) - height) < 1e-6) return h;
  return std::nullopt;
}

}  // namespace

void RestoreCommandRowHeights(Workbook& wb, std::vector<std::string>& restored) {
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet || IsUserInputSheet(sheet->name())) continue;
    auto& ws = *static_cast<Worksheet*>(sheet);
    bool changed = false;
    // The day-by-hour tables' standard height is the program's own; other sheets keep theirs
    // (12.75 points, the common standard, is also 13 points in whole pixels).
    if (std::abs(InWholePixels(kHourlyTableRowHeight) - ws.standard_height) < 1e-6) {
      ws.standard_height = kHourlyTableRowHeight;
      changed = true;
    }
    std::vector<std::pair<int, double>> rows;
    for (const auto& [row, height] : ws.RowHeights())
      if (const std::optional<double> h = CommandHeightRoundedTo(height)) rows.emplace_back(row, *h);
    for (const auto& [row, h] : rows) ws.SetRowHeight(row, h);
    if (changed || !rows.empty()) restored.push_back("row heights of " + ws.name());
  }
}

}  // namespace velantis

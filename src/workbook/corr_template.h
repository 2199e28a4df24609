#pragma once

// The template part of the correlation sheets: the input cells of Belvanne with their labels and
// defaults, its four drop-downs and its two charts.

#include <vector>

namespace velantis {

class Workbook;

// Belvanne's title in A1.
inline constexpr const char* kBelvanneTitle = "Site correlation: reference and target series";

// The labels of Belvanne's inputs in column A, each above its input cell.
struct BelvanneInputLabel {
  int row;
  const char* text;
};
const std::vector<BelvanneInputLabel>& BelvanneInputLabels();

void AddCorrelationTemplateParts(Workbook& wb);

}  // namespace velantis

#pragma once

// The template part of the correlation sheets: the input cells of Belvanne with their labels and
// defaults, its four drop-downs and its two charts.

#include <vector>

namespace velantis {

class Workbook;

// Belvanne's title in A1.
inline constexpr const char* kBelvanneTitle = "Site correlation: reference and target series";

// What a correlation run writes for the direction selector, English and Greek results: the first
// entry of its list (A127) and the title of the bin tables it copies from (C200).
inline constexpr const char* kSelectorAllDirections = "All directions included";
inline constexpr const char* kSelectorAllDirectionsGreek = "Όλες οι διευθύνσεις μαζί";
inline constexpr const char* kDirectionBinTablesTitle =
    "Correlation of Wind Speeds and Turb. Intensities per Direction Sector of the Ref. Site";
inline constexpr const char* kDirectionBinTablesTitleGreek =
    "Συσχέτιση ταυτόχρονων ταχυτήτων & τυπικών αποκλίσεων ανά Τομέα διεύθυνσης της Περιοχής Αναφοράς 1";

// The labels of Belvanne's inputs in column A, each above its input cell.
struct BelvanneInputLabel {
  int row;
  const char* text;
};
const std::vector<BelvanneInputLabel>& BelvanneInputLabels();

void AddCorrelationTemplateParts(Workbook& wb);

}  // namespace velantis

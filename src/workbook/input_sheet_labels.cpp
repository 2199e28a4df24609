/*
 * Builds the fixed texts of the Input sheet as tables that are filled on the first call and then
 * handed out by reference, so callers share one copy for the life of the program. The calibration
 * headings are derived from the quantity headings, so renaming a quantity renames its gain and
 * offset columns too.
 */
#include "workbook/input_sheet_labels.h"

#include <cctype>

#include "host/text/text_tools.h"

namespace velantis {

const std::vector<std::string>& DataFileQuantityHeadings() {
  // Quantity q is entry q - 1, so the order is part of the sheet's layout: "Time" is quantity 15
  // and stands in column 16 (P). Inserting a name in the middle would shift every later column and
  // the quantity numbers used by the calibration list.
  static const std::vector<std::string> headings = {
      "Wind Speed",       "Wind Direction",   "Wind Speed SDV",   "Temperature",      "Solar Radiation",
      "Gust Wind Speed",  "Air Pressure",     "Humidity",         "Flow Inclination", "Elec.Power",
      "Rotor's RPM",      "Control Signal A", "Control Signal B", "Control Signal C", "Time",
      "Date",             "Lines to Skip"};
  return headings;
}

const std::vector<CalibrationHeading>& CalibrationHeadings() {
  static const std::vector<CalibrationHeading> headings = [] {
    // Quantities with a gain and an offset, in the order of the calibration columns.
    static const int kWithCoefficients[] = {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<CalibrationHeading> out;
    int col = 23;  // W
    // Two columns per quantity without gaps: quantity 1 takes 23 and 24, quantity 2 takes 25 and
    // 26, quantity 4 takes 27 and 28, since 3 is skipped. The 13 quantities end at column 48 (AV),
    // just before the option column AW (49), so there is no room for another pair.
    for (int q : kWithCoefficients) {
      const std::string& name = DataFileQuantityHeadings()[std::size_t(q - 1)];
      out.push_back({col++, "Gain " + name});
      out.push_back({col++, "Offset " + name});
    }
    return out;
  }();
  return headings;
}

const std::vector<ConstantLabel>& AnalysisConstantLabels() {
  static const std::vector<ConstantLabel> labels = {
      {3, "Title (first line)"},
      {4, "Title (second line)"},
      {6, "Start of the analysis"},
      {7, "End of the analysis"},
      {9, "Time step of the records [min]"},
      {10, "Calm threshold [m/s]"},
      {11, "Number of direction sectors"},
      {14, "Anemometer heights [m], one per anemometer, separated by ;"},
      {15, "Site elevation above sea level [m]"},
      {18, "Reference wind speed of the turbulence tables [m/s]"},
      {19, "Half width of the turbulence speed band [m/s]"},
      {22, "Wind shear coefficient (power law)"},
      {25, "Range: lower limit"},
      {26, "Range: upper limit"},
      {29, "Uncertainty of the mean wind speed (instrument)"},
      {30, "Logger input range"},
      {31, "Logger resolution [bits]"},
      {34, "Correlation series file (optional)"},
      {37, "Export file (optional)"},
  };
  return labels;
}

bool IsInputLabel(const std::string& cellText, const std::string& label) {
  // Only the cell's text is trimmed, so a label with blanks at its own ends would never match.
  return SameNameIgnoringCase(TrimmedView(cellText, " \t"), label);
}

}  // namespace velantis

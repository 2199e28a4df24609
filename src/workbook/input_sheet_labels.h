// The labels of the Input sheet that the template writes and the settings import looks for
// again in a source workbook: one definition for both, so an import from a workbook of this
// program finds every setting it wrote.
#pragma once

#include <string>
#include <vector>

namespace velantis {

// The Input sheet's columns that the template and the Run's input steps address by letter.
inline constexpr int kColU = 21, kColAH = 34, kColAI = 35, kColAW = 49, kColAY = 51, kColAZ = 52;

// Row 1 above the data-file table (A1) and above the calibration table (W1).
inline constexpr const char* kDataFilesTitle =
    "Data files and their columns (one file or file pattern per row, from row 3 down)";
inline constexpr const char* kCorrectionCoefficientsTitle =
    "Correction coefficients (one per instrument, separated by ;)";

// Row 2 of the data-file table: the heading of quantity q (1..17) stands in column q + 1.
const std::vector<std::string>& DataFileQuantityHeadings();
inline constexpr const char* kDataFileHeading = "Data file (full path, or a pattern with * and ?)";

// Row 2 of the calibration table, columns W.. (23..48): gain, then offset of each quantity that
// has them, in the order of the calibration columns.
struct CalibrationHeading {
  int column;
  std::string text;
};
const std::vector<CalibrationHeading>& CalibrationHeadings();

// The analysis constants: the label in column T of `row`, the value beside it in column U.
struct ConstantLabel {
  int row;
  const char* text;
};
const std::vector<ConstantLabel>& AnalysisConstantLabels();

// Labels beside the option cells of column AW (in column AX) and of the air-density block.
inline constexpr const char* kAnalysisOptionLabel = "Option of the analysis";  // AX6, value AW6
inline constexpr const char* kAirDensityMethodLabel =
    "Air density: 1 from the elevation, 2 from lapse rate and temperature, 3 monthly";  // AX11, value AW11
inline constexpr const char* kSelectedPowerCurveLabel = "Selected power curve";  // AX20, value AW20
inline constexpr const char* kMonthlyDensityHeading = "Mean air density [kg/m3]";   // AY2, values AZ3:AZ14
inline constexpr const char* kLapseRateLabel = "Lapse rate \u0393 [K/km]";                // AY16, value AZ16
inline constexpr const char* kMeanTemperatureLabel = "Mean temperature \u0398mean [\u00B0C]";  // AY17, value AZ17

// The month names of AY3:AY14, beside the monthly densities.
inline constexpr const char* kDensityMonthNames[12] = {"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

// Whether a cell's text is the label: the same text apart from surrounding blanks and case.
bool IsInputLabel(const std::string& cellText, const std::string& label);

}  // namespace velantis

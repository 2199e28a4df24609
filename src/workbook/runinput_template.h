#pragma once

// The template parts the Run reads from: the `Velantis` sheet (the mark of the product workbook),
// the `Input` sheet (data-file table with its gain and offset columns, the analysis constants of
// column U, the power-curve choice and curve list, the air-density inputs, the three drop-downs
// and the power-curve chart "Chart 1"), the `PowerCurve` sheet with two example curves, and the
// hidden chart-data sheet `TempData`.

#include <string>
#include <vector>

namespace velantis {

class Workbook;

// Adds whatever of the above is missing; cells that already hold something are left as they are.
void AddRunInputTemplateParts(Workbook& wb);

// The power-curve list of Input: the entry of curve k (1..128) stands in AW(20 + k) and shows the
// name in row 1 of the curve's pair of PowerCurve columns (2k - 1, 2k).
inline constexpr int kCurveListCurves = 128;
inline constexpr int kCurveListFirstRow = 21;
// The entry's formula in A1 form ("=IF(TRIM(PowerCurve!$A$1)<>\"\",PowerCurve!$A$1,\"\")"), the same in
// every cell: it refers to PowerCurve absolutely.
std::string CurveListFormula(int k);

// Gives the formulas of the power-curve list that show no value (a program that saved the
// workbook without computing them) the curve names they show, so that the power-curve
// drop-down offers its entries.
void ShowCurveNamesInList(Workbook& wb);

// The inputs of the sample met-mast file on the Input sheet: row 3 of the data-file table, the
// heights, the period and the constants of an analysis of that file.
struct SampleMastInputs {
  std::string data_file;  // full path of the sample file
  std::string speed_columns, direction_columns, sdv_columns, gust_columns;
  std::string temperature_column, pressure_column, humidity_column;
  std::string time_column, date_column, lines_to_skip;
  std::vector<double> heights;
  double site_elevation = 0;
  int time_step_minutes = 10;
  int year = 2021;
};
void SetSampleMastInputs(Workbook& wb, const SampleMastInputs& sample);

}  // namespace velantis

/*
 * Lays out the Input, PowerCurve and supporting sheets cell by cell, then offers calls that fill
 * or repair them later. The template steps mostly write through PutIfEmpty and look for a shape or
 * chart by name before adding it, so they can run on a workbook already in use; the sample inputs
 * are plain SetValue calls that replace what is there. The curve list ties the two main sheets
 * together: CurveNameFormula gives each entry's formula and CurveNameShown the value stored with
 * it, and these two must keep giving the same result.
 */
#include "workbook/runinput_template.h"

#include <string>
#include <utility>

#include "host/model/chart.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "workbook/input_sheet_labels.h"
#include "workbook/template.h"

namespace velantis {

namespace {

constexpr int kColBBChart = 54;

void AddVelantisSheet(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Velantis");
  PutIfEmpty(ws, 1, 1, "Velantis");
}

// Headings of the data-file table: row 2, quantity q in column q + 1, then gains and offsets.
void AddDataFileTable(Worksheet& ws) {
  PutIfEmpty(ws, 1, 1, kDataFilesTitle);
  PutIfEmpty(ws, 2, 1, kDataFileHeading);
  const std::vector<std::string>& quantities = DataFileQuantityHeadings();
  // Quantity 1 goes to column B and quantity 17 to column R (18), which leaves A for the file
  // name.
  for (int q = 1; q <= 17; ++q) PutIfEmpty(ws, 2, q + 1, quantities[std::size_t(q - 1)]);
  PutIfEmpty(ws, 1, 23, kCorrectionCoefficientsTitle);
  for (const CalibrationHeading& h : CalibrationHeadings()) PutIfEmpty(ws, 2, h.column, h.text);
  ws.GetRange(2, 1, 2, 48).SetBold();
  // Text format keeps an entry as it is typed, so a list of column numbers is not turned into a
  // number or a date by the spreadsheet program.
  ws.GetRange(3, 1, 200, 48).SetNumberFormat("@");
  // A width already recorded for the column is kept; the same test guards the other widths on this
  // sheet.
  if (ws.ColumnWidths().count(1) == 0) ws.SetColumnWidth(1, 48);
}

// Column U: labels in T, values in U (T2 is left to the version stamp).
void AddAnalysisConstants(Worksheet& ws) {
  struct Constant {
    int row;
    const char* label;
    CellValue value;
    const char* format;
  };
  // Default value and number format of each constant, by row; the labels are shared with the import.
  struct Default {
    int row;
    CellValue value;
    const char* format;
  };
  // An empty CellValue means the constant has no default: the cell stays blank and gets only its
  // format. The default period ends at 23:50 because that is the last ten-minute mark of the year,
  // matching the default time step of 10.
  const Default defaults[] = {
      {3, CellValue(), "@"},
      {4, CellValue(), "@"},
      {6, DateSerial(2021, 1, 1), "dd/mm/yyyy hh:mm"},
      {7, DateSerial(2021, 12, 31) + TimeSerial(23, 50, 0), "dd/mm/yyyy hh:mm"},
      {9, 10, "General"},
      {10, 0.5, "0.0"},
      {11, 16, "0"},
      {14, CellValue(), "@"},
      {15, 0, "0"},
      {18, 15, "0.0"},
      {19, 0.5, "0.0"},
      {22, 0.143, "0.000"},
      {25, 0, "General"},
      {26, 0, "General"},
      {29, 0, "General"},
      {30, 0, "General"},
      {31, 0, "General"},
      {34, CellValue(), "@"},
      {37, CellValue(), "@"},
  };
  std::vector<Constant> constants;
  // Labels and defaults are joined by row number, not by position. A label whose row has no entry
  // in the defaults is dropped without a message, so a new constant needs a line in both tables.
  for (const ConstantLabel& l : AnalysisConstantLabels()) {
    for (const Default& d : defaults)
      if (d.row == l.row) constants.push_back({l.row, l.text, d.value, d.format});
  }
  for (const Constant& c : constants) {
    PutIfEmpty(ws, c.row, kColU - 1, c.label);
    // Must be read before the default is written, since afterwards the cell would no longer be
    // empty. A cell that already held a value thus keeps the number format it had.
    const bool was_empty = ws.Value(c.row, kColU).IsEmpty();
    PutIfEmpty(ws, c.row, kColU, c.value);
    if (was_empty) ws.Cells(c.row, kColU).SetNumberFormat(c.format);
  }
  if (ws.ColumnWidths().count(kColU - 1) == 0) ws.SetColumnWidth(kColU - 1, 52);
  if (ws.ColumnWidths().count(kColU) == 0) ws.SetColumnWidth(kColU, 22);
}

// The curve list AW21:AW148 shows the name of each curve of the PowerCurve sheet (row 1 of its
// pair of columns).
constexpr int kPowerCurves = 128;

std::string CurveNameFormula(int k) {
  // Curve k is named in the first column of its pair: k = 1 reads column 1, k = 2 column 3, k =
  // 128 column 255. The IF is needed because a plain reference to a blank cell would show 0
  // instead of nothing.
  const std::string r = "PowerCurve!R1C" + std::to_string(2 * k - 1);
  return "=IF(TRIM(" + r + ")<>\"\"," + r + ",\"\")";
}

// The value the formula shows: the curve's name, or "" when it has none.
CellValue CurveNameShown(const Worksheet& curves, int k) {
  const CellValue name = curves.Value(1, 2 * k - 1);
  // Only spaces count as blank here, as with TRIM in the formula. The name is returned untrimmed,
  // again as the formula does.
  const bool named = name.AsText().find_first_not_of(' ') != std::string::npos;
  return named ? name : CellValue("");
}

// AW: option, air-density method, selected curve and the curve list; AZ: densities and lapse rate.
void AddPowerCurveAndDensityInputs(Worksheet& ws, const Worksheet& curves) {
  PutIfEmpty(ws, 6, kColAW + 1, kAnalysisOptionLabel);
  PutIfEmpty(ws, 6, kColAW, 0);
  PutIfEmpty(ws, 11, kColAW + 1, kAirDensityMethodLabel);
  PutIfEmpty(ws, 11, kColAW, 1);
  PutIfEmpty(ws, 20, kColAW + 1, kSelectedPowerCurveLabel);
  PutIfEmpty(ws, 20, kColAW, 1);
  // Entry k stands in row 20 + k, so the list fills rows 21 to 148. The name is stored along with
  // the formula, so the list has its texts before any program recalculates the workbook.
  for (int k = 1; k <= kPowerCurves; ++k)
    if (ws.Formula(20 + k, kColAW).empty())
      ws.SetFormulaR1C1(20 + k, kColAW, CurveNameFormula(k), CurveNameShown(curves, k));
  PutIfEmpty(ws, 2, kColAY, kMonthlyDensityHeading);
  // Month m stands in row 2 + m, January in row 3 and December in row 14. The defaults 1.225
  // kg/m3, 6.5 K/km and 15 °C are the sea-level values of the standard atmosphere.
  for (int m = 1; m <= 12; ++m) {
    PutIfEmpty(ws, 2 + m, kColAY, kDensityMonthNames[m - 1]);
    PutIfEmpty(ws, 2 + m, kColAZ, 1.225);
  }
  PutIfEmpty(ws, 16, kColAY, kLapseRateLabel);
  PutIfEmpty(ws, 16, kColAZ, 6.5);
  PutIfEmpty(ws, 17, kColAY, kMeanTemperatureLabel);
  PutIfEmpty(ws, 17, kColAZ, 15);
}

void AddDropDownsAndChart(Worksheet& ws) {
  const double left = ws.ColumnLeft(kColAW + 3);
  // A control under either name counts as present, so a sheet that has one of them does not get a
  // second drop-down on top. The other two drop-downs are tested the same way.
  if (!ws.FindShape("Drop Down 3") && !ws.FindShape("SelectPC")) {
    Shape& pc = ws.AddDropDown("Drop Down 3", left, ws.RowTop(20), 160, 16);
    pc.drop_down.list_fill_range = "AW21:AW151";
    // The linked cell receives the position of the chosen entry, counted from 1: choosing the
    // second puts 2 in AW20, which stands for the name in AW22 and the curve in PowerCurve columns
    // 3 and 4.
    pc.drop_down.linked_cell = "AW20";
    pc.drop_down.on_action = "ThisWorkBook.PowerCurveCopy";
    pc.drop_down.value = 1;
  }
  if (!ws.FindShape("Drop Down 5") && !ws.FindShape("SelectWBL")) {
    ws.AddDropDown("Drop Down 5", left, ws.RowTop(6), 160, 16);
  }
  if (!ws.FindShape("Drop Down 8") && !ws.FindShape("SelectAD")) {
    Shape& ad = ws.AddDropDown("Drop Down 8", left, ws.RowTop(11), 160, 16);
    // The order of the entries is the code stored in AW11, and it must match the label beside that
    // cell: 1 elevation, 2 lapse rate and temperature, 3 monthly densities.
    ad.drop_down.items = {"Site elevation", "Lapse rate and mean temperature", "Monthly densities"};
    ad.drop_down.linked_cell = "AW11";
    ad.drop_down.value = 1;
  }
  if (!ws.FindChart("Chart 1")) {
    // Below the Advanced Options block (BB1:BD66, whose labels fill column BB), clear of the
    // curve list in AW and the densities in AY:AZ.
    ChartObject& object = ws.AddChart(ws.ColumnLeft(kColBBChart), ws.RowTop(68), 360, 220, "Chart 1");
    object.chart.type = ChartType::XYScatterLines;
    Series& s = object.chart.AddSeries();
    // The series is fixed to columns A and B, the first pair of PowerCurve, with speeds as x and
    // power as y. Rows 6 to 105 leave room for 100 points; an example curve uses 23 of them.
    s.categories = SeriesSource{SheetRangeRef{"PowerCurve", RangeRef::Block(6, 1, 105, 1)}, {}, {}};
    s.values = SeriesSource{SheetRangeRef{"PowerCurve", RangeRef::Block(6, 2, 105, 2)}, {}, {}};
    object.chart.title.Set("Power curve");
    object.chart.legend.visible = false;
  }
}

void AddPowerCurveSheet(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "PowerCurve");
  // The writes below replace whatever is in their cells, so this test is what protects existing
  // curves: a name in A1 or C1 means that neither example is written.
  if (!ws.Value(1, 1).IsEmpty() || !ws.Value(1, 3).IsEmpty()) return;
  struct Curve {
    const char* name;
    double hub;
    const char* control;
    std::vector<double> power;  // kW at 3, 4, ... m/s
  };
  const Curve curves[] = {
      {"Generic 2MW pitch", 80, "pitch",
       {20, 90, 200, 360, 580, 860, 1180, 1500, 1760, 1920, 1980, 2000, 2000, 2000, 2000, 2000, 2000, 2000,
        2000, 2000, 2000, 2000, 2000}},
      {"Generic 600kW stall", 50, "stall",
       {5, 30, 75, 135, 210, 300, 390, 470, 530, 570, 590, 600, 595, 585, 575, 565, 555, 545, 535, 525, 515,
        505, 495}},
  };
  // Each curve takes two columns, so the first example stands in A:B and the second in C:D. The
  // curve list counts on this spacing.
  int c = 1;
  for (const Curve& curve : curves) {
    ws.SetValue(1, c, curve.name);
    ws.SetValue(2, c, "Hub height [m]");
    ws.SetValue(2, c + 1, curve.hub);
    ws.SetValue(4, c, "Control");
    ws.SetValue(4, c + 1, curve.control);
    ws.SetValue(5, c, "Wind speed [m/s]");
    ws.SetValue(5, c + 1, "Power [kW]");
    for (std::size_t j = 0; j < curve.power.size(); ++j) {
      // The speeds rise by 1 m/s per row from 3 m/s in row 6, so the 23 powers of each example end
      // at 25 m/s in row 28. A power added to or left out of the middle of a list would shift the
      // speeds of all that follow.
      ws.SetValue(6 + int(j), c, 3.0 + double(j));
      ws.SetValue(6 + int(j), c + 1, curve.power[j]);
    }
    c += 2;
  }
}

}  // namespace

void AddRunInputTemplateParts(Workbook& wb) {
  AddVelantisSheet(wb);
  Worksheet& input = TemplateWorksheet(wb, "Input");
  AddDataFileTable(input);
  AddAnalysisConstants(input);
  // Has to come before the curve list is written: the next call fetches this sheet and stores the
  // names it finds in row 1 as the values of the list's formulas.
  AddPowerCurveSheet(wb);
  AddPowerCurveAndDensityInputs(input, wb.GetWorksheet("PowerCurve"));
  AddDropDownsAndChart(input);
  for (const char* name : {"Results", "Weibull", "12pie"}) TemplateWorksheet(wb, name);
  Worksheet& temp = TemplateWorksheet(wb, "TempData");
  temp.visibility = SheetVisibility::Hidden;
}

// Expects the Input sheet to exist already, so it is called after the template has been built. It
// replaces the defaults that the template put in column U.
void SetSampleMastInputs(Workbook& wb, const SampleMastInputs& sample) {
  Worksheet& ws = wb.GetWorksheet("Input");
  ws.SetValue(3, 1, sample.data_file);
  // The numbers are sheet columns, one more than the quantity number: gust speed is quantity 6 and
  // goes to column 7. Columns 6 and 10 to 15 are not touched, as SampleMastInputs has no field for
  // their quantities.
  const std::pair<int, const std::string*> columns[] = {
      {2, &sample.speed_columns},       {3, &sample.direction_columns}, {4, &sample.sdv_columns},
      {5, &sample.temperature_column},  {7, &sample.gust_columns},      {8, &sample.pressure_column},
      {9, &sample.humidity_column},     {16, &sample.time_column},      {17, &sample.date_column},
      {18, &sample.lines_to_skip}};
  for (const auto& [col, text] : columns) ws.SetValue(3, col, *text);
  std::string heights;
  // Joins the heights in the form the label of row 14 asks for, one per anemometer with ; between
  // them: 80 and 50 become 80;50. An empty list gives an empty text.
  for (double h : sample.heights) {
    if (!heights.empty()) heights += ";";
    heights += CellValue(h).AsText();
  }
  ws.SetValue(3, kColU, "Sample met mast");
  ws.SetValue(4, kColU, std::to_string(sample.year));
  ws.SetValue(6, kColU, DateSerial(sample.year, 1, 1));
  // The end is set to 23:50 whatever time_step_minutes says; it is the last mark of the day for
  // ten-minute records.
  ws.SetValue(7, kColU, DateSerial(sample.year, 12, 31) + TimeSerial(23, 50, 0));
  ws.Cells(6, kColU).SetNumberFormat("dd/mm/yyyy hh:mm");
  ws.Cells(7, kColU).SetNumberFormat("dd/mm/yyyy hh:mm");
  ws.SetValue(9, kColU, sample.time_step_minutes);
  ws.SetValue(14, kColU, heights);
  ws.SetValue(15, kColU, sample.site_elevation);
}

std::string CurveListFormula(int k) {
  // The cell passed here is the entry's own place, AW21 for k = 1. It has to agree with the row
  // used when the list is written and when it is repaired.
  return FormulaR1C1ToA1(CurveNameFormula(k), {kCurveListFirstRow - 1 + k, kColAW});
}

void ShowCurveNamesInList(Workbook& wb) {
  Worksheet* input = wb.FindWorksheet("Input");
  const Worksheet* curves = wb.FindWorksheet("PowerCurve");
  if (!input || !curves) return;
  for (int k = 1; k <= kPowerCurves; ++k) {
    const int row = 20 + k;
    const Cell* cell = input->FindCell(row, kColAW);
    // Only a formula without a stored value is of interest; typed text and entries that already
    // show something are passed over.
    if (!cell || !cell->has_formula || !cell->value.IsEmpty()) continue;
    const std::string formula = FormulaR1C1ToA1(CurveNameFormula(k), {row, kColAW});
    // The formula must be exactly the template's own for this row, because CurveNameShown knows
    // the result of that one only. A formula the user changed is left without a value. Setting the
    // same formula again serves just to attach the name.
    if (input->Formula(row, kColAW) == formula) input->SetFormula(row, kColAW, formula, CurveNameShown(*curves, k));
  }
}

}  // namespace velantis

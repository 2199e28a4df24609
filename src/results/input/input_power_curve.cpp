/*
 * Reads the chosen power curve and the air density inputs from the workbook, checks them and
 * corrects the curve for density. Two paths share the curve reader: the run takes the curve and
 * the density inputs in separate steps, each ending the run on false, while the refresh also
 * updates the list, the chart and the corrected points in TempData. Both leave their results in
 * RunState. GammaRate and ThetaMean are kept there in different units by the two paths, so a value
 * left by one must not be used by the other.
 */
#include "results/input/input_power_curve.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/locale/host_locale.h"
#include "host/model/address.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "results/input/input_cells.h"
#include "results/input/input_constants.h"
#include "results/input/input_write_record.h"
#include "velantis2_slots.h"
#include "workbook/input_sheet_labels.h"
#include "workbook/command_chart_marks.h"

namespace velantis {

namespace {

// Point i of a curve stands in row i + 5, so 100 points fill rows 6 to 105.
constexpr int kFirstPointRow = 6;

std::string ControlTypeMessage(const std::string& first_line) {
  return first_line + kCrLf + kCrLf + "Two types are expected: STALL or PITCH" + kCrLf + kCrLf +
         "It will be used to apply the correction of the Power Curve due to air-density";
}

// 1 stall, 2 pitch, 0 neither ("stall" wins when both occur).
int ControlType(const CellValue& value) {
  // Lower case first, so that "Pitch" and "PITCH" both match; the word may stand anywhere in the
  // text.
  const std::string text = AsciiLower(value.AsText());
  if (text.find("stall") != std::string::npos) return 1;
  if (text.find("pitch") != std::string::npos) return 2;
  return 0;
}

bool FailOn(const RunContext& ctx, const std::string& text, const std::string& sheet, int row, int col) {
  return StopWithMessage(ctx, text, MsgIcon::Critical, "Velantis", sheet, row, col);
}

// The selected curve number, or nothing outside 1..128.
std::optional<int> SelectedCurve(const Worksheet& input, char d) {
  // The cell holds a position in the list, not a curve name. A zero fails the lower bound, and so
  // does a cell that converts to zero.
  const std::optional<int32_t> k = ToLong(ToDoubleOrZero(input.Value(20, kColAW), d));
  if (!k || *k < 1 || *k > kPowerCurveCount) return std::nullopt;
  return *k;
}

// The curve ends at its first empty speed (`gap`): speeds typed below it, within the rows the
// points may fill, are not read; a warning names them (an empty row inserted among the points).
void WarnOfPointsBelowGap(const RunContext& ctx, const Worksheet& curves, int c, int gap) {
  // The search starts under the gap and notes the first and last rows that hold a speed. With the
  // gap in row 12 and speeds in rows 14 and 15 of column A, the warning names A14:B15. A full
  // curve of 100 points puts the gap at row 106, so nothing is searched.
  const char d = ctx.decimal_separator();
  const int last_row = kFirstPointRow + kMaxPowerCurvePoints - 1;
  int first = 0, last = 0;
  for (int row = gap + 1; row <= last_row; ++row) {
    if (CellText(curves.Value(row, c), d).empty()) continue;
    if (first == 0) first = row;
    last = row;
  }
  if (first == 0) return;
  const std::string name = CellText(curves.Value(1, c), d);
  const std::string points = "PowerCurve!" + CellAddress(first, c) + ":" + CellAddress(last, c + 1);
  ctx.ui().Message("Power Curve " + name + ": PowerCurve!" + CellAddress(gap, c) +
                       " is empty, so the curve is read only as far as the row above it; the points in " + points +
                       " below it are not read. If they belong to the curve, delete the empty row (or type the "
                       "missing point in it), save the workbook, and run the command again.",
                   "Velantis: Warning", MsgIcon::Exclamation);
}

// The tower height, points and name of the curve in columns c, c+1, with the checks the run and
// the refresh share (tower height, at most 100 points, at least 4, rising speeds).
bool ReadCurvePoints(const RunContext& ctx, Worksheet& curves, int c) {
  // Values go into RunState as they are read, so after a false return the state may hold part of a
  // curve. In column c, row 1 holds the name and the rows from 6 down the speeds; column c + 1
  // holds the tower height in row 2 and the powers.
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  s.TowerHeight = float(ToDoubleOrZero(curves.Value(2, c + 1), d));
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(s.TowerHeight > 0 && s.TowerHeight <= 300)) {
    return FailOn(ctx, "Tower height is beyond the set limits. Value=" + DefaultNumberText(s.TowerHeight, LocaleOf(ctx.app)),
                  "PowerCurve", 2, c + 1);
  }
  s.PowerCurveName = CellText(curves.Value(1, c), d);
  s.PowerCurvePoints = 0;
  for (int row = kFirstPointRow; !CellText(curves.Value(row, c), d).empty(); ++row) {
    // The point arrays hold 100 points (rows 6 to 105).
    if (s.PowerCurvePoints == kMaxPowerCurvePoints) {
      return FailOn(ctx, "Problem with Power Curve " + s.PowerCurveName + " !  (more than 100 points)",
                    "PowerCurve", row, c);
    }
    ++s.PowerCurvePoints;
    s.PowerCurveSpeed[std::size_t(s.PowerCurvePoints)] = float(ToDoubleOrZero(curves.Value(row, c), d));
    s.PowerCurvePower[std::size_t(s.PowerCurvePoints)] = float(ToDoubleOrZero(curves.Value(row, c + 1), d));
  }
  if (s.PowerCurvePoints <= 3) {
    ctx.ui().Message("Problem with Power Curve !  (insufficient number of points)", "Velantis", MsgIcon::Critical);
    return false;
  }
  for (int i = 2; i <= s.PowerCurvePoints; ++i) {
    // Speeds must rise strictly; two equal neighbours are refused as well.
    if (!(s.PowerCurveSpeed[std::size_t(i)] > s.PowerCurveSpeed[std::size_t(i - 1)])) {
      return FailOn(ctx, "Problem with Power Curve !  (Velocities not in ascending order)", "PowerCurve", i + 4, c);
    }
  }
  return true;
}

// Γ and Θmean of method 2 within their limits; false after the message and cell selection.
bool CheckLapseRateInputs(const RunContext& ctx, float gamma, float theta) {
  // The limits apply to the values as typed in the sheet, so the call must come before
  // ReadPowerCurve divides gamma by 1000 and adds 273 to theta.
  if (!(gamma > 0 && gamma <= 20)) {
    return FailOn(ctx, "The Gamma Rate (\u0393) is beyond the (normal) limits !", "Input", 16, kColAZ);
  }
  if (!(theta >= -40 && theta <= 60)) {
    return FailOn(ctx, "The temperature (\u0398mean) is beyond the (normal) limits !", "Input", 17, kColAZ);
  }
  return true;
}

}  // namespace

bool ReadRunPowerCurve(const RunContext& ctx) {
  RunState& s = ctx.state;
  ctx.Status("Reading Input data (power curve)...");
  const std::optional<int> k = SelectedCurve(ctx.sheet("Input"), ctx.decimal_separator());
  if (!k) {
    return FailOn(ctx, "The selected Power Curve (Input cell AW20) must be a number from 1 to 128 !", "Input",
                  20, kColAW);
  }
  // Each curve takes two columns, speed then power: curve 1 uses columns 1 and 2, curve 3 uses
  // columns 5 and 6.
  const int c = 2 * *k - 1;
  Worksheet& curves = ctx.sheet("PowerCurve");
  if (!ReadCurvePoints(ctx, curves, c)) return false;
  // The points are contiguous from row 6, so the row after the last one is the gap: 12 points give
  // row 18. The warning does not stop the run.
  WarnOfPointsBelowGap(ctx, curves, c, kFirstPointRow + s.PowerCurvePoints);
  s.PowerCurveControlType = ControlType(curves.Value(4, c + 1));
  if (s.PowerCurveControlType == 0) {
    return FailOn(ctx, ControlTypeMessage("Unexpected type of W.T. control."), "PowerCurve", 4, c + 1);
  }
  return true;
}

bool ReadAirDensityInputs(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  ctx.Status("Reading & Checking Air Density data");
  Worksheet& input = ctx.sheet("Input");
  // Empty chooses the measured densities; a value that is no number chooses nothing.
  const std::optional<double> method = CellNumberForRun(input, 11, kColAW, d);
  if (!method) return FailOn(ctx, "The value in AW11 is not a number !!", "Input", 11, kColAW);
  // A number that ToLong cannot convert becomes mode 0, for which no further cells are read here.
  s.AirDensityMode = ToLong(*method).value_or(0);
  s.Settings[vesk_slot::kAirDensityMethod] = float(s.AirDensityMode);
  if (s.AirDensityMode == 2) {
    // Gamma and theta stay in the sheet's units here, both in RunState and in their Settings
    // slots; ReadPowerCurve scales them for its own formula.
    s.GammaRate = float(ToDoubleOrZero(input.Value(16, kColAZ), d));
    s.ThetaMean = float(ToDoubleOrZero(input.Value(17, kColAZ), d));
    if (!(s.GammaRate > 0 && s.GammaRate <= 20)) {
      return FailOn(ctx, "The Gamma Rate (\u0393) is beyond the (normal) limits !", "Input", 16, kColAZ);
    }
    s.Settings[vesk_slot::kLapseRate] = s.GammaRate;
    if (!(s.ThetaMean >= -40 && s.ThetaMean <= 60)) {
      return FailOn(ctx, "The temperature (\u0398mean) is beyond the (normal) limits !", "Input", 17, kColAZ);
    }
    s.Settings[vesk_slot::kMeanTemperature] = s.ThetaMean;
  } else if (s.AirDensityMode == 3) {
    for (int m = 1; m <= 12; ++m) {
      // Month 1 stands in row 3 and month 12 in row 14. The check runs month by month, so the
      // first value outside 0.8 to 1.4 is the one reported.
      const float density = float(ToDoubleOrZero(input.Value(2 + m, kColAZ), d));
      s.Settings[vesk_slot::Month(vesk_slot::kMonthlyAirDensity, m)] = density;
      if (!(density >= 0.8f && density <= 1.4f)) {
        return FailOn(ctx, "The Air Density value is beyond the (normal) limits !", "Input", 2 + m, kColAZ);
      }
    }
  }
  return true;
}

// Gives the site's air density divided by 1.225. Gamma must be in kelvin per metre and theta in
// kelvin, and neither may be zero with method 2, which divides by both. For 1000 m, method 1 gives
// about 0.904; method 2 with gamma 0.0065 and theta 288 gives about 0.887. Any other method number
// takes the mean of the twelve monthly values, so those must be filled.
double AirDensityRatio(int method, double z, double gamma, double theta,
                       const std::array<double, 12>& monthly) {
  // The constant of method 1 is per foot: the elevation in metres is taken in feet.
  if (method == 1) return std::exp(-0.0000310898 * z * 3.28084) * 1.226 / 1.225;
  if (method == 2) return std::pow(1 - gamma * z / 288, 9.81 / gamma / 287.05) * 288 / theta;
  double sum = 0;
  for (double v : monthly) sum += v;
  return (sum / 12) / 1.225;
}

// Type 2 (pitch) keeps the power and moves the speed by the inverse cube root of the ratio,
// because wind power grows with density times speed cubed. Other types keep the speed and scale
// the power. At a ratio of 0.9, a pitch point at 10 m/s moves to about 10.36 m/s, while a stall
// point of 1000 kW drops to 900 kW. The order and number of points do not change.
std::vector<std::pair<float, float>> DensityCorrectedCurve(const std::vector<std::pair<float, float>>& curve,
                                                           int control_type, double ratio) {
  std::vector<std::pair<float, float>> corrected;
  corrected.reserve(curve.size());
  for (const auto& [speed, power] : curve) {
    if (control_type == 2) {
      corrected.emplace_back(float(double(speed) * std::pow(ratio, -0.33333333)), power);
    } else {
      corrected.emplace_back(speed, float(double(power) * ratio));
    }
  }
  return corrected;
}

// Writes one formula per curve into column AW from row 21 down, so that list position k stands in
// row 20 + k. Curve 2, for example, gets PowerCurve!R1C3 in row 22. A blank name yields an empty
// entry, which keeps the positions of the later curves unchanged.
void PreparePowerCurveList(Application& app) {
  if (app.ActiveWorkbook() == nullptr) throw HostError("No workbook is open.");
  Workbook& wb = *app.ActiveWorkbook();
  Worksheet& input = wb.GetWorksheet("Input");
  const Worksheet* curves = wb.FindWorksheet("PowerCurve");
  for (int k = 1; k <= kPowerCurveCount; ++k) {
    const int c = 2 * k - 1;
    const std::string r = "PowerCurve!R1C" + std::to_string(c);
    const std::string formula = "=IF(TRIM(" + r + ")<>\"\"," + r + ",\"\")";
    // The formula's value as the host would compute it.
    CellValue shown("");
    // Without a PowerCurve sheet the formulas are still written, each with an empty text as its
    // shown value.
    if (curves != nullptr) {
      const CellValue name = curves->Value(1, c);
      if (!TrimBlanks(name.AsText()).empty()) shown = name;
    }
    input.SetFormulaR1C1(20 + k, kColAW, formula, shown);
  }
}

void PreparePowerCurveList(const RunContext& ctx) { PreparePowerCurveList(ctx.app); }

// Works on a fresh sheet and on one already set up. A shape found by its default name is renamed;
// on a later call that name is gone, and only SelectPC is looked up by its new name to have its
// list, linked cell and macro set again. Missing shapes are passed over.
void SetupInputDropDowns(Application& app) {
  if (app.ActiveWorkbook() == nullptr) throw HostError("No workbook is open.");
  Workbook& wb = *app.ActiveWorkbook();
  Worksheet& input = wb.GetWorksheet("Input");
  struct DropDownName {
    const char* default_name;
    const char* new_name;
  };
  for (const DropDownName& n : {DropDownName{"Drop Down 3", "SelectPC"}, DropDownName{"Drop Down 5", "SelectWBL"},
                                DropDownName{"Drop Down 8", "SelectAD"}}) {
    Shape* shape = input.FindShape(n.default_name);
    if (shape != nullptr) {
      shape->name = n.new_name;
    } else {
      shape = input.FindShape(n.new_name);
      if (shape == nullptr || std::string(n.new_name) != "SelectPC") continue;
    }
    if (std::string(n.new_name) == "SelectPC") {
      shape->drop_down.list_fill_range = CellAddress(21, kColAW) + ":" + CellAddress(151, kColAW);
      // The linked cell AW20 is the one SelectedCurve reads, which ties the drop-down to the curve
      // number.
      shape->drop_down.linked_cell = CellAddress(20, kColAW);
      shape->drop_down.on_action = "ThisWorkBook.PowerCurveCopy";
    }
  }
}

void SetupInputDropDowns(const RunContext& ctx) { SetupInputDropDowns(ctx.app); }

// Refreshes the Input sheet for the selected curve: list, chart, then corrected points. Each
// failed check returns early after its message, and what was updated before it stays, so the chart
// may already show a curve whose points are then refused.
void ReadPowerCurve(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  // The list must be rebuilt first, because the test below reads the curve's name from it.
  PreparePowerCurveList(ctx);
  Worksheet& input = ctx.sheet("Input");
  Worksheet& curves = ctx.sheet("PowerCurve");

  // An empty list entry, or a number that names no curve, shows curve 1.
  std::optional<int> k = SelectedCurve(input, d);
  if (!k || input.Value(20 + *k, kColAW).AsText().empty()) {
    k = 1;
    // Writing the fallback back to the cell keeps the sheet's selection in step with the curve
    // shown.
    input.SetValue(20, kColAW, 1);
  }
  int c = 2 * *k - 1;

  curves.Activate();
  // The curve's block is selected on its own sheet; Input is activated again further down, so the
  // user ends there.
  curves.GetRange(kFirstPointRow, c, 105, c + 1).Select();

  ChartObject* chart_object = input.FindChart("Chart 1");
  if (chart_object != nullptr) {
    Chart& chart = chart_object->chart;
    if (chart.SeriesCount() == 0) chart.AddSeries();
    Series& series = *chart.SeriesAt(1);
    // The series span all 100 possible rows, so the references do not depend on how many points
    // the curve has.
    series.categories = SeriesSource{SheetRangeRef{"PowerCurve", RangeRef::Block(6, c, 105, c)}, {}, {}};
    series.values = SeriesSource{SheetRangeRef{"PowerCurve", RangeRef::Block(6, c + 1, 105, c + 1)}, {}, {}};
  }
  input.Activate();
  if (chart_object != nullptr) {
    Chart& chart = chart_object->chart;
    ChartTitle& x_title = chart.GetAxis(AxisKind::Category).title;
    x_title.Set(curves.Value(5, c).AsText());
    x_title.link = PowerCurveAxisTitleCell(c);
    ChartTitle& y_title = chart.GetAxis(AxisKind::Value).title;
    y_title.Set(curves.Value(5, c + 1).AsText());
    y_title.link = PowerCurveAxisTitleCell(c + 1);
  }

  const int control = ControlType(curves.Value(4, c + 1));
  if (control == 0) {
    FailOn(ctx, ControlTypeMessage("Unexpected type of control."), "PowerCurve", 4, c + 1);
    return;
  }
  if (chart_object != nullptr) {
    ChartTitle& title = chart_object->chart.title;
    const std::string name = curves.Value(1, c).AsText();
    std::size_t name_length = 0;
    // Text runs are measured in characters, so UTF-8 continuation bytes are left out of the count,
    // here and for the whole title.
    for (unsigned char ch : name) name_length += (ch & 0xC0) != 0x80;
    title.Set(name + "\r" + "tower=" + curves.Value(2, c + 1).AsText() + "m, control:" +
              curves.Value(4, c + 1).AsText());
    title.font.bold = true;
    std::size_t total = 0;
    for (unsigned char ch : title.text) total += (ch & 0xC0) != 0x80;
    Font plain = title.font;
    plain.bold = false;
    // The bold run covers the name and the plain run the rest, starting at the line break. For a
    // name of 5 characters the runs start at 0 and 5, and their lengths add up to the whole title.
    title.runs = {TextRun{0, name_length, title.font}, TextRun{name_length, total - name_length, plain}};
  }

  // The selection is read afresh for the point reading, again with curve 1 when the cell gives no
  // usable number.
  k = SelectedCurve(input, d);
  if (!k) k = 1;
  c = 2 * *k - 1;
  if (!ReadCurvePoints(ctx, curves, c)) return;
  s.PowerCurveControlType = control;

  s.SiteElevation = float(ToDoubleOrZero(input.Value(15, kColU), d));
  Worksheet& temp = ctx.sheet("TempData");
  // Clears the headings and all rows below them down to 105, so a shorter curve leaves no points
  // of the previous one behind.
  temp.GetRange(1, kColAH, 105, kColAI).ClearContents();
  temp.SetValue(1, kColAH, "Dens. Corr. U[m/s]");
  temp.SetValue(1, kColAI, "Dens. Corr. P[kW]");

  s.AirDensityMode = ToLong(ToDoubleOrZero(input.Value(11, kColAW), d)).value_or(0);
  std::array<double, 12> monthly{};
  if (s.AirDensityMode == 2) {
    const float gamma = float(ToDoubleOrZero(input.Value(16, kColAZ), d));
    const float theta = float(ToDoubleOrZero(input.Value(17, kColAZ), d));
    // The ratio divides by both: the run's limits apply here too.
    if (!CheckLapseRateInputs(ctx, gamma, theta)) return;
    // AirDensityRatio needs kelvin per metre and kelvin: a typed 6.5 becomes 0.0065, and 15
    // degrees become 288.
    s.GammaRate = float(double(gamma) / 1000);
    s.ThetaMean = theta + 273;
  } else if (s.AirDensityMode != 1) {
    // Modes other than 1 and 2 all need the monthly values, matching the last case of
    // AirDensityRatio; mode 0 from an unusable cell comes here too.
    for (int m = 1; m <= 12; ++m) {
      const double density = ToDoubleOrZero(input.Value(2 + m, kColAZ), d);
      if (density < 0.8 || density > 1.4) {
        FailOn(ctx, std::string("The Power Curve is adjusted to the Site's elevation Air Density.") + kCrLf +
                        "However, The Air Density value is beyond the (normal) limits !",
               "Input", 2 + m, kColAZ);
        return;
      }
      monthly[std::size_t(m - 1)] = density;
    }
  }
  const float ratio = float(AirDensityRatio(s.AirDensityMode, s.SiteElevation, s.GammaRate, s.ThetaMean, monthly));
  std::vector<std::pair<float, float>> curve;
  for (int j = 1; j <= s.PowerCurvePoints; ++j) {
    curve.emplace_back(s.PowerCurveSpeed[std::size_t(j)], s.PowerCurvePower[std::size_t(j)]);
  }
  const auto corrected = DensityCorrectedCurve(curve, control, ratio);
  for (std::size_t j = 0; j < corrected.size(); ++j) {
    // Row 1 holds the headings, so the point with index 0 goes to row 2 and a full curve ends in
    // row 101.
    temp.SetValue(int(j) + 2, kColAH, corrected[j].first);
    temp.SetValue(int(j) + 2, kColAI, corrected[j].second);
  }
}

void ReadPowerCurve(Application& app, RunState& state) { ReadPowerCurve(RunContext{app, state}); }

}  // namespace velantis

#include "workbook/command_chart_marks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "host/model/chart.h"
#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {

namespace {

constexpr int kBelvanneTemplateChartsRow = 121;
constexpr int kLargestSectorCount = 64;

// Links the chart's title to `cell` with the cell's text, unless it follows that cell already
// or the cell shows nothing (the command that fills it has not run, or Clear Data emptied it).
bool LinkTitleToCell(ChartTitle& title, const Workbook& wb, const SheetRangeRef& cell) {
  if (title.link == cell) return false;
  const Worksheet* sheet = wb.FindWorksheet(cell.sheet);
  if (sheet == nullptr) return false;
  const CellValue& value = sheet->Value(cell.range.first.row, cell.range.first.col);
  if (value.IsEmpty()) return false;
  title.visible = true;
  title.link = cell;
  title.text = value.AsText();
  title.runs.clear();
  return true;
}

bool IsPulledSliceColour(const std::optional<Colour>& fill) {
  if (!fill || fill->IsAutomatic()) return false;
  const long shown = fill->Resolve();
  return shown == PaletteColour(kEnergySliceColourIndex) || shown == PaletteColour(kTimeSliceColourIndex);
}

// The slices a command coloured as best sectors are pulled out again, where no slice of the
// series is pulled out at all (a program that keeps the colours dropped the offsets; a user who
// pulled out slices of their own keeps them).
bool RestorePulledSlices(Series& s) {
  if (s.explosion != 0) return false;
  if (std::any_of(s.points.begin(), s.points.end(), [](const auto& p) { return p.second.explosion != 0; }))
    return false;
  bool changed = false;
  for (auto& [number, point] : s.points) {
    if (!IsPulledSliceColour(point.fill)) continue;
    point.explosion = kPulledSliceExplosion;
    changed = true;
  }
  return changed;
}

// The sector count of the run that last pointed a monthly pie at its dial: its categories are
// TempData D2:D(n + 1).
int PieSectorCount(const Chart& pie) {
  const Series* s = pie.series.empty() ? nullptr : &pie.series.front();
  if (s == nullptr || !s->categories.ref) return 0;
  const SheetRangeRef& ref = *s->categories.ref;
  if (ref.sheet != kTempData || ref.range.first.row != 2 || ref.range.Columns() != 1) return 0;
  return ref.range.Rows();
}

void RestorePieMarks(Workbook& wb, std::vector<std::string>& restored) {
  if (Worksheet* results = wb.FindWorksheet("Results"))
    if (ChartObject* pie = results->FindChart("Chart 3"))
      if (!pie->chart.series.empty() && RestorePulledSlices(pie->chart.series.front()))
        restored.push_back("pulled slices of chart Results!Chart 3");
  Worksheet* pies = wb.FindWorksheet("12pie");
  if (pies == nullptr) return;
  for (int m = 1; m <= 12; ++m) {
    const std::string name = "Pie" + std::to_string(m);
    ChartObject* pie = pies->FindChart(name);
    if (pie == nullptr || pie->chart.series.empty()) continue;
    if (RestorePulledSlices(pie->chart.series.front())) restored.push_back("pulled slices of chart 12pie!" + name);
    const int sectors = PieSectorCount(pie->chart);
    if (sectors >= 1 && sectors <= kLargestSectorCount &&
        LinkTitleToCell(pie->chart.title, wb, MonthlyPieTitleCell(m, sectors)))
      restored.push_back("title link of chart 12pie!" + name);
  }
}

// The power-curve chart shows PowerCurve's speeds and powers of the chosen curve from row 6:
// its axis titles follow the headings above them.
void RestorePowerCurveMarks(Workbook& wb, std::vector<std::string>& restored) {
  Worksheet* input = wb.FindWorksheet("Input");
  ChartObject* chart = input == nullptr ? nullptr : input->FindChart("Chart 1");
  if (chart == nullptr || chart->chart.series.empty()) return;
  const std::optional<SheetRangeRef>& speeds = chart->chart.series.front().categories.ref;
  if (!speeds || speeds->sheet != "PowerCurve" || speeds->range.first.row != 6 || speeds->range.Columns() != 1) return;
  const int column = speeds->range.first.col;
  if (LinkTitleToCell(chart->chart.GetAxis(AxisKind::Category).title, wb, PowerCurveAxisTitleCell(column)))
    restored.push_back("title link of the speed axis of chart Input!Chart 1");
  if (LinkTitleToCell(chart->chart.GetAxis(AxisKind::Value).title, wb, PowerCurveAxisTitleCell(column + 1)))
    restored.push_back("title link of the power axis of chart Input!Chart 1");
}

// The sector count a correlation left in Belvanne!A125, or 0 before the first one.
int CorrelationSectorCount(const Worksheet& belvanne) {
  const CellValue& v = belvanne.Value(125, 1);
  if (!v.IsNumber()) return 0;
  const double n = v.Number();
  if (n < 1 || n > kLargestSectorCount || n != std::floor(n)) return 0;
  return int(n);
}

CellRef AnchorCellOf(const Worksheet& ws, const ChartObject& c) { return ws.CellAtPoint(c.left + 0.5, c.top + 0.5); }

void RestoreBelvanneMarks(Workbook& wb, std::vector<std::string>& restored) {
  Worksheet* belvanne = wb.FindWorksheet("Belvanne");
  if (belvanne == nullptr) return;
  const int sectors = CorrelationSectorCount(*belvanne);
  if (sectors == 0) return;
  ChartObject* one = belvanne->FindChart("Chart 1");
  ChartObject* two = belvanne->FindChart("Chart 2");
  // A chart put back at the template's place stands over the per-direction table of a
  // correlation with more sectors: both go where the correlation put them.
  const int row = BelvanneChartsRow(sectors);
  auto at_template_place = [&](const ChartObject* c) {
    return c != nullptr && std::abs(AnchorCellOf(*belvanne, *c).row - kBelvanneTemplateChartsRow) <= 1;
  };
  if (row != kBelvanneTemplateChartsRow && (at_template_place(one) || at_template_place(two))) {
    PlaceBelvanneCharts(*belvanne, one, two, sectors);
    restored.push_back("place of the charts of Belvanne");
  }
  for (int k = 1; k <= 2; ++k) {
    ChartObject* chart = k == 1 ? one : two;
    if (chart != nullptr && LinkTitleToCell(chart->chart.title, wb, BelvanneChartTitleCell(k, sectors)))
      restored.push_back("title link of chart Belvanne!" + chart->name);
  }
}

}  // namespace

SheetRangeRef MonthlyPieTitleCell(int month, int sectors) {
  return SheetRangeRef{kTempData, RangeRef::Cell(month * (sectors + 1) + 1, 16)};
}

SheetRangeRef PowerCurveAxisTitleCell(int column) { return SheetRangeRef{"PowerCurve", RangeRef::Cell(5, column)}; }

SheetRangeRef BelvanneChartTitleCell(int chart, int sectors) {
  if (chart == 1) return SheetRangeRef{"Belvanne", RangeRef::Cell(53, 3)};
  return SheetRangeRef{"Belvanne", RangeRef::Cell(129 + sectors, 1)};
}

// Below the per-direction table (rows 53 to 55 + n) and the turbulence-ratio picture that follows
// it from row 57 + n (17 rows high), two rows apart.
int BelvanneChartsRow(int sectors) { return std::max(kBelvanneTemplateChartsRow, 57 + sectors + 19); }

void PlaceBelvanneCharts(const Worksheet& belvanne, ChartObject* one, ChartObject* two, int sectors) {
  const int row = BelvanneChartsRow(sectors);
  if (one != nullptr) {
    one->left = belvanne.ColumnLeft(3);
    one->top = belvanne.RowTop(row);
  }
  if (two != nullptr) {
    two->left = one != nullptr ? one->left + one->width + 48 : belvanne.ColumnLeft(14);
    two->top = belvanne.RowTop(row);
  }
}

void RestoreCommandChartMarks(Workbook& wb, std::vector<std::string>& restored) {
  RestorePieMarks(wb, restored);
  RestorePowerCurveMarks(wb, restored);
  RestoreBelvanneMarks(wb, restored);
}

}  // namespace velantis

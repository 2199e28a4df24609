/*
 * Builds worksheets of stacked monthly charts from a spec whose callbacks supply the formatting,
 * month counts, row blocks and titles. The first chart is formatted once and serves as the
 * template: later months duplicate it, then get their own position, source rows and title. Charts
 * are numbered by months with records, so the callbacks must number their data blocks the same
 * way. The format helpers are meant to be called from the formatting callback, where later
 * settings override earlier ones. Page layout comes last, once the charts are in place. A plain
 * result sheet shares that last step.
 */
#include "sheets/monthly_chart_sheets.h"

#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/printed_pages.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "results/time_sheet_common.h"

namespace velantis {
namespace {

Font MonthlyVerdanaFont(double size, bool bold) {
  Font f;
  f.name = "Verdana";
  f.size = size;
  f.bold = bold;
  return f;
}

// A host call that may fail while the chart sheet is built: the failure is skipped and the build
// goes on with the next call.
template <class Fn>
void Tolerant(Fn&& fn) {
  // Only HostError is swallowed; other exceptions still end the build. Whatever the call did
  // before it failed stays done.
  try {
    fn();
  } catch (const HostError&) {
  }
}

// A run that carries no sheet size, a count of 0, falls back to the built-in maximum.
int LastSheetColumn(const RunInputs& run) {
  return run.SheetColumnCount > 0 ? run.SheetColumnCount : kMaxColumns;
}

int LastSheetRow(const RunInputs& run) {
  return run.SheetRowCount > 0 ? run.SheetRowCount : kMaxRows;
}

// Hidden columns from `first` to the last column, page of one wide and four tall, portrait,
// the sheet active and without gridlines.
void FinishSheet(const RunInputs& run, Worksheet& ws, int firstHidden, bool centreHorizontally) {
  ws.SetColumnsHidden(firstHidden, LastSheetColumn(run), true);
  ws.page_setup.zoom = 100;
  ws.page_setup.fit_to_pages_wide = 1;
  ws.page_setup.fit_to_pages_tall = 4;
  ws.page_setup.center_horizontally = centreHorizontally;
  ws.page_setup.center_vertically = false;
  ws.page_setup.orientation = PageOrientation::Portrait;
  // With charts, the scale and row breaks that print them one page wide and four tall, the pages
  // breaking between the charts.
  FitPrintedPagesTall(ws, 4);
  ws.Activate();
  ws.gridlines = false;
}

SeriesSource ColumnSource(const std::string& sheet, int column, int first, int last) {
  SeriesSource src;
  src.ref = SheetRangeRef{sheet, RangeRef::Block(first, column, last, column)};
  return src;
}

}  // namespace

void ApplyMonthlyChartBaseFormat(Chart& chart, bool legend) {
  chart.title.visible = true;
  chart.legend.visible = legend;
  if (legend) {
    chart.legend.position = LegendPosition::Right;
    chart.legend.font.size = 7;
  }
  chart.plot_area.visible = true;
  chart.plot_area.colour = Colour::FromIndex(40);
  chart.title.font = MonthlyVerdanaFont(8, true);
}

void ApplyMonthlyCategoryAxis(Chart& chart, const std::string& caption) {
  Axis& axis = chart.GetAxis(AxisKind::Category);
  axis.title.Set(caption);
  axis.title.font = MonthlyVerdanaFont(7, false);
  // Callers that need another crossing must set it after this call, as the direction charts do
  // with 0.
  axis.crosses = AxisCrosses::Custom;
  axis.crosses_at = 1;
  axis.number_format = "0";
  axis.tick_font = MonthlyVerdanaFont(7, false);
}

void ApplyMonthlyValueAxis(Chart& chart, const std::string& caption, bool numberFormat0) {
  Axis& axis = chart.GetAxis(AxisKind::Value);
  axis.title.Set(caption);
  axis.title.font = MonthlyVerdanaFont(7, false);
  // With false the axis keeps the number format it already has, which suits quantities whose
  // values need decimals.
  if (numberFormat0) axis.number_format = "0";
  axis.tick_font = MonthlyVerdanaFont(7, false);
  axis.major_gridlines = true;
}

void SetSeriesBorderNone(Series& s) { s.line.visible = false; }

void SetSeriesMarker(Series& s, MarkerStyle style, int size, int backgroundIndex,
                     int foregroundIndex) {
  s.marker.style = style;
  s.marker.size = size;
  // The "none" constant is handled for the background only, where it gives the automatic colour.
  // The foreground goes straight to IndexColour, so pass a palette index there.
  s.marker.background =
      backgroundIndex == kColourIndexNone ? Colour::Auto() : IndexColour(backgroundIndex);
  s.marker.foreground = IndexColour(foregroundIndex);
}

Worksheet& BuildMonthlyChartSheet(Application& app, const RunState& run,
                                  const MonthlyChartSheetSpec& spec) {
  Workbook& wb = TimeActiveWorkbook(app);

  // The new sheet: at the member's place, or before the active sheet.
  SheetPosition pos;
  // If the named sheet is not in the workbook, the default position is used, as with an empty
  // name.
  if (!spec.placeBefore.empty()) {
    if (Sheet* before = wb.FindSheet(spec.placeBefore)) pos = SheetPosition::Before(*before);
  }
  Worksheet* created = nullptr;
  try {
    created = &wb.AddWorksheet(spec.sheetName, pos);
  } catch (const HostError&) {
    // The name is taken by a sheet that differs only in letter case: the new sheet keeps the
    // name the host gives it.
    created = &wb.AddWorksheet("", pos);
  }
  Worksheet& ws = *created;

  ChartObject& first = ws.AddChart(5, 10, 420, 150);
  // The series must exist before formatChart runs, because the callbacks dereference them by
  // number.
  for (int i = 0; i < spec.seriesCount; ++i) first.chart.AddSeries();

  Tolerant([&] {
    Range caption = ws.Cells(1, spec.captionColumn);
    caption.SetValue(spec.caption);
    caption.Format([&](CellStyle& s) {
      s.font.bold = true;
      s.font.name = "Arial";
      s.font.size = 12;
      if (spec.captionRgb) s.font.colour = Colour::FromRgb(*spec.captionRgb);
    });
  });
  first.top = 25;
  if (spec.formatChart) spec.formatChart(first.chart);

  // Kept as a copied string, not a pointer, so the template can still be found after a duplication
  // has moved the chart objects.
  const std::string firstName = first.name;
  std::vector<ChartObject*> charts;
  const int lastRow = LastSheetRow(run);
  for (const CalendarMonth& cm : MonthsOfPeriod(run.FirstDataTime, run.LastDataTime)) {
    const long count = spec.monthCount(cm.month, cm.year);
    // If no month has records, the loop places nothing and the formatted first chart stays on the
    // sheet without data.
    if (count == 0) continue;
    const int k = int(charts.size()) + 1;
    ChartObject* chart = nullptr;
    if (k == 1) {
      chart = &first;
    } else {
      chart = &ws.DuplicateChart(firstName);
      // The vector of chart objects may have moved: take the previous chart by name again.
      const ChartObject* previous = ws.FindChart(charts.back()->name);
      // Each chart sits 5 below the one before: with a top of 25 and a height of 150 the next top
      // is 180, then 335.
      chart->top = previous->top + previous->height + 5;
      chart->left = ws.FindChart(firstName)->left;
    }
    const auto [firstRow, lastBlockRow] = spec.blockRows(k);
    // The chart was created before its rows were known, so one whose block would pass the sheet's
    // end is removed again. Later blocks lie lower still, hence the break.
    if (lastBlockRow > lastRow) {
      ws.DeleteChart(chart->name);
      break;
    }
    charts.push_back(chart);
    for (std::size_t i = 0; i < spec.series.size(); ++i) {
      Series* s = chart->chart.SeriesAt(int(i) + 1);
      if (!s) continue;
      const MonthlyChartSeriesSource& src = spec.series[i];
      // When the source sheet is missing, the series keeps what it had, which in a duplicate is
      // whatever was copied from the first chart.
      if (!src.xSheet.empty() && wb.FindWorksheet(src.xSheet)) {
        s->categories = ColumnSource(src.xSheet, src.xColumn, firstRow, lastBlockRow);
      }
      if (!src.valuesSheet.empty() && wb.FindWorksheet(src.valuesSheet)) {
        s->values = ColumnSource(src.valuesSheet, src.valuesColumn, firstRow, lastBlockRow);
      }
    }
    const double completeness =
        MonthCompletenessPercent(count, cm.year, cm.month, run.TimeStepSeconds);
    const std::string text = spec.title(k, cm.month, cm.year, completeness);
    // Without a keyword the whole title keeps the bold font of the base format; otherwise the text
    // from the keyword on is made light.
    if (spec.keyword.empty()) {
      chart->chart.title.Set(text);
    } else {
      SetTitleWithLightTail(chart->chart.title, text, spec.keyword, spec.tailSize7, 7);
    }
  }

  ws.Cells(1, 1).Select();
  // Has to follow the loop, as the printed page breaks are placed between the finished charts.
  FinishSheet(run, ws, spec.firstHiddenColumn, true);
  return ws;
}

// Replaces any sheet of this exact name with an empty one. Columns from 14 on are hidden, leaving
// A to M, and the page is not centred.
void CreateResultSheet(Application& app, const RunInputs& run, const std::string& sheetName) {
  Workbook& wb = TimeActiveWorkbook(app);
  DeleteWorksheetsNamedExactly(app, wb, sheetName);
  Worksheet* ws = nullptr;
  try {
    ws = &wb.AddWorksheet(sheetName);
  } catch (const HostError&) {
    // The host picks the name here, so a later lookup by sheetName may not find this sheet.
    ws = &wb.AddWorksheet();
  }
  ws->Cells(1, 1).Select();
  FinishSheet(run, *ws, 14, false);
}

}  // namespace velantis

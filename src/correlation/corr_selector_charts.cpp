// The direction selector's list and control cells, the two charts of the Belvanne sheet, the
// engine's run time and the per-sector columns AF and AG.

#include <algorithm>

#include "correlation/corr_run_state.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_text.h"
#include "host/text/cell_address.h"
#include "host/model/palette.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/sheet_builder_support.h"
#include "workbook/command_chart_marks.h"
#include "workbook/corr_template.h"

namespace velantis {

namespace {

constexpr const char* kSheet = "Belvanne";

void LinkTitle(Chart& chart, const Worksheet& sheet, const SheetRangeRef& cell) {
  chart.title.visible = true;
  chart.title.link = cell;
  chart.title.text = sheet.Value(cell.range.first.row, cell.range.first.col).AsText();
  chart.title.runs.clear();
}

void PointSeries(Chart& chart, int index, SeriesSource x, SeriesSource y) {
  if (Series* s = chart.SeriesAt(index)) {
    s->categories = std::move(x);
    s->values = std::move(y);
  }
}

// The two charts stand side by side below the per-direction table and the turbulence-ratio
// picture that follows it. Chart 1 shows the sector names at the foot of the plot, also where the
// direction differences go below zero.
void PlaceCharts(Worksheet& sheet, int sectors) {
  ChartObject* one = sheet.ChartAt(1);
  PlaceBelvanneCharts(sheet, one, sheet.ChartAt(2), sectors);
  if (one != nullptr) one->chart.GetAxis(AxisKind::Category).tick_label_position = TickLabelPosition::Low;
}

}  // namespace

void WriteSelectorAndCharts(Worksheet& sheet, CorrelationRun& run) {
  const bool gr = run.GreekResults;
  const int n = run.CorrSectorCount;
  const int b = run.CorrBinCount;

  // Step 1: the engine's run time.
  sheet.SetValue(24, 1, "DLL running for " + FormatNumber(run.LibraryRunSeconds, "#0.0", run.locale) + "sec");
  Range time = sheet.Cells(24, 1);
  time.SetFontColour(Colour::FromRgb(Rgb(192, 192, 192)));
  time.SetFontSize(8);

  // Step 2: the selector drop-down.
  const std::string list = BuildRangeAddress(127, 1, 128 + n, 1);
  Shape* selector = sheet.FindShape("Drop Down 1");
  if (selector == nullptr || selector->kind != ShapeKind::DropDown) selector = sheet.FindShape("DrDnBtSelDirs");
  if (selector != nullptr && selector->kind == ShapeKind::DropDown) {
    selector->drop_down.items.clear();
    selector->drop_down.list_fill_range = list;
    selector->drop_down.linked_cell = "A126";
    selector->drop_down.on_action = "ThisWorkBook.SelectDir";
    selector->drop_down.value = 1;
  }

  // Steps 3 to 7: the control cells, the list and the selection cell.
  sheet.SetValue(123, 1, b);
  sheet.SetValue(124, 1, run.CorrBinWidth);
  sheet.SetValue(125, 1, n);
  sheet.SetValue(126, 1, 1);
  // The longest list (64 sectors) reaches A193: everything of an earlier, longer list goes,
  // its frame and fill included.
  sheet.GetRange(127, 1, 193, 1).ClearContents();
  sheet.GetRange(127, 1, 193, 1).ClearFill();
  sheet.GetRange(127, 1, 193, 1).SetAllBorders(LineStyle::None);
  const std::string all = Pick(gr, kSelectorAllDirections, kSelectorAllDirectionsGreek);
  sheet.SetValue(127, 1, all);
  for (int k = 1; k <= n; ++k) {
    sheet.SetValue(127 + k, 1, gr ? "Μόνο: " + run.Arrays.SectorNamesGr[std::size_t(k - 1)]
                                  : "Only: " + run.Arrays.SectorNamesEn[std::size_t(k - 1)]);
  }
  sheet.SetValue(128 + n, 1, Pick(gr, "Main dir. for each Site concurrently", "Κύρια διεύθυνση κάθε περιοχής ταυτόχρονα"));
  sheet.SetFormula(129 + n, 1, "=INDEX(" + list + ",A126)", all);
  Range entries = sheet.GetRange(127, 1, 129 + n, 1);
  entries.BorderAround(LineStyle::Continuous, BorderWeight::Medium);
  entries.SetFill(Colour::FromRgb(Rgb(191, 191, 191)));
  entries.SetBold(false);
  entries.SetHorizontalAlignment(HAlign::Left);

  // Step 8: the first choice.
  ShowSelectedDirectionTable(sheet, &run.SectorCount);

  // Step 9: the charts; a chart or series the workbook lacks is skipped.
  PlaceCharts(sheet, n);
  if (ChartObject* one = sheet.ChartAt(1)) {
    LinkTitle(one->chart, sheet, BelvanneChartTitleCell(1, n));
    PointSeries(one->chart, 1, SheetRangeSource(kSheet, 55, 3, 54 + n, 3), SheetRangeSource(kSheet, 55, 12, 54 + n, 12));
    PointSeries(one->chart, 2, SheetRangeSource(kSheet, 55, 3, 54 + n, 3), SheetRangeSource(kSheet, 55, 10, 54 + n, 10));
  }
  if (ChartObject* two = sheet.ChartAt(2)) {
    LinkTitle(two->chart, sheet, BelvanneChartTitleCell(2, n));
    // The chart leaves out the two lowest bins; with fewer than three bins it shows them all
    // rather than a range that ends above its start.
    const int first = b >= 3 ? 12 : 10;
    PointSeries(two->chart, 1, SheetRangeSource(kSheet, first, 5, 9 + b, 5), SheetRangeSource(kSheet, first, 6, 9 + b, 6));
    if (Series* s = two->chart.SeriesAt(1)) {
      if (s->trendline) {
        if (run.CorrRegressionForm == 2 || run.CorrRegressionForm == 3) {
          s->trendline->intercept = 0.0;
        } else {
          s->trendline->intercept.reset();
        }
      }
    }
  }

  // Step 10: the engine's two per-sector vectors.
  for (int k = 1; k <= n; ++k) {
    sheet.SetValue(10 + k, 32, run.Arrays.SectorValues1[std::size_t(k - 1)]);
    sheet.SetValue(10 + k, 33, run.Arrays.SectorValues2[std::size_t(k - 1)]);
  }
}

}  // namespace velantis

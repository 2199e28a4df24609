#include "workbook/corr_template.h"

#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/command_chart_marks.h"
#include "workbook/template.h"

namespace velantis {

const std::vector<BelvanneInputLabel>& BelvanneInputLabels() {
  static const std::vector<BelvanneInputLabel> labels = {
      {3, "Target site series file:"},
      {5, "Output file 1 (optional):"},
      {7, "Output file 2 (optional; gives the predicted target series):"},
      {9, "Value passed to the engine (above 0: maximum correlation coefficient)"},
      {11, "Averaging period:"},
      {13, "Number of wind speed bins (at most 40):"},
      {15, "Width of a wind speed bin [m/s]:"},
      {17, "Minimum hours of data per table cell:"},
      {19, "Number of direction sectors:"},
      {21, "Regression form:"}};
  return labels;
}

namespace {

// Labels of the input cells (each stands above its cell) and the defaults of the inputs.
void AddInputCells(Worksheet& ws) {
  for (const BelvanneInputLabel& l : BelvanneInputLabels()) PutIfEmpty(ws, l.row, 1, l.text);
  PutIfEmpty(ws, 10, 1, 0);
  PutIfEmpty(ws, 14, 1, 20);
  PutIfEmpty(ws, 16, 1, 1);
  PutIfEmpty(ws, 18, 1, 1);
  // Linked cells of the drop-downs: 1 hour of averaging, 16 sectors, regression form 2.
  PutIfEmpty(ws, 100, 1, 2);
  PutIfEmpty(ws, 110, 1, 4);
  PutIfEmpty(ws, 119, 1, 2);
  if (!ws.ColumnWidths().count(1)) ws.SetColumnWidth(1, 40);
}

bool HasEither(const Worksheet& ws, const char* template_name, const char* new_name) {
  return ws.FindShape(template_name) != nullptr || ws.FindShape(new_name) != nullptr;
}

void AddDropDowns(Worksheet& ws) {
  if (!HasEither(ws, "Drop Down 1", "DrDnBtSelDirs")) {
    Shape& d = ws.AddDropDown("Drop Down 1", ws.ColumnLeft(8), ws.RowTop(7), 3 * ws.ColumnWidthPoints(8), 12);
    d.drop_down.on_action = "ThisWorkBook.SelectDir";
    d.drop_down.linked_cell = "A126";
  }
  if (!HasEither(ws, "Drop Down 2", "DrDnBtHourAve")) {
    Shape& d = ws.AddDropDown("Drop Down 2", ws.ColumnLeft(1), ws.RowTop(12), 140, 12);
    d.drop_down.items = {"No averaging", "1 hour", "2 hours", "3 hours", "4 hours", "6 hours", "8 hours",
                         "12 hours", "24 hours", "48 hours", "72 hours", "96 hours", "168 hours"};
    d.drop_down.linked_cell = "A100";
    d.drop_down.value = 2;
  }
  if (!HasEither(ws, "Drop Down 3", "DrDnBtNumDirs")) {
    Shape& d = ws.AddDropDown("Drop Down 3", ws.ColumnLeft(1), ws.RowTop(20), 140, 12);
    d.drop_down.items = {"4", "8", "12", "16", "32", "64"};
    d.drop_down.linked_cell = "A110";
    d.drop_down.value = 4;
  }
  if (!HasEither(ws, "Drop Down 6", "DrDnBtAxB")) {
    Shape& d = ws.AddDropDown("Drop Down 6", ws.ColumnLeft(1), ws.RowTop(22), 140, 12);
    d.drop_down.items = {"1: y = a x + b", "2: y = a x", "3: y = a x (through the means)"};
    d.drop_down.linked_cell = "A119";
    d.drop_down.value = 2;
  }
}

// Chart 1: direction difference and reference mean speed per sector; chart 2: the two sites'
// mean speeds per bin of the displayed table, with the regression line. A correlation run
// points both at its tables.
void AddCharts(Worksheet& ws) {
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 1", BelvanneChartsRow(0), 3, 480, 250, ChartType::LineMarkers,
                                        "Correlation results per direction")) {
    const SeriesSource sectors{SheetRangeRef{"Belvanne", RangeRef::Block(55, 3, 70, 3)}, {}, {}};
    Series& diff = c->AddSeries();
    diff.name = "Dir. Diff.";
    diff.categories = sectors;
    diff.values = SeriesSource{SheetRangeRef{"Belvanne", RangeRef::Block(55, 12, 70, 12)}, {}, {}};
    Series& speed = c->AddSeries();  // may move the first series: `diff` is not used below
    speed.name = "Ref. site Mean wind speed";
    speed.categories = sectors;
    speed.values = SeriesSource{SheetRangeRef{"Belvanne", RangeRef::Block(55, 10, 70, 10)}, {}, {}};
    speed.axis_group = AxisGroup::Secondary;
    // The sector names stand under the plot, also when the differences go below zero.
    c->GetAxis(AxisKind::Category).tick_label_position = TickLabelPosition::Low;
  }
  // Beside chart 1 (C121, ten standard columns wide), with one column between them.
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 2", BelvanneChartsRow(0), 14, 400, 250, ChartType::XYScatter,
                                        "All directions included")) {
    Series& s = c->AddSeries();
    s.name = "Mean wind speeds per bin";
    s.categories = SeriesSource{SheetRangeRef{"Belvanne", RangeRef::Block(12, 5, 29, 5)}, {}, {}};
    s.values = SeriesSource{SheetRangeRef{"Belvanne", RangeRef::Block(12, 6, 29, 6)}, {}, {}};
    Trendline t;
    t.display_equation = true;
    t.intercept = 0.0;
    s.trendline = t;
    c->legend.visible = false;
    c->GetAxis(AxisKind::Category).title.Set("Ref. site [m/s]");
    c->GetAxis(AxisKind::Value).title.Set("Target site [m/s]");
  }
}

// Number formats of the result tables: the run writes single-precision values, shown with the
// decimals that they carry. The per-direction table has rows 55 to 118 (room for 64 sectors).
void AddResultFormats(Worksheet& ws) {
  struct Format {
    int first_col, last_col;
    const char* format;
  };
  const Format formats[] = {
      {4, 5, "0.00"},    // sector limits (348.75 - 11.25)
      {6, 6, "0"},       // count of concurrent data
      {7, 8, "0.0"},     // mean directions
      {9, 9, "0.000"},   // correlation coefficient
      {10, 11, "0.00"},  // mean wind speeds
      {12, 12, "0.0"},   // direction difference
  };
  for (const Format& f : formats) ws.GetRange(55, f.first_col, 118, f.last_col).SetNumberFormat(f.format);
  // The bin table body (rows 10 to 49, room for 40 bins), which the direction selector fills.
  const Format body[] = {
      {4, 4, "0"},        // count
      {5, 6, "0.00"},     // mean speeds
      {7, 8, "0.000"},    // correlation coefficient, slope
      {9, 9, "0.00"},     // offset [m/s]
      {10, 10, "0.000"},  // R2
      {11, 12, "0.0"},    // mean directions
      {13, 14, "0.00"},   // mean SDVs
      {15, 16, "0.000"},  // correlation coefficient and slope of the SDVs
      {17, 17, "0.00"},   // offset of the SDVs
  };
  for (const Format& f : body) ws.GetRange(10, f.first_col, 49, f.last_col).SetNumberFormat(f.format);
  // The mean speed of each site in the summary rows, and the engine's per-sector values.
  ws.GetRange("F2").SetNumberFormat("0.00");
  ws.GetRange("F4").SetNumberFormat("0.00");
  ws.GetRange(11, 32, 74, 33).SetNumberFormat("0.000");
}

}  // namespace

void AddCorrelationTemplateParts(Workbook& wb) {
  Worksheet& b = TemplateWorksheet(wb, "Belvanne");
  AddInputCells(b);
  AddResultFormats(b);
  AddDropDowns(b);
  AddCharts(b);
  Worksheet& b2 = TemplateWorksheet(wb, "Belvanne2");
  if (!b2.ColumnWidths().count(1)) b2.SetColumnWidth(1, 40);
}

}  // namespace velantis

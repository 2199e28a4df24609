// The comparison charts of the AnnexK sheet: per control anemometer, clustered columns of the
// application period's SqrtSumUncert per speed bin (primary axes) and the evaluation period's bin
// means, control against reference, with a linear trendline showing its equation and R2
// (secondary axes). The first chart is formatted once; the others are copies of it with their own
// ranges, axis title and chart title.

#include <algorithm>

#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "sheets/annexk_sheet.h"
#include "results/sheet_builder_support.h"

namespace velantis {

namespace {

// The smallest distance of the charts from the left edge; kSize below serves as both width and
// height, so the charts are square.
constexpr double kLeft = 300;
constexpr double kSize = 380;

// A colour index of 0 or less leaves the font's default colour; the chart title passes 0 for this.
Font AnnexKVerdanaFont(double size, int colourIndex, bool bold = false) {
  Font f;
  f.name = "Verdana";
  f.size = size;
  f.bold = bold;
  if (colourIndex > 0) f.colour = Colour::FromIndex(colourIndex);
  return f;
}

// The font is replaced as a whole, so size and colour set earlier on this title are lost.
void SetAxisTitle(Axis& axis, const std::string& text, int colourIndex) {
  axis.title.Set(text);
  axis.title.font = AnnexKVerdanaFont(8, colourIndex);
}

// No blank is written between "at" and the number, so a gap there can only come from the text
// StrSingle returns. The chart titles are built in the same way.
std::string AnemometerAxisTitle(float height) { return "Anemometer at" + StrSingle(height) + "m  [m/s]"; }


// Needs a chart that already has two series. It sets what the charts share, including the speed
// range and the reference anemometer's title; ranges, control title, column maximum and chart
// title are left to AddAnnexKCharts.
void FormatTemplate(Chart& chart, const AnnexKData& data, const RunInputs& s) {
  chart.type = ChartType::ColumnClustered;
  chart.legend.visible = true;
  chart.legend.font.size = 7;
  chart.plot_area.colour = Colour::FromIndex(40);
  chart.title.visible = true;
  chart.title.font = AnnexKVerdanaFont(8, 0, true);

  Series& columns = chart.series[0];
  columns.axis_group = AxisGroup::Primary;
  columns.name = "Squared Sum of Deviations";
  columns.chart_type = ChartType::ColumnClustered;
  columns.fill.colour = Colour::FromIndex(31);
  columns.line.visible = false;

  // The scatter gets the secondary axes because its points are pairs of speeds, while the columns
  // stand over bin categories on a scale of their own.
  Series& scatter = chart.series[1];
  scatter.axis_group = AxisGroup::Secondary;
  scatter.name = "Comparison of anemometers";
  scatter.chart_type = ChartType::XYScatter;
  scatter.marker.style = MarkerStyle::Circle;
  scatter.marker.size = 8;
  scatter.marker.background = Colour::FromIndex(2);
  scatter.marker.foreground = Colour::FromIndex(41);
  scatter.line.visible = false;
  Trendline trend;
  trend.type = TrendlineType::Linear;
  trend.display_equation = true;
  trend.display_r_squared = true;
  trend.line.colour = Colour::FromIndex(41);
  trend.line.weight = 0.75;
  trend.line.dash = LineStyle::Continuous;
  scatter.trendline = trend;

  Axis& bins = chart.GetAxis(AxisKind::Category, AxisGroup::Primary);
  SetAxisTitle(bins, "Wind speed bin  [m/s]", 31);
  bins.tick_label_spacing = 1;
  bins.number_format = "0";
  bins.tick_font = AnnexKVerdanaFont(6, 31);
  bins.major_gridlines = false;
  bins.minor_gridlines = false;

  // For the scatter series this category axis is the numeric x axis. Its title is not set here,
  // since it names the control anemometer, which differs from chart to chart.
  Axis& control = chart.GetAxis(AxisKind::Category, AxisGroup::Secondary);
  control.minimum = data.SpeedAxisMin;
  control.maximum = data.SpeedAxisMax;
  control.major_unit = 1;
  control.number_format = "0";
  control.tick_font = AnnexKVerdanaFont(7, 41);

  Axis& deviations = chart.GetAxis(AxisKind::Value, AxisGroup::Primary);
  SetAxisTitle(deviations, "Squared sum of deviations  [m/s]", 31);
  // The bin axis meets this one at 0, which is also its minimum, so the columns stand on the lower
  // edge. No maximum is set here because it depends on the data of each chart.
  deviations.crosses = AxisCrosses::Custom;
  deviations.crosses_at = 0;
  deviations.minimum = 0;
  deviations.number_format = "0.00";
  deviations.tick_font = AnnexKVerdanaFont(7, 31);
  deviations.major_gridlines = true;

  Axis& reference = chart.GetAxis(AxisKind::Value, AxisGroup::Secondary);
  SetAxisTitle(reference, AnemometerAxisTitle(AnnexKAnemometerHeight(s, s.ReferenceInstrument[kWindSpeed])), 41);
  // Same limits and unit as the control axis above. With equal scales and a square chart, two
  // anemometers that agree give points near the diagonal.
  reference.minimum = data.SpeedAxisMin;
  reference.maximum = data.SpeedAxisMax;
  reference.major_unit = 1;
  reference.number_format = "0";
  reference.tick_font = AnnexKVerdanaFont(7, 41);

  chart.overlap = 100;
  chart.gap_width = 50;
}

// Both row numbers are inclusive: rows 12 to 20 give nine cells of the one column.
SeriesSource RowsOf(int first, int last, int col) {
  if (last < first) return SeriesSource{};  // no rows: the series shows nothing
  return SheetRangeSource(kAnnexKSheetName, first, col, last, col);
}

}  // namespace

// AddAnnexKCharts makes the title plain from its first "(" onward. Text placed before the wind
// directions must therefore hold no parenthesis, in either language.
std::string AnnexKChartTitle(const AnnexKData& d, float hk, float hr, bool greek, const Locale& loc) {
  const std::string control = StrSingle(hk);
  const std::string reference = StrSingle(hr);
  const std::string from = StrSingle(d.DirectionFrom);
  const std::string to = StrSingle(d.DirectionTo);
  auto date = [&](double v) { return FormatDate(v, "Short Date", loc); };
  if (greek) {
    return " Επιτόπια επαλήθευση της λειτουργίας των ανεμομέτρων στα" + control + "μ και στα" + reference + "μ\n" +
           "( διευθύνσεις ανέμου: " + from + "deg - " + to + "deg )\n\n" +
           "Περίοδος υπολογισμού της γραμμικής συσχέτισης: " + date(d.RegressionStart) + " έως: " +
           date(d.RegressionEnd) + "\n" + "Περίοδος εφαρμογής αυτής: " + date(d.ApplicationStart) + " έως: " +
           date(d.ApplicationEnd);
  }
  return " In-Situ comparison of anemometers at" + control + "m and at" + reference + "m\n" +
         "( wind directions: " + from + "deg - " + to + "deg )\n\n" +
         "Evaluation period (regression) from: " + date(d.RegressionStart) + " to: " + date(d.RegressionEnd) + "\n" +
         "Application period (deviation results) from: " + date(d.ApplicationStart) + " to: " +
         date(d.ApplicationEnd);
}

// Adds one chart per entry of rows, stacked downwards. The first is built and formatted, the
// others are duplicated from it by name, and then each one gets its own ranges, titles and column
// maximum.
void AddAnnexKCharts(Worksheet& ws, const AnnexKData& data, const std::vector<AnnexKTableRows>& rows,
                     const RunInputs& s, const Locale& loc) {
  if (rows.empty()) return;
  ChartObject* previous = nullptr;
  std::string templateName;
  // 300 points from the left edge, unless the tables (columns A to G) reach further: the
  // charts never cover them.
  const double left = std::max(kLeft, ws.ColumnLeft(8));
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const AnnexKTableRows& t = rows[j];
    ChartObject* object = nullptr;
    if (j == 0) {
      object = &ws.AddChart(left, 10, kSize, kSize);
      // FormatTemplate addresses series 0 and 1 directly, so both must exist before it is called.
      object->chart.AddSeries();
      object->chart.AddSeries();
      object->top = 5;
      FormatTemplate(object->chart, data, s);
      templateName = object->name;
    } else {
      object = &ws.DuplicateChart(templateName);
      object->left = left;
      // With the first chart at 5 and heights of 380, the second starts at 390 and the third at
      // 775. The pointer to the chart above is read after the duplication, so the sheet must keep
      // its chart objects in place when it adds one.
      object->top = previous->top + previous->height + 5;
    }
    Chart& chart = object->chart;
    chart.series[0].categories = RowsOf(t.ApplicationFirstRow, t.ApplicationLastRow, 7);
    chart.series[0].values = RowsOf(t.ApplicationFirstRow, t.ApplicationLastRow, 6);
    // The control means in column 4 are the x values and the reference means in column 5 the y
    // values, so the trendline gives reference as a function of control.
    chart.series[1].categories = RowsOf(t.RegressionFirstRow, t.RegressionLastRow, 4);
    chart.series[1].values = RowsOf(t.RegressionFirstRow, t.RegressionLastRow, 5);
    SetAxisTitle(chart.GetAxis(AxisKind::Category, AxisGroup::Secondary), AnemometerAxisTitle(AnnexKAnemometerHeight(s, t.anemometer)),
                 41);

    // The column axis reaches at least 0.1 m/s.
    float highest = 0;
    // The table entry's anemometer number is used directly as the index; at() throws when the data
    // has no such entry.
    const AnnexKAnemometer& a = data.Anemometers.at(static_cast<std::size_t>(t.anemometer));
    for (const AnnexKApplicationRow& b : a.ApplicationBins) highest = std::max(highest, b.SqrtSumUncert);
    Axis& deviations = chart.GetAxis(AxisKind::Value, AxisGroup::Primary);
    // A copy carries the first chart's maximum, so it is cleared before the test. If the first
    // chart peaks at 0.06 it gets 0.1, and a copy peaking at 0.4 would be cut off there without
    // the reset. An anemometer without bins has a peak of 0 and also gets 0.1.
    deviations.maximum.reset();
    if (highest < 0.1f) deviations.maximum = 0.1;

    // Only the first line of the title stays bold.
    const std::string title = AnnexKChartTitle(data, AnnexKAnemometerHeight(s, t.anemometer),
                                               AnnexKAnemometerHeight(s, s.ReferenceInstrument[kWindSpeed]), s.GreekResults, loc);
    chart.title.Set(title);
    const std::size_t paren = title.find('(');
    if (paren != std::string::npos) {
      TextRun plain;
      // find gives a byte position, while the runs count characters. A Greek letter takes two
      // bytes in UTF-8, so using the byte position would move the end of the bold part too far
      // right.
      plain.start = Utf8Length(title.substr(0, paren));
      plain.length = Utf8Length(title) - plain.start;
      plain.font = chart.title.font;
      plain.font.bold = false;
      TextRun bold;
      bold.start = 0;
      // The bold run ends exactly where the plain one starts, so together they cover the whole
      // title without gap or overlap.
      bold.length = plain.start;
      bold.font = chart.title.font;
      chart.title.runs = {bold, plain};
    }
    previous = object;
  }
}

}  // namespace velantis

// The chart of the mean vertical wind profile on the Shear sheet: the power-law profile through
// the highest anemometer's mean speed with the weighted shear exponent, and the measured means.

#include <cmath>
#include <string>

#include "host/model/chart.h"
#include "host/model/palette.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"
#include "sheets/shear_tables.h"

namespace velantis {

namespace {

constexpr int kScratchRow = kShearProfileDataRow;

}  // namespace

void AddVerticalProfileChart(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int ic = c.Anemometers();
  const double alpha = c.weightedAlpha;
  const double topMean = ic >= 1 && std::size_t(ic) <= c.meanSpeeds.size() ? c.meanSpeeds[std::size_t(ic - 1)] : 0.0;
  const double topHeight = ic >= 1 ? double(s.Heights[std::size_t(ic)]) : 0.0;
  // Whole metres up to the highest anemometer, halves to even.
  const double maxHeight = double(s.MaxHeight);
  const int top = maxHeight > 0 && maxHeight < 100000 ? int(std::nearbyint(maxHeight)) : 0;

  // The scratch block: the profile in C:D from the origin, the measurements in A:B.
  sheet.SetValue(kScratchRow, 3, 0);
  sheet.SetValue(kScratchRow, 4, 0);
  for (int i = 1; i <= top; ++i) {
    if (double(i) < double(s.MinHeight) && alpha <= 0) continue;
    if (topHeight <= 0) continue;  // no profile without the height it passes through
    sheet.SetValue(kScratchRow + i, 3, i);
    sheet.SetValue(kScratchRow + i, 4, topMean * std::pow(double(i) / topHeight, alpha));
  }
  for (int i = 1; i <= ic; ++i) {
    sheet.SetValue(kScratchRow + i, 1, s.Heights[std::size_t(i)]);
    sheet.SetValue(kScratchRow + i, 2, c.meanSpeeds[std::size_t(i - 1)]);
  }

  ChartObject& object = sheet.AddChart(20, 20, 240, 360);
  Chart& chart = object.chart;
  chart.type = ChartType::XYScatterLinesNoMarkers;
  chart.legend.visible = false;
  chart.plot_area = FillFormat{true, Colour::FromIndex(40)};

  Series& profile = chart.AddSeries();
  profile.chart_type = ChartType::XYScatterLinesNoMarkers;
  profile.line = LineFormat{true, Colour::FromRgb(Rgb(255, 0, 0)), 2.25, LineStyle::Continuous};
  profile.marker.style = MarkerStyle::None;
  profile.values = SheetRangeSource(sheet.name(), kScratchRow, 3, kScratchRow + top, 3);
  profile.categories = SheetRangeSource(sheet.name(), kScratchRow, 4, kScratchRow + top, 4);

  // The measured means: one series per anemometer (its one point at the mean speed and the
  // height), named by its label text ("7.00 m/s": the mean of cell (1000 + i, B) formatted
  // "0.00" and " m/s") and labelled with that name. A label of a scatter point's category shows
  // its x value in one spreadsheet program and the point's number in another; a series name
  // reads the same in every program. The legend is off, so the names show only as labels.
  for (int i = 1; i <= ic; ++i) {
    Series& measured = chart.AddSeries();
    measured.name = FormatNumber(sheet.Value(kScratchRow + i, 2).AsNumber().value_or(0), "0.00") + " m/s";
    measured.chart_type = ChartType::XYScatter;
    measured.marker.style = MarkerStyle::Circle;
    measured.marker.size = 7;
    measured.marker.background = Colour::FromRgb(Rgb(255, 255, 255));
    measured.marker.foreground = Colour::FromRgb(Rgb(0, 0, 255));
    measured.line.visible = false;
    measured.values = SheetRangeSource(sheet.name(), kScratchRow + i, 1, kScratchRow + i, 1);
    measured.categories = SheetRangeSource(sheet.name(), kScratchRow + i, 2, kScratchRow + i, 2);
    measured.labels.visible = true;
    measured.labels.show_value = false;
    measured.labels.show_category = false;
    measured.labels.show_series_name = true;
    measured.labels.font.size = 7;
  }

  chart.title.Set(c.Text("Mean vertical wind profile", "Καθ΄ύψος μεταβολή της μέσης ταχύτητας"));
  chart.title.font.size = 10;

  Axis& speed = chart.GetAxis(AxisKind::Category);
  speed.title.Set(c.Text("Wind Speed  [m/s]", "Ταχύτητα  [m/s]"));
  speed.crosses = AxisCrosses::Custom;
  speed.crosses_at = 0;
  speed.major_unit = 2;
  speed.minor_unit = 1;
  speed.number_format = "0";
  speed.major_gridlines = true;
  speed.minor_gridlines = false;

  Axis& height = chart.GetAxis(AxisKind::Value);
  height.title.Set(c.Text("Height  [m]", "Ύψος  [m]"));
  height.crosses = AxisCrosses::Custom;
  height.crosses_at = 0;
  height.minimum = 0;
  height.number_format = "0";
  height.major_gridlines = true;
}

}  // namespace velantis

// The reference and target time-series pictures from ref-inc.bin: the wind speed of each site
// over time, both on the same whole-day time range. Reading the file leaves both sites' series
// headers in the context for the reading of sync.bin.

#include <algorithm>
#include <cmath>

#include "correlation/corr_graphs.h"

namespace velantis {

void TimeSeriesRange(const CorrPeriod& period, double& minimum, double& maximum) {
  minimum = std::floor(std::min(period.RefStart, period.TargetStart));
  maximum = std::floor(std::max(period.RefEnd, period.TargetEnd)) + 1;
}

void DrawReferenceTargetTimeSeries(CorrGraphContext& c) {
  const SeriesPair series = ReadRefIncFile(c.File(kRefIncFile), c.headers);
  double minimum = 0, maximum = 0;
  TimeSeriesRange(c.run.Period, minimum, maximum);
  const bool greek = c.Greek();
  for (int site = 0; site < 2; ++site) {
    const RawSeriesBlock& block = site == 0 ? series.ref : series.target;
    // This picture follows the previous one without a reset (what it does not set stays).
    XyGraph& g = c.Xy(false);
    const int n = block.count();
    g.SetPoints(n);
    for (int i = 0; i < n; ++i) g.SetY(0, i, block.speed[std::size_t(i)]);
    const std::vector<double> times = UnpackSeriesTimes(block.packed_times, 0, c.engine);
    for (int i = 0; i < n; ++i) g.SetX(0, i, static_cast<float>(times[std::size_t(i)]));
    g.SetMissingMarks(kMissingPoint);
    g.other_settings[156] = 2.0 * c.TimeStep() / 1440.0;
    g.plotting_style = kPlotArea;
    g.SetColour(0, ColourFromArgb(255, 102, 153, 255));
    g.left_axis_subsets = 1;
    g.y_scale.mode = kScaleAutomatic;
    g.y_scale.manual_grid = true;
    g.y_scale.grid_step = 5;
    g.y_scale.tick_step = 1;
    g.x_scale.mode = kScaleFixedBoth;
    g.x_scale.minimum = minimum;
    g.x_scale.maximum = maximum;
    g.x_axis_dates = true;
    g.title_font = "Verdana";
    g.title = site == 0 ? (greek ? "Περιοχή Αναφοράς" : "Reference time-series")
                        : (greek ? "Περιοχή Ενδιαφέροντος" : "Target time-series");
    g.x_caption.clear();
    g.y_caption = greek ? "Ταχύτητα ανέμου [m/s]" : "Wind Speed [m/s]";
    g.label_font = "Arial";
    g.subtitle.clear();
    g.font_size_class = 1;
    g.font_size_factor = 1.2;
    g.open_381 = 1;
    g.grid_line_control = 3;
    g.other_settings[325] = 1;
    g.other_settings[64] = 0;
    // The grid steps the last direction scatter left are in degrees; as days they would draw a
    // grid line every 90 days: the x grid follows the dates instead.
    g.x_scale.manual_grid = false;
    ExportCorrPicture(g, 1200, 350, site == 0 ? "ref-ts.png" : "inc-ts.png");
  }
}

}  // namespace velantis

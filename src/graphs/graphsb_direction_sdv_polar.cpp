/*
 * Bins a vane's direction SDV, or its ratio to the reference vane's, by wind direction and draws
 * the result as a closed polar picture. The two public drawing functions check the engine, let Bin
 * fill the per-bin arrays through dir_binning and hand them to Draw. Draw plots them, collects the
 * extremes, gets a radial scale from the matching scale function and writes the PNG. The ratio
 * flag must be the same for Bin and Draw, as it selects the engine mode, the scale and the titles.
 * All pictures share form.Pepso1, so Draw starts with a Reset.
 */
#include "graphs/graphsb_direction_sdv_polar.h"

#include "computation/engine_library.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"

namespace velantis {

namespace {

// Gives bins of 6 degrees. Array sizes, grid ticks and the width in the subtitle all derive from
// it.
constexpr int32_t kBins = 60;
// Both limits go to the engine and into the subtitles, so a change here reaches the text as well.
constexpr float kLowerSpeed = 7.0f;
constexpr float kUpperSpeed = 10.0f;

// The engine writes through raw pointers, so the vectors must have their full size beforehand. The
// angles have one entry more than the values and counts; Draw reads only the first kBins of them.
struct BinnedValues {
  std::vector<float> angle = std::vector<float>(kBins + 1, 0.0f);
  std::vector<float> value = std::vector<float>(kBins, 0.0f);
  std::vector<int32_t> count = std::vector<int32_t>(kBins, 0);
};

BinnedValues Bin(const EngineFunctions& engine, const DirectionSdvSeries& s, bool ratio) {
  BinnedValues out;
  // These arrays and total only receive output that the engine delivers along with the rest; they
  // are dropped on return.
  std::vector<float> sdv(kBins), minimum(kBins), maximum(kBins);
  int32_t total = 0;
  // The length is taken from speed alone, so the other three series must be at least as long, or
  // the engine would read past their end.
  const auto n = static_cast<int32_t>(s.speed.size());
  const float lower = kLowerSpeed, upper = kUpperSpeed;
  // Mode and third series belong together: mode 4 gets the reference vane's SDV to form the ratio,
  // mode 5 gets the vane's own SDV, which is then passed twice.
  const int32_t bins = kBins, mode = ratio ? 4 : 5;
  const float* c = ratio ? s.reference_sdv.data() : s.sdv.data();
  engine.dir_binning(s.speed.data(), s.speed.data(), c, s.sdv.data(), s.direction.data(), &n, &lower, &upper, &bins,
                     &mode, out.angle.data(), out.value.data(), sdv.data(), minimum.data(), maximum.data(),
                     out.count.data(), &total);
  return out;
}

// Each row holds the least range, the label step, the tick step and a flag that moves the minimum
// to 0. The first row that fits wins, so rows must run from the largest range to the smallest.
RadialScale FromTable(double minimum, double maximum, const double (*rows)[4], int row_count) {
  RadialScale s{minimum, maximum, 0, 0};
  // Measured with the minimum as passed in, before a row may set it to 0.
  const double r = maximum - minimum;
  for (int i = 0; i < row_count; ++i) {
    if (r >= rows[i][0]) {
      s.label_step = rows[i][1];
      s.tick_step = rows[i][2];
      if (rows[i][3] != 0) s.minimum = 0;
      return s;
    }
  }
  // The last row of both tables starts at -1e300 and takes any ordinary range, so the steps of 0
  // set above are not normally returned.
  return s;
}

void Draw(GraphForm& form, const BinnedValues& bins, bool ratio, int k, const std::string& file) {
  const RunState& run = form.run;
  const bool greek = run.GreekResults;
  PolarGraph& p = form.Pepso1;
  p.Reset();
  p.angle_grid_manual = true;
  p.angle_grid_step = 45;
  p.angle_tick_step = 360.0 / kBins;
  p.SetMissingMarks(kMissingPoint);
  p.compass_orientation = true;
  p.zero_angle_setting = 90;
  p.gap_at_missing = true;
  p.SetPoints(kBins + 1);

  // A bin without records (or, for data of more than an hour, with fewer records than the hours
  // of one time step) is missing.
  const double step_hours = run.TimeStepSeconds / 3600.0;
  bool complete = true;
  double smallest = 999, largest = -999;
  for (int j = 0; j < kBins; ++j) {
    const auto b = static_cast<size_t>(j);
    p.SetX(0, j, bins.angle[b]);
    // With 10-minute data the step is 0.17 hours, so one record is enough; with 2-hour data a bin
    // needs two. MinBinHours plays no part here.
    if (bins.count[b] == 0 || step_hours > bins.count[b]) {
      p.SetPoint(0, j, kMissingPoint, kMissingPoint);
      complete = false;
    } else {
      p.SetY(0, j, bins.value[b]);
      // Read back from the graph, so the extremes are those of the plotted values.
      const double v = p.Y(0, j);
      if (v > largest) largest = v;
      if (v < smallest) smallest = v;
    }
    p.point_styles[{0, j}] = 5;
  }
  p.SetPoint(0, kBins, p.X(0, 0), p.Y(0, 0));
  p.point_styles[{0, kBins}] = 5;
  p.OutlinePolygon(kBins, Argb(125, 221, 217, 196));

  p.SetColour(0, Argb(255, 148, 138, 84));
  // A closed line only makes sense with all bins present; otherwise the bins are shown as larger
  // single points.
  if (complete) {
    p.annotations_shown = true;
    p.open_94 = false;
    p.open_58 = true;
    p.plotting_style = kPlotLine;
  } else {
    p.point_size = 2;
    p.plotting_style = kPlotPoints;
  }
  p.angle_labels = form.CompassLabels;

  // With no bin drawn the extremes keep their start values; the scale then shows 0 to 20 degrees
  // (0 to 2 for a ratio) so that the empty compass is still drawn the right way round.
  if (largest < smallest) {
    smallest = ratio ? 0.2 : 10;
    largest = ratio ? 2 : 20;
  }
  // The start values above pass through the same functions: 10 and 20 give a scale of 0 to 20 with
  // labels every 10, and 0.2 and 2 give 0 to 2 with labels every 1.
  const RadialScale scale =
      ratio ? DirectionSdvRatioRadialScale(smallest, largest) : DirectionSdvRadialScale(smallest, largest);
  p.y_scale = {kScaleFixedBoth, scale.minimum, scale.maximum, true, scale.label_step, scale.tick_step};

  SetStandardGraphFonts(p, p.font_size_factor);
  p.other_settings[112] = 1.1;
  p.other_settings[246] = 1.3;
  p.font_size_factor = 1.6;
  p.open_233 = 2;
  const std::string lower = Str(kLowerSpeed);
  const std::string upper = FormatNumber(kUpperSpeed, "#0");
  const std::string width = Str(360.0 / kBins);
  const std::string number = std::to_string(k);
  if (!ratio) {
    p.title = greek ? "SDV της διεύθυνσης του ανεμοδείκτη-" + number + " [°]" : "SDV of Wind vane-" + number + " [deg]";
    p.subtitle = greek ? lower + "m/s < U < " + upper + "m/s, σε διαστήματα των" + width + "°"
                       : lower + "m/s < U < " + upper + "m/s, in" + width + "°wide bins";
  } else {
    p.title = greek ? "Ανεμοδείκτης-" + number + " ως προς Ανεμοδείκτη αναφοράς" : "Wind vane-" + number + " vs Ref. wind vane";
    p.subtitle = greek ? "Λόγος των SDVs των διευθύνσεων  " + lower + "m/s < U < " + upper + "m/s, σε διαστήματα των" + width + "°"
                       : "Ratios of dir. SDVs  " + lower + "m/s < U < " + upper + "m/s, in" + width + "°wide bins";
  }
  WriteGraphPicture(p, 600, 600, file);
}

}  // namespace

RadialScale DirectionSdvRadialScale(double smallest, double largest) {
  static const double rows[][4] = {{60, 30, 15, 1}, {40, 20, 10, 1}, {20, 10, 5, 1}, {-1e300, 5, 1, 0}};
  // Scaling by 10 before rounding to one decimal keeps two decimals: 12.347 becomes 123.5 / 10 =
  // 12.35, less 10 is 2.35. With a largest value of 28.6 the range is 26.25, so the third row
  // applies: labels every 10, ticks every 5, minimum 0.
  const double minimum = RoundHalfEven(10 * smallest, 1) / 10 - 10;
  const double maximum = RoundHalfEven(10 * largest, 1) / 10;
  return FromTable(minimum, maximum, rows, 4);
}

RadialScale DirectionSdvRatioRadialScale(double smallest, double largest) {
  static const double rows[][4] = {{1.8, 1, 0.5, 1}, {1.0, 0.5, 0.1, 1}, {0.4, 0.2, 0.1, 0}, {-1e300, 0.1, 0.02, 0}};
  // Values from 0.86 to 1.34 give 0.9 - 0.2 = 0.7 and 1.3. The range of 0.6 selects the third row,
  // labels every 0.2 and ticks every 0.1, and the minimum stays at 0.7.
  const double minimum = RoundHalfEven(smallest, 1) - 0.2;
  const double maximum = RoundHalfEven(largest, 1);
  return FromTable(minimum, maximum, rows, 4);
}

void DrawDirectionSdvPolar(GraphForm& form, const DirectionSdvSeries& series, int k) {
  // Bin calls the function pointer without a check of its own, so both tests have to stay ahead of
  // it.
  if (form.engine == nullptr || form.engine->dir_binning == nullptr) return;
  Draw(form, Bin(*form.engine, series, false), false, k, "polar_DirSdv" + std::to_string(k) + ".png");
}

void DrawDirectionSdvRatioPolar(GraphForm& form, const DirectionSdvSeries& series, int k, int n) {
  // The title uses k, the vane, while the file name uses n, the running number of the comparison.
  if (form.engine == nullptr || form.engine->dir_binning == nullptr) return;
  Draw(form, Bin(*form.engine, series, true), true, k, "polar_DirSdvRatio" + std::to_string(n) + ".png");
}

}  // namespace velantis

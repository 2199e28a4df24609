// The speed and turbulence-intensity ratios of the target site to the reference site by the
// reference wind direction: the concurrent set of sync.bin binned through the engine's
// dir_binning, each pass written as a table on the Belvanne sheet and drawn as a polar picture.

#include <cmath>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "correlation/corr_graphs.h"
#include "pictures/graph_export.h"
#include "pictures/graphsa_support.h"
#include "host/model/worksheet.h"

namespace velantis {

namespace {

// Two passes, speed and then turbulence intensity, go through the same steps: the engine bins the
// records by direction, the bins are written as a table, and the same bins are drawn. This type
// carries what differs between the passes, so the shared steps branch on `ti` only for texts,
// colours, file names and radius scaling. The table gives statistics for every bin with at least
// one record, while the picture hides bins below a threshold in hours. The series are loaded once
// for both passes.
struct RatioPass {
  bool ti = false;
  std::int32_t mode = 1;
  std::int32_t bins = 60;
  float lower = 5;
  float upper = 99;
  double hours = 2;  // visibility threshold in hours of records
};

// The values are given by position: ti, mode, bins, lower, upper, hours. Inserting a field in the
// type shifts them. Cup/lidar runs use 36 bins of 10 degrees and one hour of records, other runs
// 60 bins of 6 degrees and two hours.
RatioPass SpeedPass(bool cup) {
  return cup ? RatioPass{false, 1, 36, 4, 99, 1} : RatioPass{false, 1, 60, 5, 99, 2};
}
// This pass uses mode 2 and a closed speed window, 5 to 12 or 7 to 9 m/s, which the subtitle
// prints at both ends.
RatioPass TiPass(bool cup) { return cup ? RatioPass{true, 2, 36, 5, 12, 1} : RatioPass{true, 2, 60, 7, 9, 1}; }

// angle holds one element more than the other vectors, so loops over the bins must take their
// bound from count.
struct RatioBins {
  std::vector<float> angle, average, sdv, minimum, maximum;
  std::vector<std::int32_t> count;
  std::int32_t total = 0;
};

// Parallel arrays: one index means the same record in each of them. The target direction is left
// out because the bins follow the reference direction.
struct ConcurrentSet {
  std::vector<float> ref_speed, ref_direction, ref_sdv, target_speed, target_sdv;
};

// The engine gets bare pointers, so every output array must have its full size before the call.
RatioBins BinByDirection(const CorrGraphContext& c, const ConcurrentSet& s, const RatioPass& p) {
  RequireEngineFunction(reinterpret_cast<const void*>(c.engine.dir_binning), "dir_binning");
  RatioBins b;
  const std::size_t nb = std::size_t(p.bins);
  b.angle.assign(nb + 1, 0);
  b.average.assign(nb, 0);
  b.sdv.assign(nb, 0);
  b.minimum.assign(nb, 0);
  b.maximum.assign(nb, 0);
  b.count.assign(nb, 0);
  // This single length is passed for all five input arrays, so none of them may be shorter than
  // ref_speed.
  const std::int32_t n = static_cast<std::int32_t>(s.ref_speed.size());
  // The input arrays are all float pointers, so the compiler would not notice reference and target
  // being swapped.
  c.engine.dir_binning(s.ref_speed.data(), s.target_speed.data(), s.ref_sdv.data(), s.target_sdv.data(),
                       s.ref_direction.data(), &n, &p.lower, &p.upper, &p.bins, &p.mode, b.angle.data(),
                       b.average.data(), b.sdv.data(), b.minimum.data(), b.maximum.data(), b.count.data(), &b.total);
  return b;
}

// The caption goes to row 100, the headings to 101 and bin i to 102 + i. Six columns are used from
// col on, so the tables started at 27 and 35 fill columns 27 to 32 and 35 to 40 without touching.
void WriteRatioTable(Worksheet& sheet, int col, const char* caption, const RatioBins& b) {
  sheet.SetValue(100, col, caption);
  const char* headings[] = {"Angle", "Number", "Average", "SDV", "Min", "Max"};
  for (int k = 0; k < 6; ++k) sheet.SetValue(101, col + k, headings[k]);
  for (std::size_t i = 0; i < b.count.size(); ++i) {
    const int row = 102 + int(i);
    sheet.SetValue(row, col, double(b.angle[i]));
    sheet.SetValue(row, col + 1, double(b.count[i]));
    // An empty bin shows its angle and a count of 0 but no statistics, since the zeros in the
    // arrays would read as real ratios.
    if (b.count[i] >= 1) {
      sheet.SetValue(row, col + 2, double(b.average[i]));
      sheet.SetValue(row, col + 3, double(b.sdv[i]));
      sheet.SetValue(row, col + 4, double(b.minimum[i]));
      sheet.SetValue(row, col + 5, double(b.maximum[i]));
    }
  }
  // Angles with one decimal, counts whole, the ratios with three decimals.
  if (!b.count.empty()) {
    // Last bin row: 36 bins end at row 137.
    const int last = 101 + int(b.count.size());
    sheet.GetRange(102, col, last, col).SetNumberFormat("0.0");
    sheet.GetRange(102, col + 1, last, col + 1).SetNumberFormat("0");
    sheet.GetRange(102, col + 2, last, col + 5).SetNumberFormat("0.000");
  }
}

// The text has two lines: the compared sites, then record count, time step, speed limits and bin
// width. Cup/lidar wording takes precedence in the first line only; the second follows the
// language.
std::string RatioSubtitle(const CorrGraphContext& c, const RatioPass& p, std::int32_t total) {
  const bool greek = c.Greek();
  std::string text;
  if (c.run.CupLidarMode) {
    text = "Lidar vs Cup,";
  } else if (greek) {
    text = p.ti ? "Περιοχή Ενδιαφέροντος ως προς Περιοχή Αναφοράς,," : "Περιοχή Ενδιαφέροντος ως προς Περιοχή Αναφοράς,";
  } else {
    text = "Target vs Ref. site,";
  }
  text += "\r\n";
  text += BlankedGraphNumber(total);
  text += CorrTimeText(c.TimeStep(), greek);
  text += greek ? "-δεδομένα, με" : "-data, with";
  if (p.ti) {
    // The upper limit is rounded to a whole number, so 12 is printed as "<U<12". The speed pass
    // names only its lower limit.
    text += BlankedGraphNumber(p.lower) + "m/s<U<" + std::to_string(static_cast<long>(std::nearbyint(p.upper)));
  } else {
    text += " U >" + BlankedGraphNumber(p.lower);
  }
  text += greek ? "m/s, σε διαστήματα εύρους" : "m/s, in";
  text += BlankedGraphNumber(360.0f / float(p.bins));
  text += greek ? "°" : "°wide bins";
  return text;
}

void DrawRatioPolar(CorrGraphContext& c, const RatioPass& p, const RatioBins& b) {
  PolarGraph& g = c.Polar();
  const int nb = p.bins;
  g.compass_orientation = true;
  g.zero_angle_setting = 90;
  g.angle_grid_manual = true;
  g.angle_grid_step = 45;
  g.gap_at_missing = true;
  g.font_size_class = 0;
  g.subtitle_bold = false;
  g.open_233 = 2;
  g.export_option = 2;
  g.angle_tick_step = 360.0 / nb;
  g.font_size_factor = 1.8;
  SetCorrFonts(g);
  g.SetMissingMarks(kMissingPoint);
  g.SetPoints(nb + 1);

  // Bins with fewer records than the threshold (hours of records at the time step) are hidden.
  const float step = c.TimeStep();
  // Turns hours into a number of records: 2 hours at a step of 10 minutes need 12. If the step is
  // not positive, the threshold of 1 hides just the empty bins.
  const double threshold = step > 0 ? p.hours * 60.0 / step : 1.0;
  // The start values are inverted so that the first shown bin replaces both. If no bin is shown,
  // maximum stays below minimum, which the scaling below tests.
  float maximum = -999, minimum = 999;
  bool all_shown = true;
  for (int i = 0; i < nb; ++i) {
    g.SetX(0, i, b.angle[std::size_t(i)]);
    if (double(b.count[std::size_t(i)]) < threshold) {
      // Both coordinates become missing, including the angle set just before. One hidden bin is
      // enough to turn the picture from a filled curve into separate points.
      g.SetPoint(0, i, kMissingPoint, kMissingPoint);
      all_shown = false;
    } else {
      g.SetY(0, i, b.average[std::size_t(i)]);
      const float r = g.Y(0, i);
      if (r > maximum) maximum = r;
      if (r < minimum) minimum = r;
    }
    g.point_styles[{0, i}] = 5;
    GraphAnnotation& a = g.Annotation(i);
    a.x = g.X(0, i);
    a.y = g.Y(0, i);
    a.type = i == 0 ? kPolygonFirst : kPolygonNext;
  }
  // Repeats the first point to close the curve; if bin 0 is hidden, its missing marks are copied
  // as well.
  g.SetPoint(0, nb, g.X(0, 0), g.Y(0, 0));
  g.point_styles[{0, nb}] = 5;
  GraphAnnotation& last = g.Annotation(nb);
  last.x = g.X(0, nb);
  last.y = g.Y(0, nb);
  last.type = kPolygonClose;
  last.colour = p.ti ? ColourFromArgb(125, 255, 239, 239) : ColourFromArgb(125, 221, 221, 221);
  const GraphColour curve = p.ti ? ColourFromArgb(255, 153, 0, 0) : ColourFromArgb(255, 0, 128, 128);
  // The polygon vertices are prepared in either case but shown only when each bin supplies a real
  // one.
  if (all_shown) {
    g.annotations_shown = true;
    g.open_94 = false;
    g.open_58 = true;
    g.plotting_style = kPlotLine;
    g.SetColour(0, curve);
  } else {
    g.SetColour(0, curve);
    g.point_size = 2;
    g.plotting_style = kPlotPoints;
  }
  g.angle_labels = c.form.CompassLabels;
  const bool greek = c.Greek();
  if (p.ti) {
    g.title = greek ? "Λόγος εντάσεων τύρβης ανά διεύθυνση" : "Ratio of TI[%] per direction";
  } else {
    g.title = greek ? "Λόγος ταχυτήτων ανά διεύθυνση" : "Wind speed ratio per direction";
  }
  g.subtitle = RatioSubtitle(c, p, b.total);

  if (maximum < minimum) {
    // No bin reached the threshold: the radius scale is left to the graph.
    g.y_scale.mode = kScaleAutomatic;
  } else {
    g.y_scale.mode = kScaleFixedBoth;
    // A smallest ratio of 0.87 gives 0.9 - 0.2 = 0.7. Rounding raises the value by at most 0.05,
    // so the scale still starts below the smallest shown bin.
    g.y_scale.minimum = RoundHalfEven(minimum, 1) - 0.2;
    // The maximum is rounded up so that every shown bin lies inside the rings.
    g.y_scale.maximum = RoundUpTo(maximum, 1);
    g.y_scale.manual_grid = true;
    const double range = g.y_scale.maximum - g.y_scale.minimum;
    // The steps come from the range before the minimum may be reset to 0 on the next line. A TI
    // scale from 0.5 to 2.0 has range 1.5 and gets rings 0.5 apart; measured from 0 it would get
    // rings 1 apart.
    RatioRadiusSteps(p.ti, range, g.y_scale.grid_step, g.y_scale.tick_step);
    if (p.ti && RoundHalfEven(range, 6) >= 1) g.y_scale.minimum = 0;
  }
  ExportCorrPicture(g, 600, 600, p.ti ? "polar_usdvratio.png" : "polar_uratio.png");
}

}  // namespace

// Larger ranges get coarser rings, and only the first limit depends on the kind of ratio. A range
// of 2.0 gives steps of 1 and 0.5 for TI, but 0.5 and 0.1 for speed.
void RatioRadiusSteps(bool ti_ratio, double range, double& major, double& minor) {
  // Rounding removes binary noise at the limits: 1.2 - 0.8 comes out just under 0.4 in double and
  // would otherwise miss the 0.4 case.
  const double r = RoundHalfEven(range, 6);
  if (ti_ratio ? r >= 1.8 : r > 2.5) {
    major = 1, minor = 0.5;
  } else if (r >= 1) {
    major = 0.5, minor = 0.1;
  } else if (r >= 0.4) {
    major = 0.2, minor = 0.1;
  } else {
    major = 0.1, minor = 0.02;
  }
}

void DrawDirectionRatios(CorrGraphContext& c) {
  ConcurrentSet s;
  {
    // Only the five series needed are copied out; the full pair is released at the end of the
    // block.
    const SeriesPair sync = ReadSyncFile(c.File(kSyncFile), c.headers);
    s.ref_speed = sync.ref.speed;
    s.ref_direction = sync.ref.direction;
    s.ref_sdv = sync.ref.sdv;
    s.target_speed = sync.target.speed;
    s.target_sdv = sync.target.sdv;
  }
  const RatioPass speed = SpeedPass(c.run.CupLidarMode);
  const RatioBins speed_bins = BinByDirection(c, s, speed);
  WriteRatioTable(c.belvanne, 27, "Wind Speed Ratios", speed_bins);
  DrawRatioPolar(c, speed, speed_bins);
  // Turbulence intensity is the standard deviation divided by the speed, so without deviations
  // neither its table nor its picture is made.
  if (!c.run.CorrNoSdv) {
    const RatioPass ti = TiPass(c.run.CupLidarMode);
    const RatioBins ti_bins = BinByDirection(c, s, ti);
    WriteRatioTable(c.belvanne, 35, "T.I. Ratios", ti_bins);
    DrawRatioPolar(c, ti, ti_bins);
  }
}

}  // namespace velantis

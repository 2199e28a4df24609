// PE_UminUmaxUsdvUave: the minimum and maximum speed of each record against its mean speed, and
// the ratio f1 = (Umax - Umin) / σU against time, mean speed and direction, from windspeeds.bin.
#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

// The font call receives the size factor the control held on entry, because 1.2 is stored only
// after it. Swapping the two lines would change the factor passed to the font call.
void SetScatterStyle(XyGraph& g) {
  g.plotting_style = kPlotPoints;
  SetStandardGraphFonts(g, g.font_size_factor);
  g.font_size_factor = 1.2;
  g.open_391 = 1;
  g.open_381 = 1;
}

}  // namespace

// Takes over the shared control Pesgo1 and resets it, so a caller must have written its own
// picture from that control first. f1 may be longer or shorter than the viewer's time series; only
// the records of f1 are walked.
void DrawF1AgainstTime(GraphForm& form, const std::vector<float>& f1, const std::string& h,
                       const std::string& averaging, const std::string& file) {
  const bool greek = form.run.GreekResults;
  XyGraph& g = form.Pesgo1;
  const auto n = static_cast<int32_t>(f1.size());
  // A record beyond the viewer's series has no time and is left out.
  g.Reset();
  g.SetPoints(n);
  bool untimed = false;
  for (int32_t j = 0; j < n; ++j) {
    if (static_cast<size_t>(j) < form.ViewerTimes.size()) {
      g.SetPoint(0, j, static_cast<float>(form.ViewerTimes[static_cast<size_t>(j)]), f1[static_cast<size_t>(j)]);
    } else {
      // The point count stays n, so a record without a time still needs a value in its slot. With
      // 100 ratios and 98 times, j = 98 and 99 get the missing mark in both coordinates, and the
      // marks are registered after the loop only because untimed became true.
      g.SetPoint(0, j, kMissingPoint, kMissingPoint);
      untimed = true;
    }
  }
  if (untimed) g.SetMissingMarks(kMissingPoint);
  g.SetColour(0, Argb(255, 128, 100, 162));
  SetScatterStyle(g);
  g.left_axis_subsets = 1;
  g.other_settings[376] = 2;
  // The x values are the records' dates: the axis shows dates, not day numbers.
  g.x_axis_dates = true;
  // Only the minimum is fixed here, so the 1 in the maximum's place does not cut off larger
  // ratios.
  g.y_scale = {kScaleFixedMinimum, 0, 1, true, 2, 0.5};
  g.title = greek ? "(Umax - Umin) / σU  στα " + h + "μ ύψος" : "(Umax - Umin) / σU  at " + h + "m agl";
  g.subtitle = averaging;
  g.x_caption = greek ? "Χρόνος" : "Time";
  g.y_caption = "(Umax - Umin) / σU";
  WriteGraphPicture(g, 1300, 600, file);
}

// Draws four pictures per anemometer on two shared controls, so each picture must be written
// before the next one resets or rescales its control. When the gust column is absent or control B
// does not hold Umin, it returns before touching the input file, which is then neither read nor
// deleted.
void PE_UminUmaxUsdvUave(GraphForm& form) {
  const RunState& run = form.run;
  if (run.GustPosition <= 0 || !run.ControlBIsUmin) return;
  const bool greek = run.GreekResults;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kMinMaxSpeeds));
  const exchange::MinMaxSpeedFile file = exchange::ReadMinMaxSpeedFile(in);
  const int32_t count = static_cast<int32_t>(file.anemometers.size());
  const int32_t n = file.records;
  const std::vector<float>& direction = file.direction;
  const std::string averaging = AveragingText(run.TimeStepSeconds, greek) + (greek ? " δεδομένα" : " average values");
  XyGraph& g = form.Pesgo1;
  PolarGraph& p = form.Pepso1;
  for (int32_t k = 1; k <= count; ++k) {
    const exchange::MinMaxSpeedSeries& series = file.anemometers[static_cast<size_t>(k - 1)];
    const std::vector<float>& mean = series.mean;  // the speed SDV is not drawn
    const std::vector<float>& minimum = series.minimum;
    const std::vector<float>& maximum = series.maximum;
    const std::vector<float>& f1 = series.ratio;
    // Heights is indexed from 1 like k. A file with more anemometers than kMaxInstruments gives
    // the surplus ones height 0 in their titles instead of reading past the configured heights.
    const std::string h = HeightText(k <= kMaxInstruments ? run.Heights[static_cast<size_t>(k)] : 0.0f);
    const std::string number = std::to_string(k);
    // There is no bounds check, so each series, direction included, must hold at least n values.
    auto at = [](const std::vector<float>& v, int32_t j) { return v[static_cast<size_t>(j)]; };

    // Minimum and maximum against the mean, then zoomed.
    g.Reset();
    g.SetSubsets(2);
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) {
      // Both subsets share the mean as x, so each record becomes a vertical pair. A mean of 6 with
      // minimum 3 and maximum 9 gives the points (6, 3) and (6, 9).
      g.SetPoint(0, j, at(mean, j), at(minimum, j));
      g.SetPoint(1, j, at(mean, j), at(maximum, j));
    }
    g.SetLegend(0, "Min");
    g.SetColour(0, Argb(255, 79, 129, 184));
    g.SetLegend(1, "Max");
    g.SetColour(1, Argb(255, 192, 80, 77));
    SetScatterStyle(g);
    g.open_299 = 1;
    g.open_348 = 1;
    g.open_352 = true;
    g.x_scale = {kScaleFixedBoth, 0, 30, true, 5, 1};
    g.y_scale = {kScaleFixedBoth, 0, 30, true, 5, 1};
    g.title = greek ? "Μέγιστη & Ελάχιστη ταχύτητα στα " + h + "μ" : "Max. & Min. wind speeds at " + h + "m agl";
    g.subtitle = averaging;
    g.x_caption = greek ? "Μέση τιμή ταχύτητας (m/s)" : "Average wind speed (m/s)";
    g.y_caption = "(m/s)";
    WriteGraphPicture(g, 600, 600, "umaxmin_vs_uave" + number + ".png");
    // The zoom keeps the points, colours and legend of the picture just written and changes only
    // the axes and the title. A record with a mean of 6 lies outside this 0 to 4 range.
    g.x_scale = {kScaleFixedBoth, 0, 4, true, 1, 0.1};
    g.y_scale = {kScaleFixedBoth, 0, 4, true, 1, 0.1};
    g.title = (greek ? "Μεγέθυνση: " : "Detailed view of ") + g.title;
    WriteGraphPicture(g, 600, 600, "umaxmin_vs_uave" + number + "_zoom.png");

    // This call resets the same control as g, so it has to follow both umaxmin pictures, and the
    // next graph must set up everything again.
    DrawF1AgainstTime(form, f1, h, averaging, "f1_vs_time" + number + ".png");

    // f1 against the mean speed.
    g.Reset();
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) g.SetPoint(0, j, at(mean, j), at(f1, j));
    g.SetColour(0, Argb(255, 177, 160, 199));
    SetScatterStyle(g);
    g.x_scale = {kScaleFixedBoth, 0, 25, true, 5, 1};
    g.y_scale = {kScaleFixedMinimum, 0, 1, true, 2, 0.5};
    // Kept in its own variable because the polar graph below, which lives on another control,
    // carries the same title.
    const std::string f1_speed_title = greek ? "(Umax-Umin)/σU στα " + h + "μ ύψος" : "(Umax - Umin) / σU  at " + h + "m agl";
    g.title = f1_speed_title;
    g.subtitle = averaging;
    g.x_caption = greek ? "Μέση τιμή ταχύτητας (m/s)" : "Average wind speed (m/s)";
    g.y_caption = "(Umax - Umin) / σU";
    WriteGraphPicture(g, 600, 600, "f1_vs_uave" + number + ".png");

    // f1 against the direction, records above 5 m/s.
    p.Reset();
    p.compass_orientation = true;
    p.zero_angle_setting = 90;
    p.gap_at_missing = true;
    p.SetMissingMarks(kMissingPoint);
    p.SetSubsets(1);
    p.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) {
      // The limit is strict: a mean of exactly 5.0 is left out and 5.1 is drawn. Slow records are
      // marked missing in both coordinates rather than skipped, which keeps index j equal to the
      // record number and the point count at n.
      if (at(mean, j) > 5.0f) {
        p.SetPoint(0, j, at(direction, j), at(f1, j));
      } else {
        p.SetPoint(0, j, kMissingPoint, kMissingPoint);
      }
    }
    p.SetColour(0, Argb(255, 177, 160, 199));
    p.SetPointStyle(0, 3);
    SetCompassPolar(form, form.Pepso1, 3);
    // Assigned after SetCompassPolar so that this radial scale is the one in force when the
    // picture is written.
    p.y_scale = {kScaleFixedMinimum, 0, 1, true, 2, 0.5};
    p.title = f1_speed_title;
    p.subtitle = " U > 5m/s " + averaging;
    p.plotting_style = kPlotPoints;
    p.point_size = 1;
    SetStandardGraphFonts(p, p.font_size_factor);
    p.font_size_factor = 1.2;
    p.open_233 = 2;
    WriteGraphPicture(p, 600, 600, "f1_vs_dir" + number + ".png");
  }
  // Reached only after the pictures of all anemometers have been handled, so an exception thrown
  // on the way leaves the input file in place for another run.
  EraseIfAsked(form, exchange_file::kMinMaxSpeeds);
}

}  // namespace velantis

// PE_BinnedShearVsDir: the wind-shear exponent between the lowest and the highest anemometer per
// direction bin, mean and mean ± SDV, from WS_polar.bin.
#include <algorithm>
#include <filesystem>

#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

void PE_BinnedShearVsDir(GraphForm& form) {
  const RunState& run = form.run;
  // An exponent between two heights needs two anemometers, so a count of 1 ends here, as does a
  // file that was not produced.
  if (!std::filesystem::exists(form.File(exchange_file::kShearPolar)) || run.InstrumentCount[kWindSpeed] == 1) return;
  const bool greek = run.GreekResults;
  // Declared outside the inner block so that the data outlive the reader, which is gone before
  // EraseIfAsked gets to the same file.
  exchange::DirectionBins bins;
  {
    exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kShearPolar));
    bins = exchange::ReadShearPolarFile(in).bins;
  }
  const int32_t m = bins.m;
  const float low = bins.low, high = bins.high;
  const std::vector<float>& direction = bins.direction;
  const std::vector<int32_t>& count = bins.count;
  const std::vector<float>& mean = bins.mean;
  const std::vector<float>& sdv = bins.sd;
  // The drawing below works only from bins, so the file is no longer needed at this point.
  EraseIfAsked(form, exchange_file::kShearPolar);

  PolarGraph& p = form.Pepso1;
  p.Reset();
  p.SetSubsets(3);
  p.SetPoints(m + 1);
  p.SetMissingMarks(kMissingPoint);
  // Half of MinBinHours expressed in records: 600 s steps and 1 hour give 6 x 0.5 = 3.
  const double threshold = 3600.0 / run.TimeStepSeconds * (run.MinBinHours * 0.5);
  bool complete = true;
  double largest = -999, smallest = 999;
  for (int32_t b = 0; b < m; ++b) {
    const auto i = static_cast<size_t>(b);
    if (count[i] < threshold) {
      // The three curves share one count, so they lose the bin together and the band never shows
      // without its mean.
      for (int s = 0; s < 3; ++s) p.SetPoint(s, b, kMissingPoint, kMissingPoint);
      complete = false;
    } else {
      p.SetPoint(0, b, direction[i], mean[i]);
      p.SetPoint(1, b, direction[i], mean[i] + sdv[i]);
      p.SetPoint(2, b, direction[i], mean[i] - sdv[i]);
      // Subset 1 is the upper curve and subset 2 the lower one, so these two alone bound
      // everything drawn, provided the SDV is not negative.
      largest = std::max(largest, static_cast<double>(p.Y(1, b)));
      smallest = std::min(smallest, static_cast<double>(p.Y(2, b)));
    }
  }
  // Point m repeats point 0 to close each ring; this is why m + 1 points were reserved.
  for (int s = 0; s < 3; ++s) p.SetPoint(s, m, p.X(s, 0), p.Y(s, 0));
  p.OutlinePolygon(m, Argb(125, 221, 221, 221));
  if (complete) {
    p.annotations_shown = true;
    p.open_94 = false;
    p.open_58 = true;
  }
  // With no bin drawn there is no range; the scale then shows 0 to 0.5.
  if (largest < smallest) {
    smallest = 0.1;
    largest = 0.4;
  }
  // Adds a margin of 0.1 to each rounded end: -0.14 to 0.34 gives -0.2 to 0.4. The minimum is not
  // held at 0, because exponents can be negative.
  p.y_scale = {kScaleFixedBoth, RoundHalfEven(smallest, 1) - 0.1, RoundHalfEven(largest, 1) + 0.1, false, 0, 0};

  const int n = run.InstrumentCount[kWindSpeed];
  const std::string first = StrSingle(run.Heights[1]);
  // A count of 0 passes the test at the top, so the index is checked before the height of the last
  // anemometer is read.
  const std::string last = StrSingle(n >= 1 && n <= kMaxInstruments ? run.Heights[static_cast<size_t>(n)] : 0.0f);
  p.title = greek ? "Μεταβολή εκθέτη α (από:" + first + "μ έως:" + last + "μ) με την διεύθυνση"
                  : "Wind Shear results (measured from:" + first + "m to:" + last + "m)";
  p.subtitle = Str(low) + "m/s < U <" + Str(high) + (greek ? "m/s, διαστήματα εύρους" : "m/s,") +
               Str(m > 0 ? 360.0 / m : 0.0) + (greek ? "°" : "°wide bins");
  p.SetColour(0, Argb(255, 0, 102, 102));
  p.SetColour(1, Argb(255, 192, 192, 192));
  p.SetColour(2, Argb(255, 192, 192, 192));
  // In subset order: mean, mean + SDV, mean - SDV.
  const int styles[3] = {3, 8, 10};
  for (int s = 0; s < 3; ++s) {
    p.SetPointStyle(s, styles[s]);
    p.SetLineStyle(s, 0);
  }
  p.SetLegend(0, "Average");
  p.SetLegend(1, "Average + SDV");
  p.SetLegend(2, "Average - SDV");
  SetCompassPolar(form, form.Pepso1, 3);
  p.gap_at_missing = true;
  p.plotting_style = kPlotPointsAndLine;
  p.point_size = 1;
  // Receives the size factor as it stands before the next line sets 1.2, so the order of the two
  // lines matters.
  SetStandardGraphFonts(p, p.font_size_factor);
  p.font_size_factor = 1.2;
  p.open_172 = 1;
  p.open_213 = 1;
  p.open_215 = true;
  p.open_233 = 2;
  p.export_option = 2;
  WriteGraphPicture(p, 800, 800, "BinPolarWS.png");
}

}  // namespace velantis

// "ws4.png": the mean shear exponent per direction sector over the speed range of the
// Settings slots 377 and 378, a polar picture from the run's per-sector, per-bin statistics.

#include <algorithm>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "results/run_state.h"
#include "velantis2_slots.h"

namespace velantis {

// Averages the run's per-bin shear statistics into one exponent per direction sector and draws
// them as a closed ring on the form's polar graph. Sectors with too few records are marked
// missing. Whether the sectors are complete decides between a line and single points, and the
// radial scale is first computed automatically, then fixed with margins.
void PE_ShearVsDir(GraphForm& form) {
  const RunState& s = form.run;
  const int sectors = s.SectorCount;
  const double low = s.Settings[vesk_slot::kShearStatsSpeedLow], high = s.Settings[vesk_slot::kShearStatsSpeedHigh];
  const double threshold = 3600.0 / s.TimeStepSeconds * s.MinBinHours;

  PolarGraph& g = form.Pepso1;
  g.Reset();
  SetCompassPolar(form, g, 3);
  SetStandardGraphFonts(g, 1.8);
  g.title = s.GreekResults ? "Μεταβολή του εκθέτη α με την διεύθυνση" : "Wind shear vs Direction";
  g.subtitle = BlankedGraphNumber(low) + "m/s < U <" + BlankedGraphNumber(high) + "m/s";
  g.open_233 = 2;
  g.SetMissingMarks(kMissingPoint);
  g.gap_at_missing = true;
  g.SetPoints(sectors + 1);
  bool all_valid = true, all_missing = true;
  for (int sector = 1; sector <= sectors; ++sector) {
    double a = 0, c = 0;
    for (int b = 1; b <= kSpeedBins; ++b) {
      // A bin must lie wholly inside the range: for 7 to 10 m/s, a bin from 9.5 to 10.5 is left
      // out.
      if (s.SpeedBinEdges[std::size_t(b)] < low || s.SpeedBinEdges[std::size_t(b) + 1] > high) continue;
      const int count = s.SectorBinCounts(sector, b);
      if (count <= 0) continue;
      c += count;
      // Weighting by count averages over records, not bins: 0.10 from 30 records and 0.20 from 10
      // give 5 / 40 = 0.125.
      a += double(s.SectorBinStats(sector, b, 1)) * count;
    }
    const int p = sector - 1;
    const float angle = static_cast<float>(p * 360.0 / sectors);
    if (c > 0 && c >= threshold) {
      g.SetPoint(0, p, angle, static_cast<float>(a / c));
      all_missing = false;
    } else {
      g.SetPoint(0, p, kMissingPoint, kMissingPoint);
      all_valid = false;
    }
    g.point_styles[{0, p}] = 5;
  }
  // Repeats the first sector, or its missing mark, to close the ring.
  g.SetPoint(0, sectors, g.X(0, 0), g.Y(0, 0));
  g.point_styles[{0, sectors}] = 5;
  g.OutlinePolygon(sectors, ColourFromArgb(125, 221, 221, 221));

  if (all_valid) {
    g.annotations_shown = true;
    g.open_94 = false;
    g.open_58 = true;
    g.SetColour(0, ColourFromArgb(255, 0, 128, 128));
    g.plotting_style = kPlotLine;
  } else {
    g.SetColour(0, ColourFromArgb(255, 255, 0, 0));
    g.point_size = 2;
    g.plotting_style = kPlotPoints;
  }

  AxisScale& r = g.y_scale;
  r.mode = kScaleAutomatic;
  // Must follow the points, since the limits read below come from it.
  g.ComputeAutoScale();
  if (all_missing) {
    r.mode = kScaleFixedBoth;  // the fixed -1 to 1 scale of a picture without points
    r.minimum = -1;
    r.maximum = 1;
    r.manual_grid = true;
    r.grid_step = 0.5;
    r.tick_step = 0.1;
  } else {
    const double m = r.minimum, big = r.maximum;
    r.mode = kScaleFixedBoth;
    r.minimum = RoundHalfEven(m, 1) - 0.1;
    // Rounded up, so that the largest exponent stays inside the rings.
    r.maximum = RoundUpTo(big, 1) + (big < 0 ? 0.05 : 0.0);
    // Limits of 0.12 and 0.17 become 0.0 and 0.2, and this widens the span to 0.3.
    if (r.maximum - r.minimum < 0.3) r.maximum = r.minimum + 0.3;
    r.manual_grid = false;
  }
  g.export_option = 2;
  WriteGraphPicture(g, 760, 500, "ws4.png");
}

}  // namespace velantis

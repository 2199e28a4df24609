// Turbulence-intensity polar pictures from TI_polar.bin.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "host/model/application.h"
#include "host/ui/ui.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

using TiBlock = exchange::TiPolarBlock;

// Minimum and maximum of the valid radii, starting from 999 and -999.
struct RadiusRange {
  // The start values are deliberately the wrong way round, so the first Add replaces both ends and
  // no separate flag is needed.
  double min = 999;
  double max = -999;
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  // False until a value has been added, since max then still lies below min. One value of 12 gives
  // min = max = 12 and counts as a range.
  bool Any() const { return max >= min; }
};

// Indexed by the speed range number 0 to 4, so its length has to match the five subsets of the
// first picture.
constexpr std::array<std::array<int, 3>, 5> kRangeColours = {
    {{0, 176, 80}, {155, 187, 89}, {128, 100, 162}, {153, 0, 0}, {204, 102, 0}}};
// Entry k - 1 belongs to the curve of SDV instrument k in the picture of all heights.
constexpr std::array<std::array<int, 3>, 12> kHeightColours = {{{51, 153, 51},
                                                                {192, 80, 77},
                                                                {155, 187, 89},
                                                                {128, 100, 162},
                                                                {255, 192, 0},
                                                                {75, 172, 198},
                                                                {247, 150, 70},
                                                                {148, 138, 84},
                                                                {150, 150, 150},
                                                                {204, 204, 204},
                                                                {51, 51, 255},
                                                                {153, 255, 51}}};

GraphColour Opaque(const std::array<int, 3>& rgb) { return ColourFromArgb(255, rgb[0], rgb[1], rgb[2]); }

// Points 0..n-1 of subset s from the block (radius 100 x TI), -999 for a bin below the count
// threshold, and the closing point n repeating point 0.
void SetTiCurve(PolarGraph& g, int s, const TiBlock& b, double threshold, RadiusRange& range) {
  // The graph must already hold Bins() + 1 points. Each bin keeps its own slot p even when it is
  // missing, so point index and bin index stay equal for callers that read the points back.
  for (int p = 0; p < b.Bins(); ++p) {
    const auto i = std::size_t(p);
    if (b.count[i] >= threshold) {
      const double radius = 100.0 * b.value[i];
      g.SetPoint(s, p, b.direction[i], static_cast<float>(radius));
      // The range takes the value as rounded to float, the same one that was plotted, so the scale
      // is built from the drawn radii. A TI of 0.12 enters as 12.
      range.Add(static_cast<float>(radius));
    } else {
      g.SetPoint(s, p, kMissingPoint, kMissingPoint);
    }
  }
  // Reads point 0 back from the graph instead of the block, so a missing first bin also makes the
  // closing point missing and no false segment is drawn.
  g.SetPoint(s, b.Bins(), g.X(s, 0), g.Y(s, 0));
}

void SetTiScale(PolarGraph& g, const RadiusRange& range) {
  g.y_scale.mode = kScaleFixedBoth;
  if (range.Any()) {
    // Leaves 15 % of room below the smallest radius but never goes under 0. Radii of 22.3 to 31.6
    // give 22 - 15 = 7 and 32 + 1 = 33; a smallest radius of 8.4 would give -7 and is held at 0.
    g.y_scale.minimum = std::max(0.0, RoundHalfEven(range.min, 0) - 15);
    g.y_scale.maximum = RoundHalfEven(range.max, 0) + 1;
  } else {
    // No bin with enough data: an empty 0 to 10 % scale.
    g.y_scale.minimum = 0;
    g.y_scale.maximum = 10;
  }
  g.y_scale.manual_grid = true;
  g.y_scale.grid_step = 5;
  g.y_scale.tick_step = 1;
}

void SetRatioScale(PolarGraph& g, const RadiusRange& range) {
  AxisScale& a = g.y_scale;
  a.mode = kScaleFixedBoth;
  if (range.Any()) {
    // One decimal is kept here because ratios lie close to 1. Ratios from 0.84 to 1.12 give 0.8 -
    // 0.3 = 0.5 as the minimum and 1.2 as the maximum.
    a.minimum = std::max(0.0, RoundHalfEven(range.min, 1) - 0.3);
    // Rounded up, so that the largest shown ratio stays inside the rings.
    a.maximum = RoundUpTo(range.max, 1);
  } else {
    a.minimum = 0;
    a.maximum = 2;
  }
  a.manual_grid = true;
  // The span is measured before the two wide cases move the minimum to 0, so the steps follow the
  // data range and not the final scale. Limits of 0.5 and 1.7 give 1.2, hence a grid of 0.5
  // starting at 0; limits of 0.5 and 1.2 give 0.7, hence a grid of 0.2 with the minimum left at
  // 0.5.
  const double span = a.maximum - a.minimum;
  if (span >= 3) {
    a.grid_step = 1, a.tick_step = 0.5, a.minimum = 0;
  } else if (span >= 1) {
    a.grid_step = 0.5, a.tick_step = 0.1, a.minimum = 0;
  } else if (span >= 0.4) {
    a.grid_step = 0.2, a.tick_step = 0.1;
  } else {
    a.grid_step = 0.1, a.tick_step = 0.02;
  }
}

// The polar settings every picture of this family makes.
void StartPolar(const GraphForm& form, PolarGraph& g, int bins) {
  // Without bins the quotient would divide by zero, so a step of 3 degrees stands in, the one that
  // 120 bins would give.
  SetCompassPolar(form, g, bins > 0 ? 360.0 / bins : 3.0);
  // Has to name the same value that the curve loops write into skipped bins, otherwise those would
  // be plotted as real points.
  g.SetMissingMarks(kMissingPoint);
  g.gap_at_missing = true;
  g.open_233 = 2;
  SetStandardGraphFonts(g, 1.2);
}

void SetLegendSettings(PolarGraph& g) {
  g.point_size = 1;
  g.open_172 = 1;
  g.open_213 = 1;
  g.open_215 = true;
}

std::string Height(const RunInputs& s, int index) {
  // Heights are counted from 1, so index 0 is refused as well as anything above kMaxInstruments.
  // The caller then gets the text "0" and the title is still built.
  if (index < 1 || index > kMaxInstruments) return "0";
  return PlainGraphNumber(s.Heights[std::size_t(index)]);
}

}  // namespace

// Reads one file strictly front to back: five blocks for the speed ranges, then one per SDV
// instrument, then one per SDV instrument other than the reference. The blocks carry the data for
// pictures drawn one after another on the same control, so adding, skipping or reordering a read
// shifts the blocks of all later pictures.
void PE_TI_Polar_Graphs(GraphForm& form) {
  const RunState& s = form.run;
  if (s.SdvPosition <= 0) return;
  const bool gr = s.GreekResults;
  // Least number of records for a valid bin: records per hour times half of MinBinHours. With 600
  // s steps and MinBinHours 2 this is 6 x 0.5 x 2 = 6 records.
  const double threshold = 3600.0 / s.TimeStepSeconds * 0.5 * s.MinBinHours;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kTiPolar));

  // Picture 1: the five speed ranges of the reference anemometer.
  PolarGraph& g = form.Pepso1;
  g.Reset();
  g.SetSubsets(5);
  RadiusRange range;
  // The second speed range is copied into kept because picture 2 needs it after the reader has
  // moved on. After the loop, last holds the fifth block, which supplies the anemometer and bin
  // width for the subtitle.
  TiBlock kept, last;
  for (int b = 0; b < 5; ++b) {
    last = exchange::ReadTiPolarBlock(in);
    // The compass step depends on the bin count, which is known only once the first block has been
    // read.
    if (b == 0) StartPolar(form, g, last.Bins());
    g.SetPoints(last.Bins() + 1);
    SetTiCurve(g, b, last, threshold, range);
    if (b == 1) kept = last;
    g.SetLegend(b, PlainGraphNumber(last.low) + "-" + PlainGraphNumber(last.high) + "m/s");
    g.SetLineStyle(b, kLineThin);
    g.SetPointStyle(b, kPointCircle);
    g.SetColour(b, Opaque(kRangeColours[std::size_t(b)]));
  }
  const int n = last.Bins();
  const std::string a = Height(s, last.anemometer);
  const std::string w = BlankedGraphNumber(n > 0 ? 360.0 / n : 0.0);
  g.plotting_style = kPlotPointsAndLine;
  SetLegendSettings(g);
  SetTiScale(g, range);
  g.title = gr ? "Ένταση τύρβης (%) ανά διεύθυνση" : "Turbulence Intensity (%) per direction";
  g.subtitle = gr ? "Πολλαπλά εύρη ταχυτήτων, σε ύψος " + a + "μ, με ανάλυση" + w + "°"
                  : "Various wind speed ranges, " + a + "m agl, in" + w + "°wide bins";
  WriteGraphPicture(g, 800, 800, "ref_4ti_in_bins.png");

  // Picture 2: speed range 2 alone, a shaded closed shape when every bin is valid.
  g.Reset();
  StartPolar(form, g, kept.Bins());
  g.SetPoints(kept.Bins() + 1);
  RadiusRange range2;
  SetTiCurve(g, 0, kept, threshold, range2);
  // Validity is judged from the plotted points, so it follows whatever SetTiCurve decided about
  // the threshold. A single missing bin is enough to drop the closed shape and fall back to points
  // and lines.
  bool all_valid = true;
  for (int p = 0; p < kept.Bins(); ++p) {
    if (g.X(0, p) == kMissingPoint || g.Y(0, p) == kMissingPoint) all_valid = false;
    g.point_styles[{0, p}] = 5;
  }
  g.point_styles[{0, kept.Bins()}] = 5;
  // Takes the bin count without the closing point. The alpha of 125 leaves the fill half
  // transparent.
  g.OutlinePolygon(kept.Bins(), ColourFromArgb(125, 221, 221, 221));
  g.SetColour(0, ColourFromArgb(255, 153, 0, 0));
  if (all_valid) {
    g.annotations_shown = true;
    g.open_94 = false;
    g.open_58 = true;
    g.plotting_style = kPlotLine;
  } else {
    g.plotting_style = kPlotPointsAndLine;
    g.point_size = 1;
    g.SetLineStyle(0, kLineThin);
    g.SetPointStyle(0, kPointCircle);
  }
  // Uses the range of this curve alone, so the scale can differ from that of picture 1, which
  // spans all five curves.
  SetTiScale(g, range2);
  g.export_option = 2;
  const std::string w2 = BlankedGraphNumber(kept.Bins() > 0 ? 360.0 / kept.Bins() : 0.0);
  g.title = gr ? "Ένταση τύρβης (%) ανά διεύθυνση" : "Turbulence Intensity (%) per direction";
  g.subtitle = gr ? "Ύψος " + a + "μ, μόνο για" + BlankedGraphNumber(kept.low) + "m/s < U <" +
                        BlankedGraphNumber(kept.high) + "m/s, με ανάλυση" + w2 + "° στην διεύθυνση"
                  : a + "m agl, only for" + BlankedGraphNumber(kept.low) + "m/s < U <" +
                        BlankedGraphNumber(kept.high) + "m/s, in" + w2 + "°wide bins";
  WriteGraphPicture(g, 800, 800, "ref_ti_in_bins.png");

  if (s.InstrumentCount[kWindSpeed] > 1) {
    // Counts the SDV instruments, not the anemometers tested above, and is held to kMaxInstruments
    // because it bounds the indexes into the heights.
    const int m = std::clamp(s.InstrumentCount[kWindSpeedSdv], 0, kMaxInstruments);
    // Picture 3: every height in one speed range.
    if (m >= 1) {
      g.Reset();
      g.SetSubsets(m);
      RadiusRange range3;
      for (int k = 1; k <= m; ++k) {
        last = exchange::ReadTiPolarBlock(in);
        if (k == 1) StartPolar(form, g, last.Bins());
        g.SetPoints(last.Bins() + 1);
        SetTiCurve(g, k - 1, last, threshold, range3);
        // The label comes from the loop number k, so the blocks must follow in instrument order.
        g.SetLegend(k - 1, Height(s, k) + "m");
        g.SetLineStyle(k - 1, kLineThin);
        g.SetPointStyle(k - 1, kPointCircle);
        g.SetColour(k - 1, Opaque(kHeightColours[std::size_t(k - 1)]));
      }
      g.plotting_style = kPlotPointsAndLine;
      SetLegendSettings(g);
      SetTiScale(g, range3);
      const std::string w3 = BlankedGraphNumber(last.Bins() > 0 ? 360.0 / last.Bins() : 0.0);
      g.title = gr ? "Ένταση τύρβης (%) ανά διεύθυνση για κάθε ύψος" : "T.I.(%) per direction for each height";
      g.subtitle = BlankedGraphNumber(last.low) + "m/s < U <" + BlankedGraphNumber(last.high) +
                   (gr ? "m/s, σε διαστήματα εύρους" + w3 + "°" : "m/s, in" + w3 + "°wide bins");
      WriteGraphPicture(g, 800, 800, "ti_binvalues.png");
    }

    // The ratio pictures of each SDV instrument to the reference one.
    g.Reset();
    // No block is read for this instrument, as its ratio to itself would say nothing. The skip
    // therefore has to come before the read.
    const int ref_sdv = s.ReferenceInstrument[kWindSpeedSdv];
    const int step = s.TimeStepSeconds;
    // Steps of an hour or more are given in hours, shorter ones in minutes: 3600 s becomes 1 h and
    // 600 s becomes 10 min.
    const std::string t = step > 3599 ? BlankedGraphNumber(step / 3600.0) + (gr ? "ωρα" : "h")
                                      : BlankedGraphNumber(step / 60.0) + (gr ? "λεπτα" : "min");
    // Counts the pictures written, not the instruments, so the file numbers have no gap. With
    // three instruments and reference 2, instruments 1 and 3 become pictures 1 and 2.
    int c = 0;
    for (int j = 1; j <= m; ++j) {
      if (j == ref_sdv) continue;
      const TiBlock b = exchange::ReadTiPolarBlock(in);
      // Checks that reading is still in step with the loop. A mismatch is only reported; the
      // picture is drawn all the same and labelled with the height of j.
      if (b.instrument != j) form.app.ui().Message("l<>j !!!", "Velantis", MsgIcon::None, MsgButtons::Ok);
      // The graph is reset once before the loop, so whatever differs between pictures, such as
      // bins, points, scale and titles, is set again in each pass.
      StartPolar(form, g, b.Bins());
      g.SetPoints(b.Bins() + 1);
      RadiusRange rr;
      // Half the spacing of the first two bins: directions 0 and 3 move each point by 1.5 degrees.
      // One bin has no spacing, so nothing is moved.
      const double shift = b.Bins() >= 2 ? (b.direction[1] - b.direction[0]) / 2.0 : 0.0;
      for (int p = 0; p < b.Bins(); ++p) {
        const auto i = std::size_t(p);
        if (b.count[i] >= threshold) {
          // The value is already a ratio and is plotted without the factor 100, which is why
          // SetTiCurve is not used here.
          g.SetPoint(0, p, static_cast<float>(shift + b.direction[i]), b.value[i]);
          rr.Add(b.value[i]);
        } else {
          g.SetPoint(0, p, kMissingPoint, kMissingPoint);
        }
      }
      g.SetPoint(0, b.Bins(), g.X(0, 0), g.Y(0, 0));
      g.plotting_style = kPlotPointsAndLine;
      g.point_size = 1;
      g.SetColour(0, ColourFromArgb(255, 153, 0, 0));
      SetRatioScale(g, rr);
      const std::string wb = BlankedGraphNumber(b.Bins() > 0 ? 360.0 / b.Bins() : 0.0);
      const std::string hj = Height(s, j), hr = Height(s, s.ReferenceInstrument[kWindSpeed]);
      g.title = gr ? "Λόγος εντάσεων τύρβης: " + hj + "μ ως προς " + hr + "μ" : "T.I. ratio: " + hj + "m vs " + hr + "m";
      g.subtitle = BlankedGraphNumber(b.records) + " " + t +
                   (gr ? "-δεδομένα, με" : "-data, with") + BlankedGraphNumber(b.low) + "m/s < U <" +
                   BlankedGraphNumber(b.high) +
                   (gr ? "m/s, σε διαστήματα εύρους" + wb + "°" : "m/s, in" + wb + "°wide bins");
      ++c;
      WriteGraphPicture(g, 600, 600, NumberedPictureName("ti_ratio", c));
    }
  }
  // Comes after the last block has been read, since every picture above takes its data from this
  // file.
  EraseIfAsked(form, exchange_file::kTiPolar);
}

}  // namespace velantis

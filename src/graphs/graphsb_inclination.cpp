// PE_InclAngleVsDir: the flow inclination per direction sector for one speed bin (x-y, one
// picture per sensor) and per direction bin (polar: the reference sensor, and all sensors), from
// InclAngleVsDir.txt and InclAngPolar.bin.
#include <cmath>
#include <filesystem>

#include "graphs/graphsb_methods.h"
#include "graphs/graphsb_sector_bin_file.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

using InclinationBlock = exchange::InclinationPolarBlock;

// The sensor colours of the graph of all sensors; sensors above 12 keep the default colour.
const int kSensorColours[12][3] = {{51, 153, 51},   {192, 80, 77},  {155, 187, 89},  {128, 100, 162},
                                   {255, 192, 0},   {75, 172, 198}, {247, 150, 70},  {148, 138, 84},
                                   {150, 150, 150}, {204, 204, 204}, {51, 51, 255}, {153, 255, 51}};

// Sensor numbers start at 1; a number outside the list yields 0, so the captions can still be
// built.
float InclinationHeight(const RunInputs& run, int k) {
  return k >= 1 && k <= kMaxInstruments ? run.Heights[static_cast<size_t>(k)] : 0.0f;
}

std::string PolarSubtitle(const InclinationBlock& b, bool greek) {
  return Str(b.bins.low) + "m/s < U <" + Str(b.bins.high) + (greek ? "m/s, διαστήματα εύρους" : "m/s,") +
         Str(b.bins.m > 0 ? 360.0 / b.bins.m : 0.0) + (greek ? "°" : "°wide bins");
}

// Both polar pictures call this after filling their points and before the scale is set. The legend
// settings are left out, as only the picture of all sensors has use for them.
void SetPolarCommon(GraphForm& form) {
  PolarGraph& p = form.Pepso1;
  SetCompassPolar(form, form.Pepso1, 3);
  p.gap_at_missing = true;
  p.SetMissingMarks(kMissingPoint);
  p.plotting_style = kPlotPointsAndLine;
  p.point_size = 1;
  SetStandardGraphFonts(p, p.font_size_factor);
  p.font_size_factor = 1.2;
  p.open_233 = 2;
}

// Fills subset s from a block (closing point included); returns false when a bin is missing.
bool FillPolarSubset(PolarGraph& p, int s, const InclinationBlock& b, double threshold, double& smallest,
                     double& largest) {
  // The extremes are widened, not restarted, so a caller can pass the same pair for several
  // subsets and get one common range. It must start them at 999 and -999 and size the graph to m +
  // 1 points.
  bool complete = true;
  for (int32_t i = 0; i < b.bins.m; ++i) {
    const auto j = static_cast<size_t>(i);
    if (b.bins.count[j] < threshold) {
      p.SetPoint(s, i, kMissingPoint, kMissingPoint);
      complete = false;
    } else {
      p.SetPoint(s, i, b.bins.direction[j], b.bins.mean[j]);
      largest = std::max(largest, static_cast<double>(b.bins.mean[j]));
      smallest = std::min(smallest, static_cast<double>(b.bins.mean[j]));
    }
  }
  // Copies point 0 as plotted, so a missing first bin leaves the ring open instead of closing it
  // with a wrong value.
  p.SetPoint(s, b.bins.m, p.X(s, 0), p.Y(s, 0));
  return complete;
}

// The radial range over the drawn bins; with none drawn, -5 to 5.
void SetInclinationRadialScale(PolarGraph& p, double smallest, double largest) {
  if (largest < smallest) smallest = largest = 0;
  // Leaves 5 degrees on each side: -2.4 to 6.7 gives -2 - 5 = -7 and 7 + 5 = 12. A negative
  // minimum is normal here, since flow can point downwards.
  p.y_scale = {kScaleFixedBoth, RoundHalfEven(smallest) - 5, RoundHalfEven(largest) + 5, true, 5, 1};
}

void DrawSectorGraphs(GraphForm& form, const SectorBinFile& table) {
  const RunState& run = form.run;
  const bool greek = run.GreekResults;
  const int sensors = run.InstrumentCount[kFlowInclination];
  const int sectors = run.SectorCount;
  // Without this test, back() below would be called on an empty list, for example with no sensors.
  if (table.groups.empty()) return;
  // The first bin from 8 m/s up (limits as the last sensor's group gives them). Without one
  // there is no bin to show and the x-y pictures are not drawn.
  const std::vector<SectorBinGroup>& last = table.groups.back();
  // Holds an index, not a speed, and is applied to each sensor's group below. All groups must
  // therefore have the same bins in the same order.
  int chosen = -1;
  for (size_t i = 0; i < last.size(); ++i) {
    if (last[i].lower >= 8) {
      chosen = static_cast<int>(i);
      break;
    }
  }
  if (chosen < 0) return;
  // The full MinBinHours, while the polar pictures ask for half of it: 600 s steps and 1 hour give
  // 6 records here and 3 there.
  const double threshold = 3600.0 / run.TimeStepSeconds * run.MinBinHours;
  XyGraph& g = form.Pesgo1;
  for (int k = 1; k <= sensors; ++k) {
    const SectorBinGroup& bin = table.groups[static_cast<size_t>(k - 1)][static_cast<size_t>(chosen)];
    g.Reset();
    g.SetSubsets(3);
    // One point more than sectors, so that the curves can run on to 360 degrees.
    g.SetPoints(sectors + 1);
    g.SetMissingMarks(kMissingPoint);
    for (int j = 1; j <= sectors; ++j) {
      const auto s = static_cast<size_t>(j - 1);
      const float x = static_cast<float>(table.sector_direction[s]);
      const int c = bin.count[s];
      // The separate test for zero keeps an empty sector out even when MinBinHours is 0 and the
      // threshold with it.
      const bool drawn = c != 0 && c >= threshold;
      const double mean = bin.mean[s], sdv = bin.sdv[s];
      // Only y is marked as missing; x keeps the sector direction. Here subset 1 is the lower
      // curve and subset 2 the upper one, and the legends and point styles below follow that
      // order.
      g.SetPoint(0, j - 1, x, drawn ? static_cast<float>(mean) : kMissingPoint);
      g.SetPoint(1, j - 1, x, drawn ? static_cast<float>(mean - sdv) : kMissingPoint);
      g.SetPoint(2, j - 1, x, drawn ? static_cast<float>(mean + sdv) : kMissingPoint);
    }
    // Repeats the first sector's values at 360, where the direction axis ends, because both ends
    // are the same direction.
    for (int s = 0; s < 3; ++s) g.SetPoint(s, sectors, 360.0f, g.Y(s, 0));
    g.SetLegend(0, "Average");
    g.SetLegend(1, "Average - SDV");
    g.SetLegend(2, "Average + SDV");
    g.SetColour(0, Argb(255, 0, 153, 255));
    g.SetColour(1, Argb(255, 153, 204, 255));
    g.SetColour(2, Argb(255, 153, 204, 255));
    g.SetPointStyle(0, 5);
    g.SetPointStyle(1, 10);
    g.SetPointStyle(2, 8);
    g.SetLineStyle(0, 0);
    // The automatic scale is computed from the points first and then frozen, so it must come after
    // they are all set. The limits are only ever widened: computed limits of -2 and 7 become -5
    // and 7, which keeps small angles from filling the whole height.
    g.y_scale = {kScaleAutomatic, 0, 1, false, 0, 0};
    g.ComputeAutoScale();
    g.y_scale.mode = kScaleFixedBoth;
    g.y_scale.minimum = std::min(g.y_scale.minimum, -5.0);
    g.y_scale.maximum = std::max(g.y_scale.maximum, 5.0);
    // Labels stay at every 45 degrees while the ticks mark the sectors: 12 sectors give a tick
    // every 30 degrees.
    g.x_scale = {kScaleFixedBoth, 0, 360, true, 45, 360.0 / sectors};
    // A single inclination sensor takes the height of the reference anemometer; with several,
    // sensor k takes height k.
    const float h = sensors == 1 ? InclinationHeight(run, run.ReferenceInstrument[kWindSpeed]) : InclinationHeight(run, k);
    g.title = greek ? "Γωνία κλίσης της ροής του αέρα ανά Διεύθυνση" : "Inclination angle of the flow vs Wind Direction";
    g.subtitle = FormatNumber(bin.lower, "#0") + "m/s < U < " + FormatNumber(bin.upper, "#0") + "m/s " + StrSingle(h) + "m AGL";
    g.x_caption = "";
    g.y_caption = greek ? "Γωνία ροής" : "Incl. Angle";
    g.x_number_suffix = "||°";
    g.y_number_suffix = "||°";
    SetStandardGraphFonts(g, g.font_size_factor);
    g.plotting_style = kPlotPointsAndLine;  // the control's style 8: curves through their points
    g.grid_line_control = 2;
    g.open_278 = true;
    g.open_299 = 1;
    g.open_348 = 1;
    g.open_352 = true;
    g.open_381 = 1;
    g.export_option = 2;
    WriteGraphPicture(g, 800, 450, "InclVsDir" + FormatNumber(k, "#0") + ".png");
  }
}

// The file is read in order: first the reference sensor's block, then, with more than one sensor,
// a block for each sensor from 1 up. The first read may therefore not be skipped even if only the
// second picture is wanted.
void DrawPolarGraphs(GraphForm& form) {
  const RunState& run = form.run;
  const bool greek = run.GreekResults;
  const int sensors = run.InstrumentCount[kFlowInclination];
  const double threshold = run.MinBinHours * 0.5 * 3600.0 / run.TimeStepSeconds;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kInclinationPolar));
  PolarGraph& p = form.Pepso1;

  // The reference sensor, with its filled polygon when no bin is missing.
  const InclinationBlock ref = exchange::ReadInclinationPolarBlock(in);
  p.Reset();
  p.SetPoints(ref.bins.m + 1);
  double smallest = 999, largest = -999;
  // The result decides below whether the filled shape is shown; with a gap only the points and
  // lines remain.
  const bool complete = FillPolarSubset(p, 0, ref, threshold, smallest, largest);
  p.OutlinePolygon(ref.bins.m, Argb(125, 221, 236, 255));
  if (complete) {
    p.annotations_shown = true;
    p.open_94 = false;
    p.open_58 = true;
  }
  p.SetColour(0, Argb(255, 0, 153, 255));
  p.SetPointStyle(0, 3);
  p.SetLineStyle(0, 0);
  SetPolarCommon(form);
  SetInclinationRadialScale(p, smallest, largest);
  // The block itself names its height index, unless there is just one sensor, where the reference
  // anemometer's height is used as in the sector pictures.
  const float h = sensors == 1 ? InclinationHeight(run, run.ReferenceInstrument[kWindSpeed]) : InclinationHeight(run, ref.heightIndex);
  p.title = greek ? "Γωνία ροής (deg) στα" + StrSingle(h) + "μ ύψος ανά διεύθυνση"
                  : "Flow inclination angle (deg) at" + StrSingle(h) + "m height per direction";
  p.subtitle = PolarSubtitle(ref, greek);
  p.export_option = 2;
  WriteGraphPicture(p, 800, 800, "ref_flowangle_in_bins.png");

  if (sensors > 1) {
    p.Reset();
    p.SetSubsets(sensors);
    // The extremes still hold the reference sensor's range and start afresh, so the scale reflects
    // only the curves drawn in this picture.
    smallest = 999;
    largest = -999;
    // Declared outside the loop because the subtitle takes speed limits and bin width from the
    // last block read.
    InclinationBlock block;
    for (int k = 1; k <= sensors; ++k) {
      block = exchange::ReadInclinationPolarBlock(in);
      p.SetPoints(block.bins.m + 1);
      // The returned flag is not needed, since this picture has no filled shape.
      FillPolarSubset(p, k - 1, block, threshold, smallest, largest);
      p.SetLegend(k - 1, StrSingle(InclinationHeight(run, k)) + "m");
      if (k <= 12) {
        const int* c = kSensorColours[k - 1];
        p.SetColour(k - 1, Argb(255, c[0], c[1], c[2]));
      }
      p.SetPointStyle(k - 1, 3);
      p.SetLineStyle(k - 1, 0);
    }
    // Called once after the loop, as these settings belong to the whole graph and not to a subset.
    SetPolarCommon(form);
    SetInclinationRadialScale(p, smallest, largest);
    p.open_172 = 1;
    p.open_213 = 1;
    p.open_215 = true;
    p.title = greek ? "Γωνίες ροής(°) του ανέμου ανά ύψος και διεύθυνση" : "Flow inclination angles (deg) per height and direction";
    p.subtitle = PolarSubtitle(block, greek);
    WriteGraphPicture(p, 800, 800, "flowangles_in_bins.png");
  }
}

}  // namespace

void PE_InclAngleVsDir(GraphForm& form) {
  const RunState& run = form.run;
  if (!std::filesystem::exists(form.File(exchange_file::kInclinationVsDirection)) || run.InclinationPosition == 0 ||
      run.DirectionPosition == 0 || run.SpeedPosition == 0) {
    return;
  }
  const SectorBinFile table =
      ReadSectorBinFile(form.File(exchange_file::kInclinationVsDirection), run.SectorCount, run.InstrumentCount[kFlowInclination]);
  // The table is held in memory, so the text file can go before anything is drawn. The polar file
  // is read inside DrawPolarGraphs and is erased only after that.
  EraseIfAsked(form, exchange_file::kInclinationVsDirection);
  // May return without a picture when no speed bin starts at 8 m/s or above; the polar pictures do
  // not depend on it and are drawn in any case.
  DrawSectorGraphs(form, table);
  DrawPolarGraphs(form);
  EraseIfAsked(form, exchange_file::kInclinationPolar);
}

}  // namespace velantis

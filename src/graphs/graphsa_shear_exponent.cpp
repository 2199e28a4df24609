// The shear exponent against the wind speed ("ws1.png" from ws1.bin) and the turbulence
// intensity against the shear exponent by day and by night ("TIvsShear<k>.png" from
// DayTIvsShear<k>.bin and NigTIvsShear<k>.bin).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/graphsa_graphs.h"
#include "pictures/graphsa_support.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

// Draws two kinds of scatter picture on the form's graph Pesgo1: the exponent against speed from
// one point file, and turbulence against the exponent, day and night together, in two passes with
// a pair of files apiece. Records are copied from the exchange files into float pairs before the
// graph is touched. Since the pictures share one graph, it is reset before new points go in, and
// the PNG must be written before the next reset. Input files may be erased on request, after their
// readers are gone.
std::vector<std::pair<float, float>> Pairs(const exchange::PointList& points) {
  std::vector<std::pair<float, float>> pairs;
  for (std::size_t i = 0; i < points.size(); ++i) pairs.emplace_back(points.x[i], points.y[i]);
  return pairs;
}

const char* kAlphaCaptionEn = "Power Law Exponent coef. α";
const char* kAlphaCaptionGr = "Εκθέτης Εκθετικού Νόμου α";

}  // namespace

void PE_All_Shear_Exp(GraphForm& form) {
  const RunState& s = form.run;
  // The reader lives inside this lambda, so it is destroyed on return, before EraseIfAsked at the
  // end may delete the same file.
  const auto records = [&] {
    exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kShearBySpeed));
    return Pairs(exchange::ReadPointsToEnd(in, s.RecordCount));
  }();
  XyGraph& g = form.Pesgo1;
  g.Reset();
  g.SetPoints(int(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) g.SetPoint(0, int(i), records[i].first, records[i].second);
  g.plotting_style = kPlotPoints;
  // An alpha of 128 out of 255 makes the points half transparent, so dense clouds look darker
  // where points overlap.
  g.SetColour(0, ColourFromArgb(128, 0, 198, 198));
  g.x_scale.manual_grid = true;
  g.x_scale.grid_step = 5;
  g.x_scale.tick_step = 1;
  g.y_scale.manual_grid = true;
  g.y_scale.grid_step = 0.1;
  g.y_scale.tick_step = 0.05;
  // Fixing both ends keeps the picture comparable between runs; a record with an exponent of 0.62
  // lies beyond the axis. On the speed axis just the lower end is fixed, and the upper one follows
  // the data.
  g.y_scale.mode = kScaleFixedBoth;
  g.y_scale.minimum = -0.5;
  g.y_scale.maximum = 0.5;
  g.x_scale.mode = kScaleFixedMinimum;
  g.x_scale.minimum = 0;
  SetStandardGraphFonts(g, 1.2);
  const bool gr = s.GreekResults;
  g.title = gr ? "Μεταβολή του εκθέτη α με την ταχύτητα" : "Wind shear vs wind speed";
  g.x_caption = gr ? "Ταχύτητα ανέμου (m/s)" : "Wind Speed (m/s)";
  g.y_caption = gr ? kAlphaCaptionGr : kAlphaCaptionEn;
  g.subtitle.clear();
  g.open_381 = 1;
  WriteGraphPicture(g, 800, 500, "ws1.png");
  EraseIfAsked(form, exchange_file::kShearBySpeed);
}

void PE_TIvsShear(GraphForm& form) {
  const RunState& s = form.run;
  // Zero in SdvPosition stands for no speed SDV, without which there is no turbulence intensity to
  // plot.
  if (s.InstrumentCount[kWindSpeed] < 2 || s.SdvPosition == 0) return;
  const bool gr = s.GreekResults;
  for (int k = 1; k <= 2; ++k) {
    const std::string day_file = exchange_file::DayTiVsShear(k);
    const std::string night_file = exchange_file::NightTiVsShear(k);
    std::vector<std::pair<float, float>> day, night;
    int sector = 0;
    float share = 0;
    {
      exchange::BinaryReader in = ReadBinaryInput(form.File(day_file));
      const exchange::TiShearDayFile file = exchange::ReadTiShearDayFile(in);
      // The sector and its share come from the day file alone; the night file supplies nothing but
      // points. The number must lie in 1 to SectorCount because it indexes the label lists below.
      sector = file.sector;
      // A pass without a sector of the run ends the method: no picture for it or a later pass.
      if (sector > s.SectorCount || sector < 1) return;
      share = file.share;
      day = Pairs(file.points);
    }
    EraseIfAsked(form, day_file);
    {
      exchange::BinaryReader in = ReadBinaryInput(form.File(night_file));
      night = Pairs(exchange::ReadPointsToEnd(in));
    }
    EraseIfAsked(form, night_file);
    // The label lists are indexed by the sector number itself, without subtracting one.
    const std::string name = gr ? s.SectorLabelsGr[std::size_t(sector)] : s.SectorLabelsEn[std::size_t(sector)];

    XyGraph& g = form.Pesgo1;
    g.Reset();
    g.SetSubsets(2);
    // Room for RecordCount points per subset; the points beyond a subset's own records are
    // marked missing so that they are not drawn.
    const int points = std::max<int>({s.RecordCount, int(day.size()), int(night.size())});
    // With RecordCount 1000, 1200 day points and 900 night points this gives 1200, so the night
    // subset ends with 300 missing marks.
    g.SetPoints(points);
    g.SetMissingMarks(kMissingPoint);
    for (int subset = 0; subset < 2; ++subset) {
      const auto& list = subset == 0 ? day : night;
      for (int i = 0; i < points; ++i) {
        if (std::size_t(i) < list.size()) {
          // The pair is swapped on purpose: the file holds turbulence first and the exponent
          // second, while the exponent belongs on the X axis.
          g.SetPoint(subset, i, list[std::size_t(i)].second, list[std::size_t(i)].first);
        } else {
          g.SetPoint(subset, i, kMissingPoint, kMissingPoint);
        }
      }
    }
    g.plotting_style = kPlotPoints;
    g.SetColour(0, ColourFromArgb(128, 255, 204, 0));
    g.SetColour(1, ColourFromArgb(128, 128, 128, 128));
    g.open_299 = 0;
    g.open_348 = 1;
    g.open_352 = true;
    SetStandardGraphFonts(g, 1.2, "Arial Narrow");
    g.x_scale.mode = kScaleFixedBoth;
    g.x_scale.minimum = -0.3;
    g.x_scale.maximum = 0.3;
    g.x_scale.manual_grid = true;
    g.x_scale.grid_step = 0.1;
    g.x_scale.tick_step = 0.05;
    g.y_scale.mode = kScaleFixedBoth;
    g.y_scale.minimum = 0;
    g.y_scale.maximum = 35;
    g.y_scale.manual_grid = true;
    g.y_scale.grid_step = 5;
    g.y_scale.tick_step = 5;
    // The share is a fraction, so 0.125 is shown as 12.50.
    const std::string q = FormatNumber(double(share) * 100.0, "0.00");
    // The subtitle joins these numbers straight onto "and" and "<", so a separating blank has to
    // come from BlankedGraphNumber.
    const std::string u1 = BlankedGraphNumber(s.Settings[vesk_slot::kTiBandLow]), u2 = BlankedGraphNumber(s.Settings[vesk_slot::kTiBandHigh]);
    auto hour = [&](int slot) { return FormatNumber(s.Settings[std::size_t(slot)], "0"); };
    g.title = gr ? "Μεταβολή της τύρβης με τον εκθέτη α" : "TI vs Shear for day and night";
    g.x_caption = gr ? kAlphaCaptionGr : kAlphaCaptionEn;
    g.y_caption = gr ? "Τύρβη (%)" : "Turbulence Intensity (%)";
    g.subtitle = gr ? name + " διεύθυνση (" + q + "% του συνόλου των δεδομένων) και" + u1 + "m/s < U <" + u2 + "m/s"
                    : name + " sector (" + q + "% of total data) and" + u1 + "m/s < U <" + u2 + "m/s";
    g.SetLegend(0, (gr ? "Ημέρα (" : "Day (") + hour(vesk_slot::kTiShearDayFirstHour) + ":00-" + hour(vesk_slot::kTiShearDayLastHour) + ":00)");
    g.SetLegend(1, (gr ? "Νύχτα (" : "Night (") + hour(vesk_slot::kTiShearNightFirstHour) + ":00-" + hour(vesk_slot::kTiShearNightLastHour) + ":00)");
    g.open_381 = 1;
    // The number is that of the pass, and InsertShearPictures looks the pictures up by these
    // names.
    WriteGraphPicture(g, 800, 500, NumberedPictureName("TIvsShear", k));
  }
}

}  // namespace velantis

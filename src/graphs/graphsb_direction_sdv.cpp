// PE_DirSDVvsDir: the direction SDV of each wind vane against its mean direction and against the
// reference anemometer's speed, against the reference vane's SDV, and as polar graphs, from
// dirsdv_vs_dir.bin.
#include "graphs/graphsb_direction_sdv_polar.h"
#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

namespace {

// Shared by all x-y scatters here; call it after Reset and before writing. The fonts are set from
// the current size factor first and only then is the factor raised to 1.2, which the picture
// against the reference vane leaves out.
void SetScatter(XyGraph& g, GraphColour colour, bool size_factor) {
  g.SetColour(0, colour);
  g.plotting_style = kPlotPoints;
  SetStandardGraphFonts(g, g.font_size_factor);
  if (size_factor) g.font_size_factor = 1.2;
  g.open_381 = 1;
}

// Builds on the title of the full view, so call it while g.title still holds that text.
std::string ZoomTitle(const std::string& title, bool greek) { return (greek ? "Μεγέθυνση: " : "Detailed view of ") + title; }

}  // namespace

void PE_DirSDVvsDir(GraphForm& form) {
  const RunState& run = form.run;
  // Leaves before the file is opened, so in this case the file is not erased either.
  if (!run.ControlAIsDirSdv) return;
  const bool greek = run.GreekResults;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kDirectionSdvVsDirection));
  const exchange::DirectionSdvFile file = exchange::ReadDirectionSdvFile(in);
  const int32_t vanes = static_cast<int32_t>(file.vanes.size());
  const int32_t reference = file.referenceVane;
  const int32_t n = file.records;
  const std::vector<float>& speed = file.referenceSpeed;
  const std::vector<float>& reference_sdv = file.referenceSdv;
  const std::string subtitle = AveragingText(run.TimeStepSeconds, greek) + (greek ? " δεδομένα" : " average values");
  const int ref_anemometer = run.ReferenceInstrument[kWindSpeed];
  // The reference number is checked against 1 to kMaxInstruments because it indexes the heights;
  // outside that range the caption shows the height text for 0.
  const std::string h =
      HeightText(ref_anemometer >= 1 && ref_anemometer <= kMaxInstruments ? run.Heights[static_cast<size_t>(ref_anemometer)] : 0.0f);
  XyGraph& g = form.Pesgo1;
  // Numbers the comparisons with the reference vane, apart from k, so that their files count up
  // without a gap.
  int picture = 0;
  for (int32_t k = 1; k <= vanes; ++k) {
    const std::vector<float>& direction = file.vanes[static_cast<size_t>(k - 1)].first;
    const std::vector<float>& sdv = file.vanes[static_cast<size_t>(k - 1)].second;
    const std::string number = std::to_string(k);
    // Indexes without a bounds check: the direction, SDV, speed and reference series must each
    // hold at least n values, record j being the same moment in all of them.
    auto at = [](const std::vector<float>& v, int32_t j) { return v[static_cast<size_t>(j)]; };

    // Direction SDV against the mean direction, then zoomed.
    g.Reset();
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) g.SetPoint(0, j, at(direction, j), at(sdv, j));
    SetScatter(g, Argb(255, 226, 107, 10), true);
    // Fixes only the direction axis to the full circle. No y scale is set for this view, which
    // leaves large SDVs visible.
    g.x_scale = {kScaleFixedBoth, 0, 360, true, 90, 10};
    g.title = greek ? "SDV της διεύθυνσης-" + number + " ως προς την μέση τιμή της" : "Wind Direction-" + number;
    g.subtitle = subtitle;
    g.x_caption = greek ? "Μέση διεύθυνση (deg)" : "\u0391verage wind direction (deg)";
    g.y_caption = greek ? "SDV διεύθυνσης (deg)" : "SDV of dir. (deg)";
    WriteGraphPicture(g, 600, 600, "dirsdv_vs_dir" + number + ".png");
    // The zoom reuses points, colours and captions of the picture just written; only the y axis,
    // cut at 10 degrees, and the title change. It must therefore follow the full view without a
    // Reset in between.
    g.y_scale = {kScaleFixedBoth, 0, 10, true, 2, 1};
    g.title = ZoomTitle(g.title, greek);
    WriteGraphPicture(g, 600, 600, "dirsdv_vs_dir" + number + "_zoom.png");

    // Direction SDV against the reference anemometer's speed, then zoomed.
    g.Reset();
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) g.SetPoint(0, j, at(speed, j), at(sdv, j));
    SetScatter(g, Argb(255, 148, 138, 84), true);
    // Only the lower end is fixed, at 0, so the full view follows the highest speed. The zoom
    // below narrows it to 0 to 4 m/s, where low winds tend to make the direction SDV large.
    g.x_scale = {kScaleFixedMinimum, 0, 1, true, 5, 1};
    g.title = greek ? "Διεύθυνση-" + number : "Wind Direction-" + number;
    g.subtitle = subtitle;
    g.x_caption = greek ? "Ταχύτητα ανέμου στα " + h + "μ (m/s)" : "Wind speed at " + h + "m agl  (m/s)";
    g.y_caption = greek ? "SDV διεύθυνσης (deg)" : "SDV of dir. (deg)";
    WriteGraphPicture(g, 600, 600, "dirsdv_vs_u" + number + ".png");
    g.x_scale = {kScaleFixedBoth, 0, 4, true, 1, 0.5};
    g.y_scale = {kScaleFixedBoth, 0, 10, true, 2, 1};
    g.title = ZoomTitle(g.title, greek);
    WriteGraphPicture(g, 600, 600, "dirsdv_vs_u" + number + "_zoom.png");

    // Holds references, not copies, so it may be used only while file is alive. The field order
    // matters, since all four members have the same type.
    const DirectionSdvSeries series{speed, reference_sdv, direction, sdv};
    // Draws on the polar control, so the x-y graph g is not disturbed.
    DrawDirectionSdvPolar(form, series, k);

    // The reference vane is left out because it would be compared with itself.
    if (vanes > 1 && k != reference) {
      // With three vanes and reference 1, vane 2 becomes comparison 1 and vane 3 comparison 2.
      ++picture;
      // This vane's SDV against the reference vane's, records above 4 m/s.
      g.Reset();
      g.SetMissingMarks(kMissingPoint);
      g.SetPoints(n);
      for (int32_t j = 0; j < n; ++j) {
        // Strictly above, so a record at exactly 4.0 m/s is dropped. Dropped records keep their
        // slot as missing points, which lets the graph stay sized to n.
        if (at(speed, j) > 4.0f) {
          g.SetPoint(0, j, at(reference_sdv, j), at(sdv, j));
        } else {
          g.SetPoint(0, j, kMissingPoint, kMissingPoint);
        }
      }
      SetScatter(g, Argb(255, 226, 107, 10), false);
      // Both axes get the same range, so records where the two vanes agree lie on the diagonal of
      // the square picture.
      g.x_scale = {kScaleFixedBoth, 0, 90, true, 30, 10};
      g.y_scale = {kScaleFixedBoth, 0, 90, true, 30, 10};
      g.title = greek ? "Ανεμοδείκτης-" + number + " ως προς Ανεμοδείκτη αναφοράς" : "Wind vane-" + number + " vs Ref. wind vane";
      g.subtitle = "U > 4m/s   " + AveragingText(run.TimeStepSeconds, greek) + (greek ? " δεδομένα" : " data");
      g.x_caption = greek ? "SDV διεύθυνσης - Ανεμοδείκτηs αναφοράς [°]"
                          : "SDV of Ref. vane (dir-" + std::to_string(reference) + ") [deg]";
      g.y_caption = greek ? "SDV διεύθυνσης - Ανεμοδείκτης-" + number + " [°]" : "SDV of dir-" + number + " [deg]";
      WriteGraphPicture(g, 600, 600, "SigmaDir" + std::to_string(picture) + ".png");
      // Takes picture as well as k, so that the polar ratio file carries the same number as the
      // scatter just written, while its title names the vane.
      DrawDirectionSdvRatioPolar(form, series, k, picture);
    }
  }
  EraseIfAsked(form, exchange_file::kDirectionSdvVsDirection);
}

}  // namespace velantis

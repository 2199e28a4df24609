// PE_UaveVsDIRave: the mean speed of each anemometer against the mean direction of its vane,
// record by record, from Uave_vs_DirAve.bin.
#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

void PE_UaveVsDIRave(GraphForm& form) {
  const RunState& run = form.run;
  if (run.SpeedPosition < 1 || run.DirectionPosition < 1) return;
  const bool greek = run.GreekResults;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kSpeedVsDirection));
  const exchange::SpeedDirectionFile file = exchange::ReadSpeedDirectionFile(in);
  const int32_t n = file.records;
  const bool paired = file.Paired();
  XyGraph& g = form.Pesgo1;
  for (int32_t k = 1; k <= static_cast<int32_t>(file.blocks.size()); ++k) {
    const exchange::SpeedDirectionBlock& block = file.blocks[static_cast<size_t>(k - 1)];
    const float height = block.height;
    const std::vector<float>& speed = block.series.first;
    const std::vector<float>& direction = block.series.second;
    const std::string h = HeightText(height);
    const std::string suffix = paired ? "-" + std::to_string(k) : "";

    g.Reset();
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) g.SetPoint(0, j, direction[static_cast<size_t>(j)], speed[static_cast<size_t>(j)]);
    g.SetColour(0, Argb(255, 155, 187, 89));
    g.plotting_style = kPlotPoints;
    SetStandardGraphFonts(g, g.font_size_factor);
    g.font_size_factor = 1.2;
    g.open_381 = 1;
    g.open_391 = 1;
    g.x_scale = {kScaleFixedBoth, 0, 360, true, 45, 15};
    g.y_scale = {kScaleFixedMinimum, 0, 1, true, 5, 1};
    g.title = greek ? "Μέση ταχύτητα στα " + h + "μ ως προς μέση διεύθυνση" + suffix
                    : "Wind speed at " + h + "m agl vs wind direction" + suffix;
    g.subtitle = AveragingText(run.TimeStepSeconds, greek) + (greek ? " δεδομένα" : " average values");
    g.x_caption = greek ? "Διεύθυνση (deg)" : "wind direction (deg)";
    g.y_caption = greek ? "Tαχύτητα (m/s)" : "wind speed (m/s)";
    WriteGraphPicture(g, 1300, 600, "uave_vs_dirave" + std::to_string(k) + ".png");

    // The same graph with the speed axis limited to the calm speed. A calm speed of 0 gives no
    // range to show, so the axis then keeps its automatic maximum.
    const float calm = run.CalmSpeed;
    if (calm > 0) {
      g.y_scale = {kScaleFixedBoth, 0, calm, true, static_cast<double>(calm / 4.0f), static_cast<double>(calm / 20.0f)};
    }
    g.title = (greek ? "Μεγέθυνση: " : "Detailed view of ") + g.title;
    WriteGraphPicture(g, 1300, 600, "uave_vs_dirave" + std::to_string(k) + "_zoom.png");
  }
  EraseIfAsked(form, exchange_file::kSpeedVsDirection);
}

}  // namespace velantis

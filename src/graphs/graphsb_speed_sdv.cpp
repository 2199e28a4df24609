// PE_UsdvVsUave: the speed SDV and the turbulence intensity of each anemometer against its mean
// speed, record by record, from usdv_vs_u.bin.
#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

// Each anemometer's three pictures build on one another in the same control: the zoom reuses the
// points of the first, and the turbulence graph recalculates them. Their order therefore cannot be
// changed freely.
void PE_UsdvVsUave(GraphForm& form) {
  const RunState& run = form.run;
  if (run.SpeedPosition < 1 || run.SdvPosition < 1) return;
  const bool greek = run.GreekResults;
  exchange::BinaryReader in = ReadBinaryInput(form.File(exchange_file::kSpeedSdvVsSpeed));
  const exchange::SpeedSdvFile file = exchange::ReadSpeedSdvFile(in);
  const int32_t blocks = static_cast<int32_t>(file.anemometers.size());
  const int32_t n = file.records;
  XyGraph& g = form.Pesgo1;
  for (int32_t k = 1; k <= blocks; ++k) {
    const std::vector<float>& speed = file.anemometers[static_cast<size_t>(k - 1)].first;
    const std::vector<float>& sdv = file.anemometers[static_cast<size_t>(k - 1)].second;
    // Instruments beyond kMaxInstruments have no entry in Heights and are titled with height 0.
    const std::string h = HeightText(k <= kMaxInstruments ? run.Heights[static_cast<size_t>(k)] : 0.0f);
    const std::string number = std::to_string(k);

    g.Reset();
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) g.SetPoint(0, j, speed[static_cast<size_t>(j)], sdv[static_cast<size_t>(j)]);
    g.SetColour(0, Argb(255, 75, 172, 198));
    g.plotting_style = kPlotPoints;
    SetStandardGraphFonts(g, g.font_size_factor);
    g.font_size_factor = 1.2;
    g.open_381 = 1;
    g.x_scale = {kScaleFixedBoth, 0, 25, true, 5, 1};
    g.title = greek ? "SDV ως προς Μέση ταχύτητα στα " + h + "μ " : "SDV vs Average wind speed at " + h + "m agl";
    g.subtitle = AveragingText(run.TimeStepSeconds, greek) + (greek ? " δεδομένα" : " average values");
    g.x_caption = greek ? "Μέση τιμή ταχύτητας (m/s)" : "Average wind speed (m/s)";
    g.y_caption = "σU (m/s)";
    WriteGraphPicture(g, 600, 600, "usdv_vs_u" + number + ".png");

    // The same graph zoomed on low speeds.
    g.x_scale = {kScaleFixedBoth, 0, 4, true, 1, 0.5};
    // Both axes are now fixed, so points above 4 m/s mean speed or 1.5 m/s SDV fall outside the
    // picture.
    g.y_scale = {kScaleFixedBoth, 0, 1.5, true, 0.5, 0.1};
    g.title = (greek ? "Μεγέθυνση: " : "Detailed view of ") + g.title;
    WriteGraphPicture(g, 600, 600, "usdv_vs_u" + number + "_zoom.png");

    // Turbulence intensity on the same control: the points stay and become percentages.
    g.SetPoints(n);
    for (int32_t j = 0; j < n; ++j) {
      const float x = g.X(0, j);
      const float y = g.Y(0, j);
      // Overwrites the SDV in place, so both SDV pictures must already be written. A speed of 8
      // with an SDV of 1.2 becomes 100 * 1.2 / 8 = 15 %. Speeds up to 0.000001 give 0, which
      // avoids dividing by zero.
      g.SetY(0, j, x > 0.000001f ? 100.0f * y / x : 0.0f);
    }
    g.SetColour(0, Argb(255, 218, 150, 148));
    // The maximum carried over is the 4 of the zoom, but with only the minimum fixed it does not
    // limit the axis.
    g.x_scale = {kScaleFixedMinimum, 0, g.x_scale.maximum, true, 5, 1};
    // Intensities above 35 % lie outside this fixed range.
    g.y_scale = {kScaleFixedBoth, 0, 35, true, 5, 1};
    g.title = greek ? "Ένταση τύρβης ως προς την μέση ταχύτητα στα " + h + "μ " : "T.I. vs Average wind speed at " + h + "m agl";
    g.y_caption = greek ? "Ένταση τύρβης (%)" : "T.I. (%)";
    WriteGraphPicture(g, 600, 600, "ti_vs_u" + number + ".png");
  }
  // Runs after the last anemometer; an earlier exception keeps the input file.
  EraseIfAsked(form, exchange_file::kSpeedSdvVsSpeed);
}

}  // namespace velantis

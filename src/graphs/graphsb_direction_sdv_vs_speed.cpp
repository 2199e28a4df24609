// PE_DirSDVvsU: the mean direction SDV of each direction-SDV sensor against the wind speed, one
// curve per direction sector, from SigmaDir.txt.
#include <filesystem>

#include "graphs/graphsb_methods.h"
#include "graphs/graphsb_sector_bin_file.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"

namespace velantis {

void PE_DirSDVvsU(GraphForm& form) {
  const RunState& run = form.run;
  // Any of these exits leaves the file in place, since erasing comes only after a successful read.
  if (!std::filesystem::exists(form.File(exchange_file::kDirectionSdv)) || run.SpeedPosition == 0 || run.DirectionPosition == 0 ||
      run.ControlAPosition == 0 || !run.ControlAIsDirSdv) {
    return;
  }
  const bool greek = run.GreekResults;
  const int sensors = run.InstrumentCount[kControlSignalA];
  const int sectors = run.SectorCount;
  // The counts from the run tell the reader how many sectors and sensors to expect. The result is
  // indexed by sensor, then speed bin, then sector, each from 0.
  const SectorBinFile table = ReadSectorBinFile(form.File(exchange_file::kDirectionSdv), sectors, sensors);
  EraseIfAsked(form, exchange_file::kDirectionSdv);

  // The full MinBinHours in records: 600 s steps and 1 hour give 6.
  const double threshold = 3600.0 / run.TimeStepSeconds * run.MinBinHours;
  XyGraph& g = form.Pesgo1;
  for (int k = 1; k <= sensors; ++k) {
    const std::vector<SectorBinGroup>& bins = table.groups[static_cast<size_t>(k - 1)];
    g.Reset();
    g.SetSubsets(sectors);
    g.SetPoints(table.bins);
    g.SetMissingMarks(kMissingPoint);
    for (int j = 1; j <= sectors; ++j) {
      const auto s = static_cast<size_t>(j - 1);
      // Sector labels are counted from 1, subsets and file columns from 0, so sector 1 uses label
      // 1 but subset 0.
      g.SetLegend(j - 1, greek ? run.SectorLabelsGr[s + 1] : run.SectorLabelsEn[s + 1]);
      for (int i = 1; i <= table.bins; ++i) {
        const SectorBinGroup& bin = bins[static_cast<size_t>(i - 1)];
        // Judged by the lower edge of the bin: with a calm speed of 0.5 the bin from 0 to 1 is
        // dropped for each sector, however many records it has.
        if (bin.lower < run.CalmSpeed) {
          g.SetPoint(j - 1, i - 1, kMissingPoint, kMissingPoint);
          continue;
        }
        const int c = bin.count[s];
        // Plots at the middle of the bin: lower edge 4 and width 1 give 4.5.
        const float x = static_cast<float>(bin.lower + table.bin_width / 2);
        // Zero records are tested apart, because a MinBinHours of 0 makes the threshold 0 and
        // would let the mean of an empty bin through.
        g.SetPoint(j - 1, i - 1, x, c == 0 || c < threshold ? kMissingPoint : static_cast<float>(bin.mean[s]));
      }
    }
    g.title = greek ? "Τυπική απόκλιση της διευθύνσης ως προς ταχύτητα" : "SDV of wind direction vs Wind speed";
    g.subtitle = "Dir" + std::to_string(k) + (k == run.ReferenceInstrument[kControlSignalA] ? " (Ref.)" : "");
    g.x_caption = greek ? "Ταχύτητα ανέμου [m/s]" : "Wind speed [m/s]";
    g.y_caption = "σDIR";
    g.y_number_suffix = "||°";
    // A fixed speed axis keeps the pictures of different sensors comparable; the y axis fixes only
    // its lower end, at 0.
    g.x_scale = {kScaleFixedBoth, 0, 25, true, 5, 1};
    g.y_scale = {kScaleFixedMinimum, 0, 1, false, 0, 0};
    SetStandardGraphFonts(g, g.font_size_factor);
    g.font_size_class = 1;
    g.plotting_style = kPlotPointsAndLine;  // the control's style 8: curves through their points
    g.grid_line_control = 2;
    g.open_278 = true;
    g.open_299 = 1;
    g.open_348 = 1;
    g.open_352 = true;
    g.open_381 = 1;
    WriteGraphPicture(g, 1100, 500, "SigDirVsU" + std::to_string(k) + ".png");
  }
}

}  // namespace velantis

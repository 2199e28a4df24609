/*
 * Turns the engine's tower-shadow records into one polar point picture for each anemometer other
 * than the reference. The reader returns the directions once and a block of ratios per anemometer;
 * the drawing loop plots each block against those shared directions. Every picture reuses
 * form.Pepso1, so one must be written before the next is started.
 */
#include "graphs/tower_shadow_graphs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "pictures/binary_input.h"
#include "pictures/graph_model.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"
#include "velantis2_graph_records.h"

namespace velantis {

TowerShadowData ReadTowerShadowFile(const std::filesystem::path& file, int anemometers, int record_limit) {
  exchange::BinaryReader in = ReadBinaryInput(file);
  // A negative record limit becomes 0 before it reaches the reader.
  exchange::TowerShadowRecords records = exchange::ReadTowerShadowRecords(in, anemometers, std::max(record_limit, 0));
  TowerShadowData d;
  d.directions = std::move(records.direction);
  d.values = std::move(records.ratio);
  return d;
}

void DrawTowerShadowGraphs(GraphForm& form) {
  const RunState& s = form.run;
  const std::filesystem::path file = form.File(exchange_file::kTowerShadow);
  std::error_code ec;
  // The engine writes the file for every run with two or more anemometers; without it there is
  // nothing to draw.
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const int n = s.InstrumentCount[kWindSpeed];
  const TowerShadowData data = ReadTowerShadowFile(file, n, s.RecordCount);
  const int reference = s.ReferenceInstrument[kWindSpeed];
  // at() throws for a reference number outside the table, so a bad reference ends the drawing
  // before the first picture.
  const std::string ref_height = PlainGraphNumber(s.Heights.at(std::size_t(reference)));
  // k numbers the pictures, j the anemometers. With three anemometers and reference 2, j = 1 gives
  // picture 1 and j = 3 gives picture 2, so the names have no gap.
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    if (j == reference) continue;
    ++k;
    PolarGraph& g = form.Pepso1;
    StartCompassPolarGraph(form, g, 3, false);
    g.SetPoints(data.records());
    // The blocks count from 0 and include the reference, hence j - 1 and not k - 1.
    const std::vector<float>& values = data.values[std::size_t(j - 1)];
    for (int r = 0; r < data.records(); ++r) g.SetPoint(0, r, data.directions[std::size_t(r)], values[std::size_t(r)]);
    g.plotting_style = kPlotPoints;
    // The fixed range puts all the pictures on one scale. A grid step of 0.2 from 0.4 to 1.2 makes
    // four intervals, each divided into four by the 0.05 ticks.
    g.y_scale.mode = kScaleFixedBoth;
    g.y_scale.minimum = 0.4;
    g.y_scale.maximum = 1.2;
    g.y_scale.manual_grid = true;
    g.y_scale.grid_step = 0.2;
    g.y_scale.tick_step = 0.05;
    SetStandardGraphFonts(g, 1.2);
    const std::string h = PlainGraphNumber(s.Heights.at(std::size_t(j)));
    g.title = s.GreekResults ? "Ανεμόμετρο στα " + h + "μ ως προς Ανεμόμετρο στα " + ref_height + "μ"
                             : "Anemometer at " + h + "m vs Anemometer at " + ref_height + "m";
    g.subtitle = " U >" + BlankedGraphNumber(4) + "m/s ";
    g.open_233 = 2;
    WriteGraphPicture(g, 600, 600, NumberedPictureName("tube", k));
  }
}

}  // namespace velantis

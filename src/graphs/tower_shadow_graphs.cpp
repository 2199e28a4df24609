#include "graphs/tower_shadow_graphs.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "host/file_bytes.h"
#include "pictures/graph_model.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

float SingleAt(const std::string& bytes, std::size_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  const std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                          (std::uint32_t(b[3]) << 24);
  float f = 0;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

TowerShadowData ReadTowerShadowFile(const std::filesystem::path& file, int anemometers, int record_limit) {
  const std::optional<std::string> read = ReadFileBytes(file);
  if (!read) throw std::runtime_error("The file " + file.string() + " could not be opened");
  const std::string& bytes = *read;
  TowerShadowData d;
  const int n = anemometers < 0 ? 0 : anemometers;
  d.values.assign(std::size_t(n), {});
  const std::size_t record_size = 12 + 8 * std::size_t(n);
  const std::size_t available = bytes.size() / record_size;
  const std::size_t count = record_limit <= 0 ? 0 : std::min<std::size_t>(available, std::size_t(record_limit));
  d.directions.reserve(count);
  for (auto& v : d.values) v.reserve(count);
  for (std::size_t r = 0; r < count; ++r) {
    const std::size_t at = r * record_size;
    d.directions.push_back(SingleAt(bytes, at));
    for (int j = 0; j < n; ++j) d.values[std::size_t(j)].push_back(SingleAt(bytes, at + 12 + 4 * std::size_t(j)));
  }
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
  const std::string ref_height = PlainGraphNumber(s.Heights.at(std::size_t(reference)));
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    if (j == reference) continue;
    ++k;
    PolarGraph& g = form.Pepso1;
    StartCompassPolarGraph(form, g, 3, false);
    g.SetPoints(data.records());
    const std::vector<float>& values = data.values[std::size_t(j - 1)];
    for (int r = 0; r < data.records(); ++r) g.SetPoint(0, r, data.directions[std::size_t(r)], values[std::size_t(r)]);
    g.plotting_style = kPlotPoints;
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

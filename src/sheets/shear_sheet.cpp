#include "sheets/shear_sheet.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "results/sheet_builder_support.h"
#include "sheets/shear_tables.h"
#include "velantis2_exchange_files.h"

namespace velantis {
namespace {

constexpr double kShearColumnWidth = 5.1;

SpeedCountStats ReadSectorLine(const std::string& line) {
  SpeedCountStats s;
  s.count = RoundHalfEvenToInt(FixedNumber(line, 9, 16));
  s.mean = float(FixedNumber(line, 17, 28));
  s.maximum = float(FixedNumber(line, 53, 64));
  return s;
}

}  // namespace

HubProfile ReadHubProfile(const std::filesystem::path& file, int sectorCount, int maxLevels) {
  HubProfile p;
  std::ifstream in(file, std::ios::binary);
  if (!in) return p;
  std::string line;
  // Lines are taken in order by count; a missing line leaves its values at zero.
  auto next = [&]() -> bool { return bool(std::getline(in, line)); };
  for (int s = 1; s <= sectorCount; ++s) {
    if (!next()) return p;
    if (s <= kShearMaxSectors) p.hubSectors[std::size_t(s)] = ReadSectorLine(line);
  }
  for (int level = 1; level <= maxLevels; ++level)
    for (int s = 1; s <= sectorCount; ++s) {
      if (!next()) return p;
      if (level <= kShearMaxLevels && s <= kShearMaxSectors)
        p.levelSectors[std::size_t(level)][std::size_t(s)] = ReadSectorLine(line);
    }
  for (int b = 1; b <= kShearBins; ++b) {
    if (!next()) return p;
    HubBinSpeeds& bin = p.bins[std::size_t(b)];
    bin.count = RoundHalfEvenToInt(FixedNumber(line, 9, 16));
    bin.firstMean = float(FixedNumber(line, 17, 28));
    bin.secondMean = float(FixedNumber(line, 29, 40));
  }
  return p;
}

void BuildShearSheet(Application& app, const RunState& state, OutputCursor& cursor) {
  // 1. Nothing at all without wind speed: an older Shear sheet stays.
  if (!state.QuantityPresent[kWindSpeed]) return;
  Workbook* wbp = app.ActiveWorkbook();
  if (wbp == nullptr) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;

  // 3. The old sheet goes.
  for (Worksheet* ws : wb.Worksheets()) {
    if (ws->name() != "Shear") continue;
    ws->Activate();
    app.display_alerts = false;
    wb.DeleteSheet(*ws);
    app.display_alerts = true;
    break;
  }
  // 4. One anemometer: no Shear sheet.
  const int anemometers = state.InstrumentCount[kWindSpeed];
  if (anemometers < 2) return;

  // 5. A new sheet after Results (at the end when there is no Results sheet).
  Worksheet* results = wb.FindWorksheet("Results");
  Worksheet& sheet = results != nullptr ? wb.AddWorksheet("Shear", SheetPosition::After(*results))
                                        : wb.AddWorksheet("Shear");
  sheet.Activate();
  sheet.gridlines = false;

  // 6. Uhub_d.txt, then every column 5.1 wide.
  app.SetStatusBar("Reading Hub height calculated values...");
  const std::filesystem::path uhub = WorkingFile(state, exchange_file::kHubProfile);
  ShearContext c(app, sheet, state, ReadHubProfile(uhub, state.SectorCount, state.MaxLevels));
  EraseAfterReading(state, uhub);
  // Every column the tables can reach (64 sectors) gets its width explicitly, so that the width
  // is kept in the saved file; the sheet's standard width covers the rest.
  sheet.standard_width = kShearColumnWidth;
  for (int col = 1; col <= kShearMaxSectors + 8; ++col) sheet.SetColumnWidth(col, kShearColumnWidth);

  c.firstShearBin = ShearFirstBin(state);
  WriteWindSpeedStatisticsTable(c);
  WriteShearExponentTable(c);
  WritePowerLawTable(c);
  WriteDirectionSpeedTable(c);
  WriteTurbulencePerHeightTable(c);
  WriteDataDistributionTable(c);
  WriteWeibullPerHeightTable(c);
  WriteSpeedUpTable(c);
  cursor.ShearPictureRow = c.shearPictureRow;
  AddVerticalProfileChart(c);

  sheet.Activate();
  sheet.Cells(1, 1).Select();
}

}  // namespace velantis

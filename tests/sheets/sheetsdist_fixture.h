#pragma once

// A workbook with the distribution template parts, a working folder and a hand-filled run state
// for the distribution, wind-rose and turbulence builders; writers of small engine files in
// their fixed-column layouts.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

struct DistRun {
  DistRun(int sectors, bool greek, bool erase);

  Worksheet& Sheet(const std::string& name) { return wb->GetWorksheet(name); }
  std::filesystem::path File(const std::string& name) const { return dir / name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  // Text of a cell ("" for empty) and its number.
  std::string Text(const std::string& sheet, int row, int col);
  double Number(const std::string& sheet, int row, int col);

  ScriptedUi ui;
  Application app{ui};
  Workbook* wb = nullptr;
  TempFolder dir;
  RunState state;
};

// The run state every sheet fixture starts from: working folder `dir`, `sectors` sectors with
// their compass labels, speed bins 0-1 ... 24-25 and 25-99 m/s, wind speed and direction present
// with one vane (the reference), mast 80 m, 10-minute data, one hour minimum per cell. The
// anemometers are the caller's.
void FillRunBasics(RunState& state, const TempFolder& dir, int sectors, bool greek, bool erase);

// Three-character compass names of 8 or 16 sectors (English or Greek); "S" & number otherwise.
std::vector<std::string> SectorNames(int n, bool greek);

struct StatsLine {
  double first = 0, second = 0, count = 0;
};
// A bin-statistics file: n x 26 sector lines from `cell`, 26 bin lines, n sector lines.
void WriteBinStatsFile(const std::filesystem::path& file, int n,
                       const std::function<StatsLine(int sector, int bin)>& cell,
                       const std::function<StatsLine(int bin)>& bin,
                       const std::function<StatsLine(int sector)>& sector);

// "%10.3f%10.3f%10.0f" of a line.
std::string StatsLineText(const StatsLine& l);

}  // namespace velantis::testing

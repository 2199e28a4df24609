#pragma once

// A workbook with a Results sheet, a working folder with the engine's shear files and a
// hand-filled run state of a mast with several anemometers, for the Shear sheet builder.

#include <filesystem>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

struct ShearRun {
  // Anemometers at 40, 60 (the reference, number 2) ... m; hub height 80 m; 10-minute data,
  // one hour minimum per cell (6 records); with a speed SDV channel when `withSdv`.
  ShearRun(int anemometers, int sectors, bool greek, bool erase, bool withSdv = true);

  // The engine's files with the values the tests check (see shear_fixture.cpp).
  void WriteEngineFiles();
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

  Worksheet& Shear() { return wb->GetWorksheet("Shear"); }
  std::string Text(int row, int col) { return Shear().Value(row, col).AsText(); }
  double Number(int row, int col) { return Shear().Value(row, col).Number(); }
  bool IsEmptyCell(int row, int col) { return Shear().Value(row, col).IsEmpty(); }

  int ic;
  int n;
  ScriptedUi ui;
  Application app{ui};
  Workbook* wb = nullptr;
  TempFolder dir;
  RunState state;
};

// Lines of Uhub_d.txt: sections 1 and 2 "%8d%8d%12.3f%24s%12.3f", section 3 "%8d%8d%12.3f%12.3f".
std::string UhubSectorLine(int count, double mean, double maximum);
std::string UhubBinLine(int count, double first, double second);
// A TurbHigh.txt value line: count in 4-12, mean TI % in 13-20, max TI % in 37-44.
std::string TurbHighLine(int count, double mean, double maximum);

}  // namespace velantis::testing

#pragma once

// A working folder, a Belvanne sheet, a correlation run and engine functions for the tests of
// the correlation pictures; writers of the small input files those pictures read
// (sync-udir.bin, pdir.bin, pu.bin, belvanne.txt), and a scripted dir_binning.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "correlation/corr_graphs.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/corr_series_fixture.h"
#include "support/temp_folder.h"

namespace velantis::testing {

// Pairs of one block of sync-udir.bin (reference, target).
struct PairBlock {
  std::vector<float> ref;
  std::vector<float> target;
  std::int32_t count_override = 0;  // written in place of ref.size() when not 0
};
struct SyncUdirFixture {
  PairBlock speeds, directions;
  std::vector<PairBlock> sector_speeds, sector_directions;  // one per sector
};
std::string SyncUdirBytes(const SyncUdirFixture& f);
// n sector angles and 6 columns of n values (value of column c, sector k: c + k / 100).
std::string PdirBytes(int n);
// m + 1 bin limits of width w and 6 columns of m values (column c, bin i: (c + 1) / 100 + i / 1000).
std::string PuBytes(int m, float w);

// One period line of belvanne.txt in its fixed columns; `time` is "dd/mm/yyyy hh:nn".
std::string DailyLine(float ref_speed, float ref_dir, float target_speed, float target_dir, float shift, float corr,
                      const std::string& time);
inline const char* kDailyHeader = "  Uref    DIRref   Utarg   DIRtarg  shift   corr    n";

// What the scripted dir_binning received, one entry per call.
struct DirBinningCall {
  int mode = 0;
  int bins = 0;
  float lower = 0;
  float upper = 0;
  int records = 0;
};
// The scripted dir_binning: bin i gets angle 360 i / nb, count ScriptedBinCount(i), average
// 1 + i / 100 (and SDV 0.1, minimum 0.5, maximum 1.5); total = sum of counts.
struct ScriptedDirBinning {
  static std::vector<DirBinningCall> calls;
  static std::vector<std::int32_t> counts;  // by bin; bins beyond its size get `default_count`
  static std::int32_t default_count;
  static void Reset();
};

// A run of `sectors` sectors, `bins` bins of 1 m/s, 10-minute step, calm 2 m/s, in the folder.
struct CorrGraphFixture {
  explicit CorrGraphFixture(int sectors = 4, int bins = 10);
  TempFolder folder;
  std::unique_ptr<Workbook> workbook;
  Worksheet* sheet = nullptr;
  CorrelationRun run;
  EngineFunctions engine;
  CorrSectorNames english, greek;

  std::filesystem::path File(const std::string& name) const { return folder / name; }
  bool Exists(const std::string& name) const;
  // Every input file of the pictures except belvanne.txt: a sync-udir.bin with pairs in every
  // block, ref-inc.bin and sync.bin of 12 records (reference with SDV, target with SDV and gust),
  // pdir.bin and pu.bin.
  void WriteInputFiles() const;
  void Draw() { DrawCorrelationGraphs(*sheet, run, engine, english, greek); }
};

}  // namespace velantis::testing

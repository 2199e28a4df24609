/*
 * Builds the input files of the correlation pictures as byte strings and sets up a run, a sheet
 * and a scripted engine to draw them with. The scripted binning ignores the measured series and
 * returns predictable values, logging its arguments in static members that all fixtures share. The
 * constructor resets that log, so a test must set its own bin counts after making the fixture.
 * Input files take their sector and bin numbers from the run at the moment they are written.
 */
#include "support/corr_graph_fixture.h"

#include <cstdio>
#include <system_error>

#include "addin/direction_sectors.h"
#include "support/binary_fields.h"
#include "velantis2_series_records.h"

namespace velantis::testing {

namespace {

void Pairs(BinaryFieldWriter& w, const PairBlock& b) {
  // The override changes only the number written, not the values after it, so a test can make a
  // file whose count disagrees with its contents.
  w.Int32(b.count_override != 0 ? b.count_override : std::int32_t(b.ref.size()));
  for (float v : b.ref) w.Single(v);
  for (float v : b.target) w.Single(v);
}

float ScriptedRtwo(const float* x, const float* y, const int32_t* n, const float* slope, const float* intercept) {
  double mean = 0;
  for (int j = 0; j < *n; ++j) mean += y[j];
  mean /= *n;
  double res = 0, tot = 0;
  for (int j = 0; j < *n; ++j) {
    const double e = y[j] - (*slope * x[j] + *intercept);
    res += e * e;
    tot += (y[j] - mean) * (y[j] - mean);
  }
  // One minus the residual over the total sum of squares. Without spread in y, or with no points
  // at all, the total is 0 and the result is 1, which avoids a division by zero.
  return tot > 0 ? float(1 - res / tot) : 1.0f;
}

void ScriptedDirBinningCall(const float*, const float*, const float*, const float*, const float*,
                            const int32_t* records, const float* lower, const float* upper, const int32_t* bins,
                            const int32_t* mode, float* angle, float* average, float* sdv, float* minimum,
                            float* maximum, int32_t* count, int32_t* total) {
  ScriptedDirBinning::calls.push_back({*mode, *bins, *lower, *upper, *records});
  *total = 0;
  // There is one more angle than there are bins: 4 bins give 0, 90, 180, 270 and 360, so the
  // caller's array needs bins + 1 places.
  for (int i = 0; i <= *bins; ++i) angle[i] = 360.0f * float(i) / float(*bins);
  for (int i = 0; i < *bins; ++i) {
    count[i] = std::size_t(i) < ScriptedDirBinning::counts.size() ? ScriptedDirBinning::counts[std::size_t(i)]
                                                                  : ScriptedDirBinning::default_count;
    average[i] = 1.0f + float(i) / 100.0f;
    sdv[i] = 0.1f;
    minimum[i] = 0.5f;
    maximum[i] = 1.5f;
    *total += count[i];
  }
}

}  // namespace

// Static because the engine takes a plain function pointer, which can carry no state of its own.
std::vector<DirBinningCall> ScriptedDirBinning::calls;
std::vector<std::int32_t> ScriptedDirBinning::counts;
std::int32_t ScriptedDirBinning::default_count = 20;

void ScriptedDirBinning::Reset() {
  calls.clear();
  counts.clear();
  default_count = 20;
}

std::string SyncUdirBytes(const SyncUdirFixture& f) {
  BinaryFieldWriter w;
  w.Int32(77);
  Pairs(w, f.speeds);
  Pairs(w, f.directions);
  // Speed and direction blocks alternate sector by sector. The speeds set the number of rounds, so
  // there must be at least as many direction blocks.
  for (std::size_t k = 0; k < f.sector_speeds.size(); ++k) {
    Pairs(w, f.sector_speeds[k]);
    Pairs(w, f.sector_directions[k]);
  }
  return w.bytes();
}

std::string PdirBytes(int n) {
  exchange::DirectionDistributionFile f;
  // The angles start at 0 and stop one step short of 360: four sectors give 0, 90, 180 and 270.
  for (int k = 0; k < n; ++k) f.centre.push_back(360.0f * float(k) / float(n));
  f.columns.resize(6);
  for (int c = 0; c < 6; ++c)
    for (int k = 0; k < n; ++k) f.columns[std::size_t(c)].push_back(float(c) + float(k) / 100.0f);
  exchange::BinaryWriter w;
  exchange::WriteDirectionDistributionFile(w, f);
  return w.bytes();
}

std::string PuBytes(int m, float width) {
  exchange::SpeedDistributionFile f;
  f.binWidth = width;
  // Runs to m inclusive, since m bins have m + 1 limits: 10 bins of width 1 give 0 to 10.
  for (int i = 0; i <= m; ++i) f.limits.push_back(float(i) * width);
  f.columns.resize(6);
  for (int c = 0; c < 6; ++c)
    for (int i = 0; i < m; ++i) f.columns[std::size_t(c)].push_back(float(c + 1) / 100.0f + float(i) / 1000.0f);
  exchange::BinaryWriter w;
  exchange::WriteSpeedDistributionFile(w, f);
  return w.bytes();
}

std::string DailyLine(float ref_speed, float ref_dir, float target_speed, float target_dir, float shift, float corr,
                      const std::string& time) {
  char buf[256];
  // The numbers fill columns 1 to 61, with the record count fixed at 140. The one time is repeated
  // in columns 65-80, 83-98, 104-119 and 122-137, which holds only if it is 16 characters long.
  std::snprintf(buf, sizeof buf, "%8.2f%11.1f%8.2f%11.1f%8.1f%9.3f%6d   %-16s  %-16s     %-16s  %-16s", ref_speed,
                ref_dir, target_speed, target_dir, shift, corr, 140, time.c_str(), time.c_str(), time.c_str(),
                time.c_str());
  return buf;
}

CorrGraphFixture::CorrGraphFixture(int sectors, int bins) : workbook(std::make_unique<Workbook>()) {
  sheet = &workbook->AddWorksheet("Belvanne");
  run.TempDir = folder.path().string() + "/";
  run.SectorCount = sectors;
  run.CorrSectorCount = sectors;
  run.CorrBinCount = bins;
  run.CorrBinWidth = 1;
  run.CalmSpeed = 2;
  run.Settings[138] = 10;
  run.Settings[14] = 24;
  run.CursorRow = 3002;
  std::array<float, kCorrMaxSectors + 1> limits{};
  std::array<float, kCorrMaxSectors> centres{};
  // Only the sector names are kept; the limits and centres are local and dropped on return.
  BuildDirectionSectors(sectors, limits, centres, english, greek, 0);
  // This replaces the whole function table, so the two scripted functions must be set after it.
  engine = FakeTimeEngine();
  engine.rtwo = &ScriptedRtwo;
  engine.dir_binning = &ScriptedDirBinningCall;
  ScriptedDirBinning::Reset();
}

bool CorrGraphFixture::Exists(const std::string& name) const {
  std::error_code ec;
  // The error_code form returns false for a missing path instead of throwing, and a directory does
  // not count as a file.
  return std::filesystem::is_regular_file(File(name), ec);
}

void CorrGraphFixture::WriteInputFiles() const {
  SyncUdirFixture s;
  s.speeds = {{4, 6, 8, 10}, {5, 7, 9, 11}};
  s.directions = {{10, 100, 200}, {20, 110, 210}};
  // One block per sector, each with two pairs. Sector 2 gets directions 20 and 40 against 25 and
  // 45, so the blocks differ from sector to sector.
  for (int k = 1; k <= run.SectorCount; ++k) {
    s.sector_speeds.push_back({{4, 8}, {5, 9}});
    s.sector_directions.push_back({{float(10 * k), float(10 * k + 20)}, {float(10 * k + 5), float(10 * k + 25)}});
  }
  folder.WriteFile("sync-udir.bin", SyncUdirBytes(s));
  SeriesBlockFixture ref = RegularSeries(12, 0, 600, 5, 0.5f, 30);
  // The added columns need one value for each of the 12 records; only the target gets gusts.
  ref.sdv.assign(12, 0.6f);
  SeriesBlockFixture target = RegularSeries(12, 0, 600, 4.5f, 0.5f, 30);
  target.sdv.assign(12, 0.5f);
  target.gust.assign(12, 9);
  folder.WriteFile(kRefIncFile, RefIncBytes(ref, target));
  folder.WriteFile(kSyncFile, SyncBytes(ref, target));
  folder.WriteFile("pdir.bin", PdirBytes(run.SectorCount));
  folder.WriteFile("pu.bin", PuBytes(run.CorrBinCount, run.CorrBinWidth));
}

}  // namespace velantis::testing

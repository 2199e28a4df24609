// Steps 22 and 23 of the Run: the statistics arrays and the call of the engine's vesk.

#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "computation/engine_library.h"
#include "host/model/application.h"
#include "host/ui/ui.h"
#include "results/input/input_sectors.h"
#include "results/output_text.h"
#include "results/sheet_builder_support.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// One array to allocate: its shape, its element size and a pointer to the run's own array. Exactly
// one of the two pointers is set, by the lambdas that build the plan, and the allocation loop uses
// whichever it finds.
struct ArrayPlan {
  std::vector<ArrayBounds> bounds;
  std::size_t element_size;
  BoundedArray<float>* singles = nullptr;
  BoundedArray<std::int32_t>* longs = nullptr;
};

// Elements of a shape; false when the count does not fit in size_t.
bool ElementCount(const std::vector<ArrayBounds>& bounds, std::size_t* count) {
  std::size_t total = 1;
  for (const ArrayBounds& b : bounds) {
    // Bounds are inclusive, so 0 to 23 gives 24. The subtraction is done in 64 bits to avoid
    // overflow, and reversed bounds count as no elements.
    const std::size_t extent = b.upper >= b.lower ? std::size_t(std::int64_t(b.upper) - b.lower + 1) : 0;
    // Dividing the maximum tests the product before it is formed, so it can't wrap round to a
    // small count. The first test avoids a division by zero.
    if (extent != 0 && total > std::numeric_limits<std::size_t>::max() / extent) return false;
    total *= extent;
  }
  *count = total;
  return true;
}

void ShowOutOfMemory(Application& app) {
  app.ui().Message("Out of memory !", "Velantis: Out of memory", MsgIcon::Critical, MsgButtons::Ok);
}

}  // namespace

// Sizes the result arrays for this run and allocates them one by one within limit_bytes. A false
// return means the user has been told; arrays allocated before the failure are not released here.
bool AllocateStatisticsArrays(Application& app, RunState& s, std::size_t limit_bytes) {
  // The two years bound the last dimension of the yearly arrays and are later passed to vesk, so
  // they must be set before the bounds are built.
  s.StartYear = YearOfDate(s.AnalysisStart);
  s.EndYear = YearOfDate(s.AnalysisEnd);
  app.SetStatusBar("Allocating memory...");

  // Shapes are written with these short names. One quantity, one level and one year give
  // HourlyStats 5 x 24 x 31 x 12 = 44640 elements, or 178560 bytes at 4 bytes each, so long
  // periods grow quickly.
  const ArrayBounds Q{1, s.QuantityCount}, N{1, s.MaxLevels}, k{1, 5}, h{0, 23}, d{1, 31},
      m{1, 12}, y{s.StartYear, s.EndYear}, S{1, s.SectorCount}, b{1, kSpeedBins};
  auto single = [](BoundedArray<float>& a, std::vector<ArrayBounds> bounds) {
    return ArrayPlan{std::move(bounds), sizeof(float), &a, nullptr};
  };
  auto whole = [](BoundedArray<std::int32_t>& a, std::vector<ArrayBounds> bounds) {
    return ArrayPlan{std::move(bounds), sizeof(std::int32_t), nullptr, &a};
  };
  const std::vector<ArrayPlan> plan = {
      single(s.HourlyStats, {Q, N, k, h, d, m, y}),
      single(s.DailyStats, {Q, N, k, d, m, y}),
      single(s.MonthlyStats, {Q, N, k, m, y}),
      single(s.YearlyStats, {Q, N, k, y}),
      whole(s.HourlyCount, {Q, N, h, d, m, y}),
      whole(s.DailyCount, {Q, N, d, m, y}),
      whole(s.MonthlyCount, {Q, N, m, y}),
      whole(s.YearlyCount, {Q, N, y}),
      single(s.ClimHourlyStats, {Q, N, k, h, d, m}),
      single(s.ClimDailyStats, {Q, N, k, d, m}),
      single(s.ClimMonthlyStats, {Q, N, k, m}),
      single(s.OverallStats, {Q, N, k}),
      whole(s.ClimHourlyCount, {Q, N, h, d, m}),
      whole(s.ClimDailyCount, {Q, N, d, m}),
      whole(s.ClimMonthlyCount, {Q, N, m}),
      whole(s.OverallCount, {Q, N}),
      single(s.SectorBinHourMonthStats, {S, b, h, m, k}),
      whole(s.SectorBinHourMonthCounts, {S, b, h, m}),
      single(s.SectorBinHourStats, {S, b, h, k}),
      whole(s.SectorBinHourCounts, {S, b, h}),
      single(s.SectorBinStats, {S, b, k}),
      whole(s.SectorBinCounts, {S, b}),
      single(s.BinStats, {b, k}),
      whole(s.BinCounts, {b}),
      single(s.SectorStats, {S, k}),
      whole(s.SectorCounts, {S}),
      single(s.SectorLevelTable, {ArrayBounds{1, s.SectorCount + 1}, ArrayBounds{0, 13},
                                  ArrayBounds{1, s.MaxLevels + 1}, ArrayBounds{1, 2}}),
      single(s.SpeedUpRatios, {S, b, k}),
      whole(s.SpeedUpCounts, {S, b}),
  };

  // What an earlier run left is discarded first, so the limit counts this run's arrays only.
  ReleaseStatisticsArrays(s);
  std::size_t remaining = limit_bytes;
  for (const ArrayPlan& p : plan) {
    std::size_t count = 0;
    // Comparing with remaining / element_size avoids multiplying a count that could overflow. An
    // array that would exceed the limit is refused before any memory is requested for it.
    if (!ElementCount(p.bounds, &count) || count > remaining / p.element_size) {
      ShowOutOfMemory(app);
      return false;
    }
    // A shape within the limit can still fail to allocate; both kinds of exception end in the same
    // message.
    try {
      if (p.singles) p.singles->Allocate(p.bounds);
      if (p.longs) p.longs->Allocate(p.bounds);
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory(app);
      return false;
    } catch (const std::length_error&) {
      ShowOutOfMemory(app);
      return false;
    }
    // Can't go below zero, since the count was tested against this same remainder above.
    remaining -= count * p.element_size;
  }
  return true;
}

std::string EngineCallStatusText(int file_count) {
  // Str() of a positive count: a leading blank in the sign position.
  return "Reading & Analysing data (DLL module)... ( " + std::to_string(file_count) +
         (file_count == 1 ? " data file )" : " data files )");
}

// Loads the engine, calls vesk once and refreshes the polar table. True says only that vesk
// returned; its own result is in s.LibraryResult. On false a message has been shown and vesk was
// not called.
bool RunComputationLibrary(Application& app, RunState& s, const std::filesystem::path& library_folder) {
  app.SetStatusBar(EngineCallStatusText(s.FileCount));
  // Preset before any exit, so a result that was never written can be told from one the engine
  // reported.
  s.LibraryResult = kLibraryResultNotSet;

  std::unique_ptr<EngineLibrary> library;
  try {
    // Both functions are asked for before anything is called, so a library lacking one ends in the
    // message below instead of a half-started run.
    library = EngineLibrary::OpenInFolder(library_folder);
    library->Require("vesk");
    library->Require("velantis2_set_working_folder");
  } catch (const EngineLibraryError& e) {
    app.ui().Message(e.what(), "Velantis: Critical error", MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  // These are the first and last arrays of the allocation plan, which stops at its first failure,
  // so the pair stands for the whole list.
  if (!s.HourlyStats.allocated() || !s.SpeedUpCounts.allocated()) {
    app.ui().Message("The result arrays of the run are missing; the engine was not called.",
                     "Velantis: Critical error", MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }

  const EngineFunctions& f = library->functions();
  std::string folder = s.TempDir;
  // The folder must be set before vesk runs. The local string stays alive until after that call,
  // which keeps its pointer valid throughout.
  f.set_working_folder(folder.c_str());

  // vesk takes its scalars by address as 32-bit integers; local constants provide those without
  // handing out pointers to the run's own counters.
  const std::int32_t polar_sectors = kPolarSectors;
  const std::int32_t speed_bins = kSpeedBins;
  const std::int32_t power_curve_points = s.PowerCurvePoints;
  const std::int32_t start_year = s.StartYear, end_year = s.EndYear;
  const std::int32_t max_levels = s.MaxLevels, quantity_count = s.QuantityCount;
  const std::int32_t sector_count = s.SectorCount;
  // The arguments are matched by position alone, and many share a type, so a swapped pair would
  // still compile. The power curve is passed from element 1 because its points are numbered from
  // 1.
  f.vesk(s.PolarSectorEdges.data(), s.PolarTimeShare.data(), s.PolarEnergyShare.data(),
         &polar_sectors, s.PolarMeanSpeed.data(), s.PolarMaxSpeed.data(), s.PolarGust.data(),
         s.Settings.data(), &power_curve_points, &s.PowerCurveSpeed[1], &s.PowerCurvePower[1],
         &start_year, &end_year, &max_levels, &quantity_count, s.HourlyStats.data(),
         s.DailyStats.data(), s.MonthlyStats.data(), s.YearlyStats.data(), s.HourlyCount.data(),
         s.DailyCount.data(), s.MonthlyCount.data(), s.YearlyCount.data(),
         s.ClimHourlyStats.data(), s.ClimDailyStats.data(), s.ClimMonthlyStats.data(),
         s.OverallStats.data(), s.ClimHourlyCount.data(), s.ClimDailyCount.data(),
         s.ClimMonthlyCount.data(), s.OverallCount.data(), s.SectorBinHourMonthStats.data(),
         s.SectorBinHourMonthCounts.data(), s.SectorBinHourStats.data(),
         s.SectorBinHourCounts.data(), s.SectorBinStats.data(), s.SectorBinCounts.data(),
         s.BinStats.data(), s.BinCounts.data(), s.SectorStats.data(), s.SectorCounts.data(),
         s.SpeedUpRatios.data(), s.SpeedUpCounts.data(), &sector_count, &speed_bins,
         s.SectorLevelTable.data(), &s.LibraryResult);
  // The polar tables are drawn on the 64-sector limits and centres of this program.
  FillPolarSectorTable(s);

  // Done after vesk has returned, so the settings file is in place for the whole call.
  EraseAfterReading(s, WorkingFile(s, exchange_file::kRunSettings));
  // The host had a one-second pause here to repaint; the engine returns only when it has
  // finished and nothing here needs the pause.
  return true;
}

}  // namespace velantis

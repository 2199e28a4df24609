/*
 * Builds a list of independent jobs, one or more per result-file writer, and hands it to the task
 * runner in one go. Text files go through a local helper that pairs a condition with a function
 * producing the lines; the other writers receive the run and the folder and do their own output.
 * Conditions are evaluated while the list is built, but the lines are computed inside the jobs, so
 * the costly work is spread over the engine's threads. The order of the list matters for error
 * reporting only.
 */
#include "writers/sheet_files.h"

#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine_tasks.h"

#include "writers/annexk_writer.h"
#include "writers/bin_stats_writer.h"
#include "writers/crane_days_writer.h"
#include "writers/diurnal_writer.h"
#include "writers/graphsb_graph_files.h"
#include "writers/instrument_comparison_writer.h"
#include "writers/hub_profile_writer.h"
#include "writers/monthly_distribution_writer.h"
#include "writers/monthly_sector_writer.h"
#include "writers/monthly_stats_writer.h"
#include "writers/power_law_writer.h"
#include "writers/sector_bar_writer.h"
#include "writers/series_file_writer.h"
#include "writers/shear_speed_writer.h"
#include "writers/shear_temperature_writer.h"
#include "writers/speed_distributions.h"
#include "writers/text_output.h"
#include "writers/ti_polar_writer.h"
#include "writers/ti_shear_writer.h"
#include "writers/tower_shadow_writer.h"
#include "writers/turb_high_writer.h"
#include "writers/wasp_tab_writer.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

namespace {

// The error_code overload does not throw on a file system error, so a failed removal does not fail
// the job; a file that does not exist is no error in any case.
void RemoveStale(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

void WriteSheetFiles(const RunData& run, const std::filesystem::path& folder) {
  // Every file is a job of its own; the jobs read the run and write nothing else, so they run
  // side by side. The first failing job (in this order) is reported.
  std::vector<std::function<void()>> jobs;
  // The jobs capture this pointer by value; the run must stay unchanged and alive until the last
  // job has ended.
  const RunData* r = &run;
  // A file written when the condition holds and removed otherwise.
  auto text = [&](bool condition, const char* name, std::function<std::vector<std::string>()> lines) {
    // The job owns its condition, full path and line function, because the helper's parameters are
    // gone by the time it runs.
    jobs.push_back([condition, path = folder / name, lines = std::move(lines)] {
      // The line function is called only when the condition holds, so it may rely on the data that
      // the condition checks.
      if (condition) {
        WriteTextFile(path, lines());
      } else {
        RemoveStale(path);
      }
    });
  };
  text(true, exchange_file::kSpeedBinStats, [r] { return SpeedBinStatsLines(*r); });
  text(run.config->Present(kSpeedSdv), exchange_file::kTiBinStats, [r] { return TurbulenceBinStatsLines(*r, false); });
  text(HasHubTurbulence(run), exchange_file::kHubTiBinStats, [r] { return TurbulenceBinStatsLines(*r, true); });
  text(true, exchange_file::kCraneDays, [r] { return CraneDaysLines(*r); });
  // The distributions are computed inside the job and not shared with the hub-height or Settings
  // computations, which keeps the jobs free of any order among themselves.
  text(true, exchange_file::kMonthlyDistributions, [r] { return MonthlyDistributionLines(*r, ComputeSpeedDistributions(*r, false)); });
  text(true, exchange_file::kWaspTab, [r] { return WaspTabLines(*r, false); });
  // Evaluated once for both hub files, so they are written or removed together; the check may scan
  // all hub speeds.
  const bool hubSpeeds = HasHubSpeeds(run);
  text(hubSpeeds, exchange_file::kHubMonthlyDistributions, [r] {
    return DistributionSummaryLines(ComputeSpeedDistributions(*r, true), "wind speed distributions at hub height");
  });
  text(hubSpeeds, exchange_file::kHubWaspTab, [r] { return WaspTabLines(*r, true); });
  text(true, exchange_file::kSectorBars, [r] { return SectorBarLines(*r); });
  text(true, exchange_file::kMonthlySectors, [r] { return MonthlySectorLines(*r); });
  text(true, exchange_file::kDiurnal, [r] { return DiurnalLines(*r); });
  text(true, exchange_file::kMonthlyDiurnal, [r] { return MonthlyDiurnalLines(*r); });
  text(true, exchange_file::kMonthlyStats, [r] { return MonthlyStatsLines(*r); });
  // The graph writers supply ready-made jobs, which are moved into the same list and run alongside
  // the others.
  for (auto& job : GraphPictureFileJobs(run, folder)) jobs.push_back(std::move(job));
  const std::filesystem::path* f = &folder;
  jobs.push_back([r, f] { WriteSeriesFile(*r, *f); });
  jobs.push_back([r, f] { WriteTowerShadowFile(*r, *f); });

  // Files of the turbulence, shear and instrument-comparison graphs.
  jobs.push_back([r, f] { WriteTiPolarFile(*r, *f); });
  // These jobs are queued without a condition here; each gets just the run and the folder.
  jobs.push_back([r, f] { WriteInstrumentComparisonFiles(*r, *f); });
  jobs.push_back([r, f] { WriteShearSpeedFile(*r, *f); });
  jobs.push_back([r, f] { WriteTiShearFiles(*r, *f); });
  jobs.push_back([r, f] { WriteShearTemperatureFiles(*r, *f); });
  text(HasAnnexKComparison(run), exchange_file::kAnnexK, [r] { return AnnexKLines(ComputeAnnexKComparison(*r)); });

  // The Shear sheet's files: two or more anemometers (TurbHigh.txt also needs the speed SDV).
  const bool shearProfile = HasShearProfile(run);
  text(shearProfile, exchange_file::kHubProfile, [r] { return HubProfileLines(*r); });
  text(shearProfile, exchange_file::kPowerLaw, [r] { return PowerLawLines(*r); });
  text(HasTurbulencePerHeight(run), exchange_file::kTurbulenceByHeight, [r] { return TurbHighLines(*r); });

  // The callback reaches the local job list by reference and the jobs point to the caller's run
  // and folder, so all of them have to finish before this function returns.
  RunEngineTasks(jobs.size(), [&](size_t i) { jobs[i](); }, EngineThreads());
}

}  // namespace velantis::engine::writers

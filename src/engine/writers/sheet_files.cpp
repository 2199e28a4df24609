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

namespace velantis::engine::writers {

namespace {

void RemoveStale(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

void WriteSheetFiles(const RunData& run, const std::filesystem::path& folder) {
  // Every file is a job of its own; the jobs read the run and write nothing else, so they run
  // side by side. The first failing job (in this order) is reported.
  std::vector<std::function<void()>> jobs;
  const RunData* r = &run;
  // A file written when the condition holds and removed otherwise.
  auto text = [&](bool condition, const char* name, std::function<std::vector<std::string>()> lines) {
    jobs.push_back([condition, path = folder / name, lines = std::move(lines)] {
      if (condition) {
        WriteTextFile(path, lines());
      } else {
        RemoveStale(path);
      }
    });
  };
  text(true, "U_bin_stats.txt", [r] { return SpeedBinStatsLines(*r); });
  text(run.config->Present(kSpeedSdv), "TI_bin_stats.txt", [r] { return TurbulenceBinStatsLines(*r, false); });
  text(HasHubTurbulence(run), "TIhub_bin_stats.txt", [r] { return TurbulenceBinStatsLines(*r, true); });
  text(true, "monthly_days_for_crane_works.txt", [r] { return CraneDaysLines(*r); });
  text(true, "12dd.txt", [r] { return MonthlyDistributionLines(*r, ComputeSpeedDistributions(*r, false)); });
  text(true, "Wasp.tab", [r] { return WaspTabLines(*r, false); });
  const bool hubSpeeds = HasHubSpeeds(run);
  text(hubSpeeds, "12dd-hub.txt", [r] {
    return DistributionSummaryLines(ComputeSpeedDistributions(*r, true), "wind speed distributions at hub height");
  });
  text(hubSpeeds, "Wasp-hh.tab", [r] { return WaspTabLines(*r, true); });
  text(true, "vesk.bar", [r] { return SectorBarLines(*r); });
  text(true, "vesk.12s", [r] { return MonthlySectorLines(*r); });
  text(true, "vesk.hou", [r] { return DiurnalLines(*r); });
  text(true, "vesk.12m", [r] { return MonthlyDiurnalLines(*r); });
  text(true, "12months_stat.txt", [r] { return MonthlyStatsLines(*r); });
  for (auto& job : GraphPictureFileJobs(run, folder)) jobs.push_back(std::move(job));
  const std::filesystem::path* f = &folder;
  jobs.push_back([r, f] { WriteSeriesFile(*r, *f); });
  jobs.push_back([r, f] { WriteTowerShadowFile(*r, *f); });

  // Files of the turbulence, shear and instrument-comparison graphs.
  jobs.push_back([r, f] { WriteTiPolarFile(*r, *f); });
  jobs.push_back([r, f] { WriteInstrumentComparisonFiles(*r, *f); });
  jobs.push_back([r, f] { WriteShearSpeedFile(*r, *f); });
  jobs.push_back([r, f] { WriteTiShearFiles(*r, *f); });
  jobs.push_back([r, f] { WriteShearTemperatureFiles(*r, *f); });
  text(HasAnnexKComparison(run), "AnnexK.txt", [r] { return AnnexKLines(ComputeAnnexKComparison(*r)); });

  // The Shear sheet's files: two or more anemometers (TurbHigh.txt also needs the speed SDV).
  const bool shearProfile = HasShearProfile(run);
  text(shearProfile, "Uhub_d.txt", [r] { return HubProfileLines(*r); });
  text(shearProfile, "PowerLaw.txt", [r] { return PowerLawLines(*r); });
  text(HasTurbulencePerHeight(run), "TurbHigh.txt", [r] { return TurbHighLines(*r); });

  RunEngineTasks(jobs.size(), [&](size_t i) { jobs[i](); }, EngineThreads());
}

}  // namespace velantis::engine::writers

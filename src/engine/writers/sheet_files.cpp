#include "writers/sheet_files.h"

#include <system_error>

#include "writers/bin_stats_writer.h"
#include "writers/crane_days_writer.h"
#include "writers/diurnal_writer.h"
#include "writers/monthly_distribution_writer.h"
#include "writers/monthly_sector_writer.h"
#include "writers/monthly_stats_writer.h"
#include "writers/sector_bar_writer.h"
#include "writers/speed_distributions.h"
#include "writers/text_output.h"
#include "writers/wasp_tab_writer.h"

namespace velantis::engine::writers {

namespace {

void RemoveStale(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

void WriteSheetFiles(const RunData& run, const std::filesystem::path& folder) {
  WriteTextFile(folder / "U_bin_stats.txt", SpeedBinStatsLines(run));

  if (run.config->Present(kSpeedSdv)) {
    WriteTextFile(folder / "TI_bin_stats.txt", TurbulenceBinStatsLines(run, false));
  } else {
    RemoveStale(folder / "TI_bin_stats.txt");
  }
  if (HasHubTurbulence(run)) {
    WriteTextFile(folder / "TIhub_bin_stats.txt", TurbulenceBinStatsLines(run, true));
  } else {
    RemoveStale(folder / "TIhub_bin_stats.txt");
  }

  WriteTextFile(folder / "monthly_days_for_crane_works.txt", CraneDaysLines(run));

  const SpeedDistributions reference = ComputeSpeedDistributions(run, false);
  WriteTextFile(folder / "12dd.txt", MonthlyDistributionLines(run, reference));
  WriteTextFile(folder / "Wasp.tab", WaspTabLines(run, false));
  if (HasHubSpeeds(run)) {
    const SpeedDistributions hub = ComputeSpeedDistributions(run, true);
    WriteTextFile(folder / "12dd-hub.txt", DistributionSummaryLines(hub, "wind speed distributions at hub height"));
    WriteTextFile(folder / "Wasp-hh.tab", WaspTabLines(run, true));
  } else {
    RemoveStale(folder / "12dd-hub.txt");
    RemoveStale(folder / "Wasp-hh.tab");
  }

  WriteTextFile(folder / "vesk.bar", SectorBarLines(run));
  WriteTextFile(folder / "vesk.12s", MonthlySectorLines(run));
  WriteTextFile(folder / "vesk.hou", DiurnalLines(run));
  WriteTextFile(folder / "vesk.12m", MonthlyDiurnalLines(run));
  WriteTextFile(folder / "12months_stat.txt", MonthlyStatsLines(run));
}

}  // namespace velantis::engine::writers

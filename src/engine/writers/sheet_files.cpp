#include "writers/sheet_files.h"

#include <system_error>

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
  WriteGraphPictureFiles(run, folder);
  WriteSeriesFile(run, folder);
  WriteTowerShadowFile(run, folder);

  // Files of the turbulence, shear and instrument-comparison graphs.
  WriteTiPolarFile(run, folder);
  WriteInstrumentComparisonFiles(run, folder);
  WriteShearSpeedFile(run, folder);
  WriteTiShearFiles(run, folder);
  WriteShearTemperatureFiles(run, folder);
  if (HasAnnexKComparison(run)) {
    WriteTextFile(folder / "AnnexK.txt", AnnexKLines(ComputeAnnexKComparison(run)));
  } else {
    RemoveStale(folder / "AnnexK.txt");
  }

  // The Shear sheet's files: two or more anemometers (TurbHigh.txt also needs the speed SDV).
  if (HasShearProfile(run)) {
    WriteTextFile(folder / "Uhub_d.txt", HubProfileLines(run));
    WriteTextFile(folder / "PowerLaw.txt", PowerLawLines(run));
  } else {
    RemoveStale(folder / "Uhub_d.txt");
    RemoveStale(folder / "PowerLaw.txt");
  }
  if (HasTurbulencePerHeight(run)) {
    WriteTextFile(folder / "TurbHigh.txt", TurbHighLines(run));
  } else {
    RemoveStale(folder / "TurbHigh.txt");
  }
}

}  // namespace velantis::engine::writers

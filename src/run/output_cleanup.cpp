// Step 39 of the Run: the intermediate files nobody deleted after reading, the result arrays and
// the workbook reference.

#include <filesystem>
#include <system_error>

#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// Deleted when erasing, in this order.
const char* const kAlwaysErased[] = {
    "ExcludedPeriods.txt", exchange_file::kExcludedPeriods, "Velantis.dbg",       "vesk_tg.txt",
    "vesk_ws.txt",         "DiurnalUsdv.txt",      "DiurnalDIRsdv.txt",  "DiurnalShear.txt",
    "MonthlyDiurnalShear.txt", "DIR_bin_stats.txt", "InclAngPolar2.bin", "ref_flowangle_in_bins.png",
};
// Deleted when erasing outside developer mode (developers keep them for inspection).
const char* const kErasedOutsideDeveloperMode[] = {
    exchange_file::kWaspTab, exchange_file::kHubWaspTab, "ShearDistr.txt", "CtrlCols_Vs_Hagl.txt", "UratioPerTIbins.txt",
    "MonthlyStats.txt",
};

void EraseIfPresent(const std::filesystem::path& folder, const char* name) {
  std::error_code ec;
  std::filesystem::remove(folder / name, ec);  // a missing file is skipped silently
}

}  // namespace

void EraseRunLeftovers(RunState& s) {
  if (s.EraseIntermediateFlag) {
    const std::filesystem::path folder(s.TempDir);
    for (const char* name : kAlwaysErased) EraseIfPresent(folder, name);
    if (!s.DeveloperMode) {
      for (const char* name : kErasedOutsideDeveloperMode) EraseIfPresent(folder, name);
    }
  }
  ReleaseStatisticsArrays(s);
  s.SectorCentres.fill(0.0f);
  s.SectorEdges.fill(0.0f);
  s.WorkbookRef = nullptr;
}

}  // namespace velantis

/*
 * Prepares a run state with speed bins, four sectors, labels and instrument heights. The graph
 * form is built from it on demand, and the shear arrays are allocated only when a test asks for
 * them.
 */
#include "support/graphsa_run_fixture.h"

#include <filesystem>

namespace velantis::testing {

GraphsaRun::GraphsaRun() {
  run.TempDir = dir.path().string() + "/";
  run.TimeStepSeconds = 600;
  run.MinBinHours = 1;
  run.SectorCount = 4;
  // Edge k is k - 1, giving 0, 1, 2 and so on; the closing edge is set to 99 separately.
  for (int k = 1; k <= kSpeedBins; ++k) run.SpeedBinEdges[std::size_t(k)] = float(k - 1);
  run.SpeedBinEdges[kSpeedBins + 1] = 99;
  const char* en[] = {"N  ", "E  ", "S  ", "W  "};
  for (int s = 1; s <= 4; ++s) {
    run.SectorLabelsEn[std::size_t(s)] = en[s - 1];
    run.SectorLabelsGr[std::size_t(s)] = en[s - 1];
  }
  for (int i = 1; i <= kMaxInstruments; ++i) run.Heights[std::size_t(i)] = 20.0f * float(i);
}

GraphForm& GraphsaRun::form() {
  if (!form_) form_ = std::make_unique<GraphForm>(app, run);
  return *form_;
}

bool GraphsaRun::Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

void GraphsaRun::AllocateShearArrays(int sectors) {
  // The count changes together with the array bounds, so loops over SectorCount stay inside them.
  run.SectorCount = sectors;
  run.SectorBinStats.Allocate({{1, sectors}, {1, kSpeedBins}, {1, 5}});
  run.SectorBinCounts.Allocate({{1, sectors}, {1, kSpeedBins}});
  run.SectorBinHourMonthStats.Allocate({{1, sectors}, {1, kSpeedBins}, {0, 23}, {1, 12}, {1, 5}});
  run.SectorBinHourMonthCounts.Allocate({{1, sectors}, {1, kSpeedBins}, {0, 23}, {1, 12}});
}

}  // namespace velantis::testing

/*
 * Exports the reference values of a run as a binary correlation series, but only when the setting
 * rounds to 1 and a file name is configured. Speed and direction come from the derived series, SDV
 * and gust straight from the record store.
 */
#include "correlation/corr_run_series_output.h"

#include <cmath>

#include "correlation/corr_series_file.h"
#include "velantis2_slots.h"

namespace velantis::engine::correlation {

void WriteRunCorrelationSeries(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& config = *run.config;
  if (std::lround(run.settings[vesk_slot::kCorrelationSeriesAsked]) != 1 || config.correlationFile.empty()) return;
  const RecordStore& store = *run.store;
  const RunDerived& derived = *run.derived;
  CorrSeries s;
  s.time = store.time;
  s.speed = derived.speed;
  s.direction = derived.direction;
  const auto reference = [&](int q, std::vector<float>& out) {
    // An absent quantity leaves its vector empty and its flag false.
    if (!config.Present(q)) return false;
    const float* v = store.Series(config.position[q], config.Reference(q));
    out.assign(v, v + store.size());
    return true;
  };
  s.hasSdv = reference(kSpeedSdv, s.sdv);
  s.hasGust = reference(kGust, s.gust);
  std::filesystem::path file{config.correlationFile};
  if (!file.is_absolute()) file = folder / file;
  WriteSeriesFile(file, s, run.summary->timeStepSeconds);
}

}  // namespace velantis::engine::correlation

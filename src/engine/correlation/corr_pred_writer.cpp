#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WritePredictedSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  const CorrPrediction& p = run.prediction;
  BinaryOutput out;
  out.Int(run.commonStepSeconds);  // lead: the time step in seconds
  out.Int(static_cast<int32_t>(run.ref.size()));
  out.Values(p.speed);
  out.Values(p.direction);
  if (run.ref.hasSdv && run.target.hasSdv) out.Values(p.sdv);
  if (run.ref.hasGust && run.target.hasGust) out.Values(p.gust);
  out.Ints(run.ref.time);
  out.Save(file);
}

}  // namespace velantis::engine::correlation

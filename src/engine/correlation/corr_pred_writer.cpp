/*
 * Writes the predicted target series in binary form, with one site header for the reference and
 * one for the target, both carrying the common time step.
 */
#include "correlation/corr_binary_output.h"
#include "correlation/corr_writers.h"

namespace velantis::engine::correlation {

void WritePredictedSeriesFile(const std::filesystem::path& file, const CorrRun& run) {
  const CorrPrediction& p = run.prediction;
  exchange::PredictedSeriesFile f;
  f.lead = run.commonStepSeconds;  // the time step in seconds
  f.records.speed = p.speed;
  f.records.direction = p.direction;
  f.records.sdv = p.sdv;
  f.records.gust = p.gust;
  // Predictions are stored per reference record, so the reference times fit them one to one.
  f.records.packedTimes = run.ref.time;
  BinaryWriter out;
  exchange::WritePredictedSeriesFile(out, f, SiteHeader(run.ref, run.commonStepSeconds),
                                     SiteHeader(run.target, run.commonStepSeconds));
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
